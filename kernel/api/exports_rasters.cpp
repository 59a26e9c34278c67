// Exported functions: a raster layer's reduction to 256 colours and its palette copy.
#include "kernel/api/export_guard.h"
#include "kernel/model/rasters/raster_palette.h"

using polvex::OnLayer;
using polvex::TLayer;

extern "C" {

pv_bool ConvertRastrToIndexColors(PvMapView* view, int32_t index, int32_t method, int32_t colours,
                                  int32_t sampleFactor) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& layer) {
    return polvex::ConvertRastrToIndexColors(layer, method, colours, sampleFactor);
  });
}

pv_bool WriteIndexRastrToFile(PvMapView* view, int32_t index) noexcept {
  return OnLayer<pv_bool>(view, index, 0, [&](TLayer& layer) { return polvex::WriteIndexRastrToFile(layer); });
}

}  // extern "C"
