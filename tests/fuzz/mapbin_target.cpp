// The kernel's own map files: any bytes read as a map file into a view
// without a device, its projection asked for, then everything the reader
// changed put back.
#include "kernel/mapfile/map_bin_reader.h"
#include "kernel/view/map_view.h"
#include "kernel/view/drawing/view_projection.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

#include <memory>

namespace {

using polvex::TMapView;

TMapView& View() {
  // Kept to the end of the process, as the Qt application is.
  static TMapView* const view = [] {
    pv::fuzz::StartQtApplication();
    return TMapView::CreateOnImage(nullptr, false).release();
  }();
  return *view;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  View();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMapView& view = View();
  static const TMapViewParam options = view.Options();
  polvex::ReadMapBinImage(view, std::span<const uint8_t>(data, size));
  // The host's first question after loading: which projection the map is in.
  int32_t kind = 0, zone = 0, units = 0;
  polvex::GetProj(view, kind, zone, units);
  view.CloseAll();
  polvex::DropMapProjection(view);
  view.Settings().param = options;
  view.Settings().mode = 0;
  view.SetTransform(1.0, 0.0, 0.0);
  return 0;
}
