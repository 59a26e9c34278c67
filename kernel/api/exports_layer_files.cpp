// Exported functions: layers written to files and shapefiles opened into layers.
#include "kernel/api/export_guard.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel/view/layers/shp_layer_opening.h"

using polvex::TMapView;

extern "C" {

// index and fileName are passed on as given, and the bool result of WriteLayerToFile becomes 1 or
// 0.
pv_bool WriteToFile(PvMapView* view, int32_t index, const char* fileName) noexcept {
  return polvex::WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool {
    return polvex::WriteLayerToFile(v, index, fileName) ? 1 : 0;
  });
}

// The four doubles are packed into one rectangle in xmin, ymin, xmax, ymax order. projKind, zone
// and units go through unchanged.
int32_t OpenShpLay(PvMapView* view, const char* fileName, double xmin, double ymin, double xmax, double ymax,
                   int32_t projKind, int32_t zone, int32_t units) noexcept {
  return polvex::WithView<int32_t>(view, -1, [&](TMapView& v) -> int32_t {
    // A null name is checked inside the lambda, so it gives -1 only after the view has been found.
    if (!fileName) return -1;
    return polvex::OpenShpLay(v, fileName, {xmin, ymin, xmax, ymax}, projKind, zone, units);
  });
}

}  // extern "C"
