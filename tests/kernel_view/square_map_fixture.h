#pragma once
// A view on a 200 x 100 host showing the map square [0,100] x [0,50] at two
// pixels per unit (window pixel (x, y) is map point (x / 2, 50 - y / 2)), on a
// white background, with layers of filled squares.
#include "kernel/model/layer.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel_model/draw_fixture.h"
#include "kernel_view/counting_host.h"
#include "kernel_view/event_recorder.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace polvex::testing {

inline constexpr uint32_t kWhiteRef = 0xFFFFFF;

struct ColouredSquare {
  TRectD box;
  uint32_t colorRef;  // 0x00BBGGRR
};

class SquareMap {
 public:
  explicit SquareMap(bool shown = true) {
    host.resize(200, 100);
    if (shown) {
      host.show();
      QApplication::processEvents();
    }
    view = TMapView::CreateOnWidget(&host, nullptr, false);
    SetBGColor(*view, kWhiteRef);
    ClearHideBitmap(*view);
    SetEventFunctionAdv(*view, &EventRecorder::Extended);
  }

  // A layer of solid squares without outlines; its index.
  int32_t AddLayer(const std::vector<ColouredSquare>& squares) {
    const int32_t id = CreateLay(*view, "squares", {0, 0, 100, 50}, 2, 0, 0, {});
    const int32_t index = view->GetLayIndexById(id);
    TLayer& layer = *view->LayerAt(index);
    for (const ColouredSquare& s : squares) {
      TFeatureM* object = AddShape(layer, FT_REGION, {Square(s.box.xmin, s.box.ymin, s.box.xmax, s.box.ymax)});
      Style(layer, *object, AddPen(layer, 0, 1, 1), AddBrush(layer, s.colorRef, kWhiteRef, 0, 0));
    }
    view->SetTransform(2.0, 0.0, 100.0);
    recorder.events.clear();
    return index;
  }

  // 0x00RRGGBB of a window pixel as the host shows it.
  uint32_t WindowPixel(int x, int y) const { return view->WindowImage().pixel(x, y) & 0xFFFFFFu; }

  int CountOf(int32_t code) const {
    const auto codes = recorder.Codes();
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }

  CountingHost host;
  std::unique_ptr<TMapView> view;
  EventRecorder recorder;
};

}  // namespace polvex::testing
