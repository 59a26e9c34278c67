/*
 * Hands each non-null layer of the view, in index order, to UnmapGeometryStoreIfCut.
 */
#include "kernel/view/map_view/cut_geometry_stores.h"

#include "kernel/model/store/geometry_store.h"
#include "kernel/view/map_view.h"

namespace polvex {

void UnmapCutGeometryStores(TMapView& view) {
  for (int32_t i = 0; i < view.LayerCount(); ++i)
    if (TLayer* layer = view.LayerAt(i)) UnmapGeometryStoreIfCut(*layer);
}

}  // namespace polvex
