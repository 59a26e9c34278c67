// Shapes drawn with the mouse on the edit layer through Qt events on the host
// widget: lines and regions by clicks, the region merge, dragged rectangles,
// ellipses and arcs with their corner constraints, freehand lines, and the
// creation guarded against a host that changes the edit layer meanwhile.
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/shape_creation.h"
#include "platform/cp1251.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "kernel/view/editing/shape_creation.h"
#include "kernel_view/mouse_events.h"
#include "kernel_view/square_map_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace polvex {
namespace {

using testing::Click;
using testing::Drag;
using testing::Send;
using testing::SetOptions;
using testing::SquareMap;

// The colour reference given to the square layer in SetUp.
constexpr uint32_t kBlueRef = 0xFF0000;

// EV_MEASURE_LENGTH carries a float length in the bits of its param: the low 32 bits are
// reinterpreted, so a param of 0 reads as 0.0f.
float LengthOf(const RecordedEvent& e) { return std::bit_cast<float>(static_cast<int32_t>(e.param)); }

// Each test starts on a SquareMap whose one layer holds the blue square; that layer is the edit
// layer, the map is drawn, and the event record is empty.
class ShapeCreation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blue square covers pixels (20, 20) to (80, 80).
    index = map.AddLayer({{{10, 10, 40, 40}, kBlueRef}});
    map.view->SetEditLay(index);
    map.view->FullDraw();
    map.recorder.events.clear();
  }
  // Fails the test at once if the view refuses the mouse mode.
  void Mode(int32_t mode) { ASSERT_TRUE(ChangeMode(*map.view, static_cast<uint8_t>(mode))); }
  TLayer& Layer() { return *map.view->LayerAt(index); }
  int32_t ObjectCount() { return static_cast<int32_t>(Layer().Content().objects.size()); }
  // The newest object, at the back of the layer's list.
  const TFeatureM& Last() { return *Layer().Content().objects.back(); }
  std::vector<RecordedEvent> EventsOf(int32_t code) const {
    std::vector<RecordedEvent> found;
    for (const RecordedEvent& e : map.recorder.events)
      if (e.code == code) found.push_back(e);
    return found;
  }
  // Click points of a line; the last one clicked twice ends it.
  void ClickLine(const std::vector<QPoint>& points) {
    for (const QPoint& p : points) Click(map.host, p);
    Click(map.host, points.back());
  }

  SquareMap map;
  int32_t index = -1;
};

TEST_F(ShapeCreation, ClicksBuildOnePolylineOrAClosedRegion) {
  const struct {
    int32_t mode;
    int32_t type;
    std::vector<TPointD> points;
  } cases[] = {
      {mouse::kPolylineByClicks, FT_POLYLINE, {{60, 40}, {90, 40}, {90, 10}}},
      {mouse::kRegionByClicks, FT_REGION, {{60, 40}, {90, 40}, {90, 10}, {60, 40}}},
  };
  // Both cases run on the same fixture, so before counts the objects left by the earlier case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Mode(c.mode);
    map.recorder.events.clear();
    const int32_t before = ObjectCount();
    // Pixel (x, y) is map (x / 2, 50 - y / 2), so the clicks give the map points (60, 40), (90,
    // 40) and (90, 10).
    Click(map.host, {120, 20});
    // With one point the partial line has length 0; the second click adds the 30 map units from x
    // 60 to x 90.
    EXPECT_EQ(GetLengthPartiallyCreatedObj(*map.view), 0.0);
    Click(map.host, {180, 20});
    EXPECT_DOUBLE_EQ(GetLengthPartiallyCreatedObj(*map.view), 30.0);
    // The double click on (180, 80) adds the third point once and finishes the shape; the region
    // repeats its first point to close, hence four points.
    Click(map.host, {180, 80});
    Click(map.host, {180, 80});
    ASSERT_EQ(ObjectCount(), before + 1);
    EXPECT_EQ(Last().type, c.type);
    ASSERT_EQ(Last().partCount(), 1);
    const TVertexArray& got = Last().parts[0].points;
    ASSERT_EQ(got.size(), c.points.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].x, c.points[i].x);
      EXPECT_DOUBLE_EQ(got[i].y, c.points[i].y);
    }
    const auto created = EventsOf(EV_OBJECT_CREATED);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].param, Last().id);
    ASSERT_FALSE(EventsOf(EV_MEASURE_LENGTH).empty());
    // Once the shape is finished, the last length reported is 0.
    EXPECT_EQ(LengthOf(EventsOf(EV_MEASURE_LENGTH).back()), 0.0f);
    // The mouse is idle again, ready for the next case.
    EXPECT_EQ(map.view->Mouse().dragState, mouse::kIdle);
  }
}

TEST_F(ShapeCreation, EachClickDrawsTheGrownLineWithoutRenderingTheMap) {
  Mode(mouse::kPolylineByClicks);
  map.recorder.events.clear();
  Click(map.host, {120, 20});
  Click(map.host, {180, 20});
  Click(map.host, {180, 80});
  // No EV_MAP_DRAWN while the line grows: each click draws only onto the window.
  EXPECT_TRUE(EventsOf(EV_MAP_DRAWN).empty());
  // Both segments are on the window, the square under them untouched.
  EXPECT_NE(map.WindowPixel(150, 20), testing::kWhiteRef);
  EXPECT_NE(map.WindowPixel(180, 50), testing::kWhiteRef);
  // (50, 50) lies inside the square, which keeps its colour under the segments.
  EXPECT_EQ(map.WindowPixel(50, 50), 0x0000FFu);
  Click(map.host, {180, 80});
  // Finishing the line redraws the map exactly once.
  EXPECT_EQ(EventsOf(EV_MAP_DRAWN).size(), 1u);
}

TEST_F(ShapeCreation, ARegionDrawnInsideAnotherBecomesItsHoleUnlessMergingIsOff) {
  Mode(mouse::kRegionByClicks);
  // With keepDeleted set, the layer keeps what it removes in its deleted list, which is checked
  // after the merge.
  Layer().Param().keepDeleted = 1;
  const int32_t square = Layer().Content().objects.front()->id;
  // The map points (15, 35), (30, 35) and (30, 15) lie inside the square's 10 to 40, so the
  // triangle joins the square as a hole instead of staying an object of its own.
  ClickLine({{30, 30}, {60, 30}, {60, 70}});
  ASSERT_EQ(ObjectCount(), 1);
  const TFeatureM& merged = *Layer().Content().objects.front();
  ASSERT_EQ(merged.partCount(), 2);
  EXPECT_EQ(merged.parts[0].hole, 0);
  EXPECT_EQ(merged.parts[1].hole, 1);
  // The hole is the closed triangle: three clicked points with the first one repeated.
  EXPECT_EQ(merged.parts[1].count(), 4);
  // Collects, in order, only the object events: the codes from EV_OBJECT_DELETING to
  // EV_OBJECT_CHANGED, and EV_OBJECT_CREATED, with their params.
  std::vector<std::pair<int32_t, intptr_t>> order;
  for (const RecordedEvent& e : map.recorder.events)
    if ((e.code >= EV_OBJECT_DELETING && e.code <= EV_OBJECT_CHANGED) || e.code == EV_OBJECT_CREATED)
      order.push_back({e.code, e.param});
  ASSERT_EQ(order.size(), 5u);
  // Expected order: the square changing, the new triangle deleted under its own id and then
  // reported deleted with -1, the square changed, and a creation reported with -1.
  EXPECT_EQ(order[0], std::make_pair(int32_t{EV_OBJECT_CHANGING}, intptr_t{square}));
  EXPECT_EQ(order[1].first, EV_OBJECT_DELETING);
  EXPECT_NE(order[1].second, square);
  EXPECT_EQ(order[2], std::make_pair(int32_t{EV_OBJECT_DELETED}, intptr_t{-1}));
  EXPECT_EQ(order[3], std::make_pair(int32_t{EV_OBJECT_CHANGED}, intptr_t{square}));
  EXPECT_EQ(order[4], std::make_pair(int32_t{EV_OBJECT_CREATED}, intptr_t{-1}));
  ASSERT_FALSE(Layer().Content().deleted.empty());  // the object kept for undo keeps a ring of its own
  EXPECT_EQ(Layer().Content().deleted.back()->parts.at(0).count(), 4);

  // With NoRegionMerge set, the same triangle stays a separate region and the square keeps its two
  // parts.
  SetOptions(*map.view, [](TMapViewParam& p) { p.NoRegionMerge = 1; });
  ClickLine({{30, 30}, {60, 30}, {60, 70}});
  ASSERT_EQ(ObjectCount(), 2);
  EXPECT_EQ(Last().type, FT_REGION);
  EXPECT_EQ(Layer().Content().objects.front()->partCount(), 2);
}

TEST_F(ShapeCreation, EllipseCornersFollowTheSquareAndCentreRestrictions) {
  Mode(mouse::kEllipseByDrag);
  const struct {
    uint32_t restrictions;
    TRectD box;  // map units; window pixel (x, y) is (x / 2, 50 - y / 2)
  } cases[] = {
      {32, {50, -20, 70, 0}},        // 40 pixels across from (100, 100) towards (140, 120)
      {32 | 16, {30, -20, 70, 20}},  // 80 pixels across about (100, 100)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.restrictions);
    SetOptions(*map.view, [&](TMapViewParam& p) { p.EditRestrictions = c.restrictions; });
    // The drag runs from pixel (100, 100), map (50, 0), to (140, 120), map (70, -10): 20 wide and
    // 10 high. Under 32 the box becomes a square of side 20 from the press point, (50, -20)-(70,
    // 0). Adding 16 centres it on (50, 0) with half-side 20, giving (30, -20)-(70, 20).
    Drag(map.host, {100, 100}, {{120, 110}, {140, 120}});
    const TFeatureM& ellipse = Last();
    ASSERT_EQ(ellipse.type, FT_ELLIPSE);
    const TVertexArray& ring = ellipse.parts.at(0).points;
    // 301 points, the last repeating the first to close the ring.
    ASSERT_EQ(ring.size(), 301u);
    EXPECT_EQ(ring.front().x, ring.back().x);
    EXPECT_EQ(ring.front().y, ring.back().y);
    EXPECT_NEAR(ellipse.box.xmin, c.box.xmin, 1e-9);
    EXPECT_NEAR(ellipse.box.ymin, c.box.ymin, 1e-9);
    EXPECT_NEAR(ellipse.box.xmax, c.box.xmax, 1e-9);
    EXPECT_NEAR(ellipse.box.ymax, c.box.ymax, 1e-9);
  }
}

TEST_F(ShapeCreation, DraggedShapesAndTheirDegenerateClicks) {
  // A click in the rectangle mode makes nothing and tells nothing.
  Mode(mouse::kRectangleByDrag);
  // In this mode a plain click is not a drag, so nothing is made.
  Click(map.host, {150, 50});
  EXPECT_EQ(ObjectCount(), 1);
  EXPECT_TRUE(EventsOf(EV_OBJECT_CREATED).empty());

  Drag(map.host, {120, 20}, {{180, 60}});
  ASSERT_EQ(ObjectCount(), 2);
  EXPECT_EQ(Last().type, FT_RECTANGLE);
  // Five points: the four corners with the first repeated.
  EXPECT_EQ(Last().parts.at(0).count(), 5);
  EXPECT_EQ(EventsOf(EV_OBJECT_CREATED).size(), 1u);

  // A quarter arc right and up from the anchor: ArcPoints points as a polyline.
  Mode(mouse::kArcByDrag);
  Drag(map.host, {100, 60}, {{120, 50}, {140, 30}});
  EXPECT_EQ(Last().type, FT_POLYLINE);
  EXPECT_EQ(Last().parts.at(0).count(), 300);

  // A straight freehand track keeps its first and last-but-one points.
  Mode(mouse::kFreehandLine);
  std::vector<QPoint> track;
  // The press at pixel 50 and the moves from 51 to 150 all lie on pixel row 50.
  for (int x = 51; x <= 150; ++x) track.push_back({x, 50});
  Drag(map.host, {50, 50}, track);
  ASSERT_EQ(Last().type, FT_POLYLINE);
  const TVertexArray& line = Last().parts.at(0).points;
  ASSERT_EQ(line.size(), 2u);
  // Pixel 50 is map x 25, the last-but-one pixel 149 is map x 74.5, and pixel row 50 is map y 25.
  EXPECT_DOUBLE_EQ(line[0].x, 25.0);
  EXPECT_DOUBLE_EQ(line[1].x, 74.5);
  EXPECT_DOUBLE_EQ(line[1].y, 25.0);
}

TEST_F(ShapeCreation, ZeroRadiiAreReportedThroughTheLayer) {
  // ErrorsAsEvents sends the kernel's errors as EV_ERROR events with their text, which the checks
  // below compare in cp1251.
  SetOptions(*map.view, [](TMapViewParam& p) { p.ErrorsAsEvents = 1; });
  // Both calls return nullptr and add no object, so the count stays at the square alone.
  EXPECT_EQ(CreateEllipseFea(Layer(), 10, 10, 10, 40, 300), nullptr);
  EXPECT_EQ(CreateArcFea(Layer(), 10, 10, 40, 10, 300), nullptr);
  const auto errors = EventsOf(EV_ERROR);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].error, platform::Utf8ToCp1251("Попытка записи эллипса с нулевым радиусом"));
  EXPECT_EQ(errors[1].error, platform::Utf8ToCp1251("Попытка записи дуги с нулевым радиусом"));
  EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(ShapeCreation, AHostChangingTheEditLayerOrItsObjectsDoesNotMisdirectTheShape) {
  // The edit layer deleted between press and release: nothing is built anywhere.
  map.AddLayer({});
  // The square's layer stays the edit layer; the empty layer added above is what remains once it
  // is deleted.
  map.view->SetEditLay(index);
  Mode(mouse::kRectangleByDrag);
  // Press and move start a rectangle drag, and the layer is deleted before the release that would
  // build the shape.
  Send(map.host, QEvent::MouseButtonPress, {120, 20}, Qt::LeftButton, Qt::LeftButton);
  Send(map.host, QEvent::MouseMove, {150, 40}, Qt::NoButton, Qt::LeftButton);
  ASSERT_TRUE(map.view->DelLayer(index));
  Send(map.host, QEvent::MouseButtonRelease, {180, 60}, Qt::LeftButton, Qt::NoButton);
  // The only layer left, at index 0, is the empty one, so its having no objects shows the
  // rectangle was put nowhere.
  const int32_t remaining = 0;
  EXPECT_TRUE(map.view->LayerAt(remaining)->Content().objects.empty());
  EXPECT_TRUE(EventsOf(EV_OBJECT_CREATED).empty());
  // The drag is dropped and the mouse is left idle.
  EXPECT_EQ(map.view->Mouse().dragState, mouse::kIdle);

  // An object the host adds during a line built by clicks is left alone.
  map.view->SetEditLay(remaining);
  index = remaining;
  Mode(mouse::kPolylineByClicks);
  Click(map.host, {120, 20});
  Click(map.host, {180, 20});
  const TPointD far[] = {{5, 5}, {6, 6}};
  // The host adds its own two-point polyline between the second click and the final ones.
  const int32_t hosts = CreateObjFromPoints(Layer(), far, 2, FT_POLYLINE, 0);
  Click(map.host, {180, 80});
  Click(map.host, {180, 80});
  // The host's object keeps its two points, and the clicked line, first in the list, holds the
  // three clicked points.
  EXPECT_EQ(Layer().GetObjById(hosts)->parts[0].count(), 2);
  EXPECT_EQ(Layer().Content().objects.front()->parts[0].count(), 3);
}

}  // namespace
}  // namespace polvex
