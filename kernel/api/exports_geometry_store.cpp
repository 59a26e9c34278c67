// Exported functions: a layer's mapped geometry store.
#include "kernel/api/export_guard.h"
#include "kernel/model/store/geometry_store.h"
#include "kernel/model/layer.h"

using polvex::TLayer;
using polvex::TMapView;
using polvex::WithLayer;

extern "C" {

// The layer is found by its list index, and mode goes to polvex::WriteCopy as a raw int32_t; the
// view itself is not used.
void WriteCopy(PvMapView* view, int32_t index, int32_t mode) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) { polvex::WriteCopy(layer, mode); });
}

// on is passed as the raw pv_bool, not turned into 0 or 1 first.
void FileMapping(PvMapView* view, int32_t index, pv_bool on) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) { polvex::FileMapping(layer, on); });
}

}  // extern "C"
