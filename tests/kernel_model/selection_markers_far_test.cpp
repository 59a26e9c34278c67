// Markers of selected objects whose points lie far beyond the window, or at no
// place at all (an empty box, an undefined coordinate), are neither drawn nor
// hit; the markers of their other points are drawn as always.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "kernel/model/layer.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/selection/selection.h"
#include "kernel/model/selection/selection_markers.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "platform/canvas.h"

namespace polvex {
namespace {

constexpr int32_t kTop = 1000;  // window row = 1000 - map y
constexpr int kSide = 300;
constexpr double kNowhere = std::numeric_limits<double>::quiet_NaN();

class FarSelectionMarkers : public ::testing::Test {
 protected:
  void SetUp() override {
    view = TMapView::CreateOnImage(nullptr, true);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CreateLay(*view, "l", {0, 0, 1000, 1000}, 2, 0, 0, {}), 0);
    layer = view->LayerAt(0);
    view->SetTransform(1.0, 0.0, kTop);
  }
  TFeatureM& Selected(int32_t type, const std::vector<TPointD>& points) {
    const int32_t id = CreateObjFromPoints(*layer, points.data(), static_cast<int32_t>(points.size()), type, 0);
    SetSelectObj(*layer, id, 1);
    return *layer->GetObjById(id);
  }
  // The picture of `draw` on a white window of kSide pixels.
  template <typename Draw>
  QImage Drawn(Draw&& draw) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      platform::Canvas canvas(&image);
      TLayerDrawContext context = layer->DrawContext();
      context.canvas = &canvas;
      context.transform = {1.0, 0.0, kTop};
      layer->SetDrawContext(context);
      draw();
      layer->DrawContext().canvas = nullptr;
    }
    return image;
  }
  std::unique_ptr<TMapView> view;
  TLayer* layer = nullptr;
};

TEST_F(FarSelectionMarkers, PointsWithoutAPixelInTheWindowGetNoMarker) {
  struct Case {
    const char* what;
    TRectD box;                     // the selected area's box, whose corners are marked
    std::vector<QPoint> expected;  // the marked corners that have a pixel in the window
  } cases[] = {
      {"a vertex far left", {-1e300, 850, 200, 900}, {{200, 150}, {200, 100}}},
      {"a vertex far right and below", {100, -1e300, 1e300, 900}, {{100, 100}}},
      {"an empty box", EmptyRectD(), {}},
      {"undefined corners", {kNowhere, kNowhere, 200, 900}, {{200, 100}}},
      {"infinite corners", {-HUGE_VAL, 850, 200, HUGE_VAL}, {{200, 150}}},
  };
  for (const Case& c : cases) {
    layer->ClearSelection();
    TFeatureM& area = Selected(FT_REGION, {{100, 850}, {200, 850}, {200, 900}, {100, 850}});
    area.box = c.box;
    const QImage marked = Drawn([&] { DrawSelMarkers(*layer); });
    const QImage expected = Drawn([&] {
      for (const QPoint& p : c.expected) DrawNodeMarker(*layer, p.x(), p.y());
    });
    EXPECT_EQ(marked, expected) << c.what;
    int32_t node = -1;
    EXPECT_EQ(HitSelMarker(*layer, 0, 0, node), 0) << c.what;  // where an undefined point would round to
    for (const QPoint& p : c.expected) EXPECT_EQ(HitSelMarker(*layer, p.x(), p.y(), node), 1) << c.what;
  }
}

// The nodes of the node-edited object: an undefined vertex and one far away are
// left out, the current node keeps its own marker.
TEST_F(FarSelectionMarkers, NodesWithoutAPixelInTheWindowGetNoMarker) {
  TFeatureM& line = Selected(FT_POLYLINE, {{100, 900}, {150, 880}, {200, 880}, {250, 900}});
  ASSERT_EQ(SetEditNodeMode(*layer, line.id, 1), 1);
  layer->NodeEdit().editPart = 0;
  layer->NodeEdit().editVertex = 3;
  line.parts[0].points[1] = {kNowhere, 880};
  line.parts[0].points[2] = {200, -1e300};
  const QImage marked = Drawn([&] { DrawSelMarkers(*layer); });
  const QImage expected = Drawn([&] {
    DrawNodeMarker(*layer, 100, 100);
    DrawCurNodeMarker(*layer, 250, 100);
  });
  EXPECT_EQ(marked, expected);
  EXPECT_NE(marked, Drawn([] {}));
  int32_t node = -1;
  EXPECT_EQ(HitSelMarker(*layer, 0, 0, node), 0);
  EXPECT_EQ(HitSelMarker(*layer, 100, 100, node), 1);
  EXPECT_EQ(node, 1);
  EXPECT_EQ(layer->NodeEdit().editVertex, 0);
}

// Marker corners at the ends of the pixel range are left out, not wrapped round.
TEST_F(FarSelectionMarkers, MarkersAtTheEndsOfThePixelRangeAreLeftOut) {
  const QImage blank = Drawn([] {});
  for (const int32_t far : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
    EXPECT_EQ(Drawn([&] {
                DrawNodeMarker(*layer, far, 100);
                DrawCurNodeMarker(*layer, 100, far);
              }),
              blank)
        << far;
}

}  // namespace
}  // namespace polvex
