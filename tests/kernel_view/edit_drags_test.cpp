// Editing the edit layer's selection with the mouse through Qt events on the
// host widget: moving, scaling by a marker under the edit restrictions, the
// Alt-drag into an enclosing region, and node editing with its deletions.
#include "kernel/model/layer.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/model/selection/selection.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "kernel_view/mouse_events.h"
#include "kernel_view/square_map_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace polvex {
namespace {

using testing::Drag;
using testing::SquareMap;

constexpr uint32_t kBlueRef = 0xFF0000;
constexpr uint32_t kRedRef = 0x0000FF;

class EditDrags : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blue square (10, 10)-(40, 40) covers pixels (20, 20) to (80, 80).
    index = map.AddLayer({{{10, 10, 40, 40}, kBlueRef}});
    map.view->SetEditLay(index);
    square = Layer().Content().objects.front()->id;
    ASSERT_TRUE(ChangeMode(*map.view, mouse::kSelect));
    map.view->FullDraw();
  }
  TLayer& Layer() { return *map.view->LayerAt(index); }
  const TRectD& BoxOf(int32_t id) { return Layer().GetObjById(id)->box; }
  void Restrict(uint32_t restrictions) {
    testing::SetOptions(*map.view, [&](TMapViewParam& p) { p.EditRestrictions = restrictions; });
  }
  void Select(int32_t id) {
    ASSERT_EQ(SetSelectObj(Layer(), id, 1), 1);
    map.view->FullReDraw();
    map.recorder.events.clear();
  }
  static void ExpectBox(const TRectD& got, const TRectD& want) {
    EXPECT_NEAR(got.xmin, want.xmin, 1e-9);
    EXPECT_NEAR(got.ymin, want.ymin, 1e-9);
    EXPECT_NEAR(got.xmax, want.xmax, 1e-9);
    EXPECT_NEAR(got.ymax, want.ymax, 1e-9);
  }

  SquareMap map;
  int32_t index = -1;
  int32_t square = -1;
};

TEST_F(EditDrags, DraggingASelectedSquareMovesItOnceWithItsEvents) {
  Select(square);
  Drag(map.host, {50, 50}, {{55, 48}, {60, 45}});
  ExpectBox(BoxOf(square), {15, 12.5, 45, 42.5});  // 10 and 5 pixels at k = 2
  EXPECT_EQ(map.CountOf(EV_OBJECT_CHANGING), 1);
  EXPECT_EQ(map.CountOf(EV_OBJECT_CHANGED), 1);
  EXPECT_EQ(Layer().GetObjById(square)->parts[0].points[0].x, 15.0);
}

TEST_F(EditDrags, TheTopRightMarkerScalesAboutTheRestrictedFixedPoint) {
  const struct {
    uint32_t restrictions;
    TRectD box;
  } cases[] = {
      {0, {10, 10, 50, 45}},        // the bottom-left corner stays
      {32, {10, 10, 50, 50}},       // proportions kept
      {16, {0, 5, 50, 45}},         // about the box centre (25, 25)
      {1 | 2, {10, 10, 40, 40}},    // neither scaling nor rotation: the marker starts nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.restrictions);
    Restrict(c.restrictions);
    Select(square);
    // The top-right corner (40, 40) lies on pixel (80, 20); the pointer ends on (50, 45).
    Drag(map.host, {80, 20}, {{90, 15}, {100, 10}});
    ExpectBox(BoxOf(square), c.box);
    const TPointD ring[] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
    SetVertexFea(Layer(), *Layer().GetObjById(square), 0, ring, 4);
    Layer().GetObjById(square)->box = {10, 10, 40, 40};
  }
}

TEST_F(EditDrags, ScalingALineOfNoWidthKeepsEveryVertexFinite) {
  Restrict(2);
  const TPointD ends[] = {{60, 10}, {60, 40}};
  const int32_t line = CreateObjFromPoints(Layer(), ends, 2, FT_POLYLINE, 0);
  Select(line);
  Drag(map.host, {120, 20}, {{125, 15}, {130, 10}});
  for (const TPointD& p : Layer().GetObjById(line)->parts[0].points) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(p.x, 60.0);
  }
  EXPECT_NEAR(BoxOf(line).ymax, 45.0, 1e-9);
}

TEST_F(EditDrags, AnAltDragIntoARegionOfTheSameStyleMakesAHole) {
  for (const bool sameStyle : {true, false}) {
    SCOPED_TRACE(sameStyle);
    const TPointD ring[] = {{60, 30}, {70, 30}, {70, 40}, {60, 40}};
    const int32_t small = CreateObjFromPoints(Layer(), ring, 4, FT_REGION, 0);
    TFeatureM& s = *Layer().GetObjById(small);
    const TFeatureM& big = *Layer().GetObjById(square);
    s.pen = big.pen;
    s.brush = sameStyle ? big.brush : AddBrush(Layer(), kRedRef, 0xFFFFFF, 0, 0);
    Select(small);
    // From (65, 35) on pixel (130, 30) to (25, 25) on pixel (50, 50), Alt held.
    Drag(map.host, {130, 30}, {{90, 40}, {50, 50}}, Qt::LeftButton, Qt::AltModifier);
    if (sameStyle) {
      EXPECT_EQ(Layer().GetObjById(small), nullptr);
      ASSERT_EQ(Layer().GetObjById(square)->partCount(), 2);
      EXPECT_EQ(Layer().GetObjById(square)->parts[1].hole, 1);
    } else {
      ExpectBox(BoxOf(small), {20, 20, 30, 30});
      EXPECT_EQ(Layer().GetObjById(square)->partCount(), 2);  // only the first one merged
    }
    Layer().ClearSelection();
  }
}

TEST_F(EditDrags, NodeDeletionAndInsertionAtTheEdges) {
  // A one-part triangle: the safe deletion refuses, the plain one leaves two segments.
  const TPointD triangle[] = {{60, 10}, {90, 10}, {75, 40}};
  const int32_t tri = CreateObjFromPoints(Layer(), triangle, 3, FT_REGION, 0);
  ASSERT_EQ(SetEditNodeMode(Layer(), tri, 1), 1);
  EXPECT_EQ(DeleteNode(Layer(), true), 0);
  EXPECT_EQ(DeleteNode(Layer(), false), 1);
  EXPECT_EQ(Layer().GetObjById(tri)->type, FT_POLYLINE);
  EXPECT_EQ(Layer().GetObjById(tri)->parts[0].count(), 3);

  // Inserting after a part's last vertex does nothing and tells nothing.
  map.recorder.events.clear();
  Layer().NodeEdit().editVertex = 2;
  EXPECT_EQ(InsertNode(Layer(), 1, 1), 0);
  EXPECT_TRUE(map.recorder.events.empty());

  // The last node pair of a two-point line: the object goes and node editing ends.
  const TPointD ends[] = {{60, 45}, {90, 45}};
  const int32_t line = CreateObjFromPoints(Layer(), ends, 2, FT_POLYLINE, 0);
  ASSERT_EQ(SetEditNodeMode(Layer(), line, 1), 1);
  map.recorder.events.clear();
  EXPECT_EQ(DeleteNode(Layer(), false), 1);
  EXPECT_EQ(Layer().GetObjById(line), nullptr);
  EXPECT_EQ(Layer().NodeEdit().editObj, nullptr);
  ASSERT_EQ(map.recorder.events.size(), 3u);
  EXPECT_EQ(map.recorder.events[0].code, EV_OBJECT_DELETING);
  EXPECT_EQ(map.recorder.events[1].code, EV_OBJECT_DELETED);
  EXPECT_EQ(map.recorder.events[2].code, EV_NODE_EDIT);
  EXPECT_EQ(map.recorder.events[2].param, 0);
}

}  // namespace
}  // namespace polvex
