// The view transform, the scale rules and the zoom and fitting functions,
// with the values a host sees.
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/drawing/view_rects.h"
#include "kernel/view/mouse/zooming.h"
#include "kernel_view/counting_host.h"
#include "kernel_view/event_recorder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using polvex::TMapView;
using polvex::TPointD;
using polvex::TRectD;

// Each test gets a fresh 200 x 100 host with a view made on it and the extended event callback
// set; the fitting and zoom numbers below all rest on that surface size.
class ViewOn200x100 : public ::testing::Test {
 protected:
  ViewOn200x100() {
    host_.resize(200, 100);
    view_ = TMapView::CreateOnWidget(&host_, nullptr, false);
    SetEventFunctionAdv(*view_, &EventRecorder::Extended);
  }

  // Reads all current options, lets the callback change some and writes them all back, so options
  // the callback leaves alone keep their values.
  void SetOptions(void (*change)(TMapViewParam&)) {
    TMapViewParam p;
    GetMapViewParam(*view_, p);
    change(p);
    SetMapViewParam(*view_, p);
  }

  // One layer covering [0,100] x [0,50]; the fit it causes is forgotten.
  void AddMapLayer() {
    ASSERT_EQ(CreateLay(*view_, "map", {0, 0, 100, 50}, 2, 0, 0, {}), 0);
    recorder_.events.clear();
  }

  CountingHost host_;
  std::unique_ptr<TMapView> view_;
  EventRecorder recorder_;
};

TEST_F(ViewOn200x100, PointsConvertByTruncationTowardZeroAndSaturate) {
  // With k = 2, x0 = 10 and y0 = 100 the cases follow pixel x = 2x + 10 and pixel y = 100 - 2y,
  // cut toward zero: 1.2 gives 12.4, so 12, and 3.0 gives 94.
  view_->SetTransform(2.0, 10.0, 100.0);
  const struct {
    double x, y;
    int32_t px, py;
  } cases[] = {
      {1.2, 3.0, 12, 94},
      {-5.35, 50.35, 0, 0},     // -0.7 pixels in both directions land on 0
      {-5.85, 50.85, -1, -1},   // -1.7 pixels give -1
      {1e300, -1e300, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
      {-1e300, 1e300, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
  };
  for (const auto& c : cases) {
    const PvPoint p = view_->Transform().ToPixel(c.x, c.y);
    EXPECT_EQ(p.x, c.px) << c.x;
    EXPECT_EQ(p.y, c.py) << c.y;
  }
  // Going back gives (12 - 10) / 2 = 1 and (100 - 94) / 2 = 3, not 1.2: the 0.4 pixel cut off on
  // the way in is not recovered.
  const TPointD back = view_->Transform().ToMap(12, 94);
  EXPECT_DOUBLE_EQ(back.x, 1.0);
  EXPECT_DOUBLE_EQ(back.y, 3.0);
  // The window extent is columns 0 .. w and rows 0 .. h.
  const TRectD shown = WindowExtent(*view_);
  // Column 0 is (0 - 10) / 2 = -5 and column 200 is 95; row 100 is y 0 and row 0 is y 50.
  EXPECT_DOUBLE_EQ(shown.xmin, -5.0);
  EXPECT_DOUBLE_EQ(shown.xmax, 95.0);
  EXPECT_DOUBLE_EQ(shown.ymin, 0.0);
  EXPECT_DOUBLE_EQ(shown.ymax, 50.0);
  // The two pixels lie 6 across and 8 down, 10 pixels apart, which at k = 2 is 5 map units.
  EXPECT_NEAR(WindowDistance(*view_, {10, 100}, {16, 92}), 5.0, 1e-12);
}

TEST_F(ViewOn200x100, FittingAnExtentCentresItAndReportsTheScaleTimesAMillion) {
  AddMapLayer();
  view_->SetTransform(1.0, 0, 0);
  FixupLayers(*view_);
  // The fit gives 200 / 101, about 1.980198, a little under both 200 / 100 and 100 / 50; the event
  // carries it times a million as the whole number 1980198.
  const double k = 200.0 / 101.0;
  EXPECT_DOUBLE_EQ(view_->Transform().k, k);
  ASSERT_EQ(recorder_.Codes(), std::vector<int32_t>{EV_SCALE_CHANGED});
  EXPECT_EQ(recorder_.events[0].param, 1980198);
  // The extent's middle (50, 25) lands on the surface's middle pixel (100, 50).
  const PvPoint centre = view_->Transform().ToPixel(50, 25);
  EXPECT_EQ(centre.x, 100);
  EXPECT_EQ(centre.y, 50);

  // A rectangle thinner than 1e-14 is not fitted; the scale is reported anyway.
  recorder_.events.clear();
  FixupScope(*view_, {10, 10, 10, 20});
  EXPECT_EQ(recorder_.Codes(), std::vector<int32_t>{EV_SCALE_CHANGED});
  EXPECT_DOUBLE_EQ(view_->Transform().k, k);
  recorder_.events.clear();
  // A NaN corner gives no event at all, unlike the thin rectangle above.
  FixupScope(*view_, {0, std::nan(""), 10, 20});
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(ViewOn200x100, ScaleRequestsFollowTheLimitsAndRefuseWhatCannotBeShown) {
  AddMapLayer();
  const double current = view_->Transform().k;
  const struct {
    const char* what;
    double scaleMin, scaleMax, requested;
    int expected;
    double after;
  } cases[] = {
      {"inside the limits", 0, 1e14, 3.0, 1, 3.0},
      {"min above max: max wins", 10, 5, 1.0, 1, 5.0},
      {"min above max, large request", 10, 5, 100.0, 1, 5.0},
      {"equal to the current scale", 0, 1e14, current, 0, current},
      {"not a number", 0, 1e14, std::nan(""), -1, std::nan("")},
      {"infinite", 0, 1e300, std::numeric_limits<double>::infinity(), -1, 0},
      {"whole map below 1e-6 pixels", 0, 1e14, 1e-9, -1, 1e-9},
      {"whole map beyond 1e14 pixels", 0, 1e20, 1e13, -1, 1e13},
  };
  // The expected codes are 1 for a scale set, 0 for one equal to the current scale and -1 for a
  // refusal; the map layer is 100 units wide, so 1e-9 shows it as 1e-7 pixels and 1e13 as 1e15.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMapViewParam p;
    GetMapViewParam(*view_, p);
    p.ScaleMin = c.scaleMin;
    p.ScaleMax = c.scaleMax;
    p.Scale = view_->Transform().k;
    SetMapViewParam(*view_, p);
    double k = c.requested;
    EXPECT_EQ(CheckScale(*view_, k), c.expected);
    // The value left in k is compared only when the request was not refused.
    if (c.expected >= 0) {
      EXPECT_DOUBLE_EQ(k, c.after);
    }
  }
}

TEST_F(ViewOn200x100, UnchangedOrRefusedScaleOnlySaysSo) {
  AddMapLayer();
  const double k = view_->Transform().k;
  const double x0 = view_->Transform().x0;
  double same = k;
  EXPECT_TRUE(TrySetScale(*view_, same));
  double bad = std::nan("");
  EXPECT_FALSE(TrySetScale(*view_, bad));
  ZoomAt(*view_, 20, 30, 1.0);
  ZoomAt(*view_, 20, 30, std::numeric_limits<double>::infinity());
  // Four calls give three EV_SCALE_UNCHANGED and nothing else, and neither k nor x0 moves.
  EXPECT_EQ(recorder_.Codes(),
            (std::vector<int32_t>{EV_SCALE_UNCHANGED, EV_SCALE_UNCHANGED, EV_SCALE_UNCHANGED}));
  EXPECT_EQ(view_->Transform().k, k);
  EXPECT_EQ(view_->Transform().x0, x0);
}

TEST_F(ViewOn200x100, ZoomKeepsThePointUnderTheCursorAndCanBeUndoneOnce) {
  AddMapLayer();
  const double k = view_->Transform().k;
  const double x0 = view_->Transform().x0;
  const double y0 = view_->Transform().y0;
  const TPointD under = view_->Transform().ToMap(40, 30);
  // Zooming by 2 at pixel (40, 30) doubles k and shifts the origin so that the map point found
  // there before is still there.
  ZoomAt(*view_, 40, 30, 2.0);
  EXPECT_DOUBLE_EQ(view_->Transform().k, 2 * k);
  const TPointD still = view_->Transform().ToMap(40, 30);
  EXPECT_NEAR(still.x, under.x, 1e-9);
  EXPECT_NEAR(still.y, under.y, 1e-9);
  // The zoom redraws: the shown area moved and the map was drawn.
  EXPECT_EQ(recorder_.Codes(), (std::vector<int32_t>{EV_SCALE_CHANGED, EV_VIEW_MOVED, EV_MAP_DRAWN}));

  recorder_.events.clear();
  RestoreLastScalePos(*view_);
  EXPECT_EQ(view_->Transform().k, k);
  EXPECT_EQ(view_->Transform().x0, x0);
  EXPECT_EQ(view_->Transform().y0, y0);
  // A second restore finds nothing left to undo: across both restores only one EV_SCALE_CHANGED is
  // recorded.
  RestoreLastScalePos(*view_);
  EXPECT_EQ(recorder_.Codes(), std::vector<int32_t>{EV_SCALE_CHANGED});
}

TEST_F(ViewOn200x100, ScalesBeyondTheIntRangeKeepTheirValueInTheEvent) {
  AddMapLayer();
  view_->SetTransform(5000.0, 0, 0);
  view_->SendScaleChanged();
  ASSERT_EQ(recorder_.events.size(), 1u);
  // 5000 times a million is 5 000 000 000, above the 2 147 483 647 an int32 holds, and the
  // callback's intptr_t param carries it whole.
  EXPECT_EQ(recorder_.events[0].param, static_cast<intptr_t>(5000000000LL));

  // The queue holds 32-bit values: the same scale is held at the int range there.
  QWidget window;
  // With the callback removed and a message target set, the event is read back through
  // GetMessageParam as int32 values.
  SetEventFunctionAdv(*view_, nullptr);
  InitEventMessage(*view_, &window, 'Q');
  view_->SendScaleChanged();
  int32_t code = 0, param = 0;
  ASSERT_TRUE(GetMessageParam(*view_, code, param));
  EXPECT_EQ(code, EV_SCALE_CHANGED);
  EXPECT_EQ(param, std::numeric_limits<int32_t>::max());
}

TEST_F(ViewOn200x100, AltReleasedZoomRectangleZoomsTheOtherWay) {
  AddMapLayer();
  const struct {
    uint8_t mode;
    bool alt;
    bool zoomsIn;
  } cases[] = {{1, false, true}, {1, true, false}, {2, false, false}, {2, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " alt " << c.alt);
    view_->SetTransform(1.0, 50, 75);
    ASSERT_TRUE(ChangeMode(*view_, c.mode));
    // The rectangle is 100 x 50 pixels, half the 200 x 100 surface each way, so from the k = 1 set
    // above zooming in gives k = 2 and zooming out k = 0.5.
    ZoomRect(*view_, 50, 25, 150, 75, c.alt);
    EXPECT_EQ(view_->Transform().k > 1.0, c.zoomsIn);
    EXPECT_DOUBLE_EQ(view_->Transform().k, c.zoomsIn ? 2.0 : 0.5);
  }
}

TEST_F(ViewOn200x100, ClampedViewStopsZoomingOutWhereTheExtentCoversTheSurface) {
  AddMapLayer();
  SetOptions([](TMapViewParam& p) { p.ClampToExtent = 1; });
  // Five halvings would take k far below 2; the clamp holds k where the 100 x 50 extent just
  // covers the surface, so the shown area stays within x 0 to 100.
  for (int i = 0; i < 5; ++i) ZoomAt(*view_, 100, 50, 0.5);
  EXPECT_DOUBLE_EQ(view_->Transform().k, 2.0);  // max(200 / 100, 100 / 50)
  const TRectD shown = WindowExtent(*view_);
  EXPECT_GE(shown.xmin, 0.0);
  EXPECT_LE(shown.xmax, 100.0);
}

TEST_F(ViewOn200x100, FittingAnEmptyLayerDoesNothing) {
  // An extent whose minimum lies above its maximum and no objects: neither fit changes the
  // starting k of 1 or sends an event.
  ASSERT_EQ(CreateLay(*view_, "empty", {1, 1, 0, 0}, 2, 0, 0, {}), 0);
  recorder_.events.clear();
  FixupLayers(*view_);
  FixupLayer(*view_, 0);
  EXPECT_TRUE(recorder_.events.empty());
  EXPECT_EQ(view_->Transform().k, 1.0);
}

// A layer of one point, or of points all at one place, has no size to fit:
// zooming to it centres it at the scale the view has.
TEST_F(ViewOn200x100, FittingALayerOfNoAreaCentresItAtTheSameScale) {
  AddMapLayer();
  const struct {
    const char* name;
    std::vector<TPointD> points;
    TPointD centre;
  } cases[] = {{"one point", {{30, 20}}, {30, 20}},
               {"points at one place", {{70.5, 12}, {70.5, 12}, {70.5, 12}}, {70.5, 12}},
               {"points on one line", {{10, 5}, {40, 5}}, {25, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case adds one more layer beside the map layer and finds its index by id.
    const int32_t id = CreateLay(*view_, c.name, {1, 1, 0, 0}, 2, 0, 0, {});
    ASSERT_GE(id, 0);
    const int32_t index = view_->GetLayIndexById(id);
    polvex::TLayer& layer = *view_->LayerAt(index);
    for (const TPointD& p : c.points) ASSERT_GE(polvex::CreateObjFromPoints(layer, &p, 1, 1, 0), 0);
    layer.ReCalcLayExtent();
    ASSERT_EQ(layer.HasExtent(), 1);
    // k is set to 2 before the fit so that keeping it can be seen; pixel (100, 50) is the middle
    // of the surface, and two points on one line still have no height, so their middle (25, 5) is
    // centred.
    view_->SetTransform(2.0, 0, 0);
    recorder_.events.clear();
    FixupLayer(*view_, index);
    EXPECT_EQ(view_->Transform().k, 2.0);
    const TPointD middle = view_->Transform().ToMap(100, 50);
    EXPECT_DOUBLE_EQ(middle.x, c.centre.x);
    EXPECT_DOUBLE_EQ(middle.y, c.centre.y);
    EXPECT_EQ(recorder_.Codes(), std::vector<int32_t>{EV_SCALE_CHANGED});
  }
}

TEST(ScalePresentation, CentimetresOfScreenFollowTheCanvasDensity) {
  QImage surface(200, 100, QImage::Format_RGB32);
  const int dotsPerMetre = static_cast<int>(std::lround(96 / 0.0254));
  surface.setDotsPerMeterX(dotsPerMetre);
  surface.setDotsPerMeterY(dotsPerMetre);
  auto view = TMapView::CreateOnImage(&surface, false);
  // At 96 dots per inch a centimetre is 96 / 2.54 = 192 / 5.08 pixels, so that many pixels per
  // unit presents as 1.0; with no device it is 1 / k, so 4.0 gives 0.25, and k = 0 gives 1e308.
  EXPECT_EQ(ChangeScalePresentation(*view, 0.0), 1e308);
  EXPECT_NEAR(ChangeScalePresentation(*view, 192 / 5.08), 1.0, 1e-12);
  auto noDevice = TMapView::CreateOnImage(nullptr, false);
  EXPECT_DOUBLE_EQ(ChangeScalePresentation(*noDevice, 4.0), 0.25);
}

TEST(View3D, StartsLookingAlongYAndTurnsWithinOneRevolution) {
  auto view = TMapView::CreateOnImage(nullptr, false);
  // The starting view keeps x and puts z where y would be: (3, 7, 11) projects to (3, 11).
  const TPointD p = Project3D(*view, 3, 7, 11);
  EXPECT_DOUBLE_EQ(p.x, 3);
  EXPECT_DOUBLE_EQ(p.y, 11);

  const double centre[3] = {1, 2, 3};
  SetView3D(*view, 0, std::numbers::pi / 2, centre);
  const TPointD down = Project3D(*view, 4, 6, 100);
  EXPECT_NEAR(down.x, 4, 1e-12);
  EXPECT_NEAR(down.y, 3 + 4, 1e-12);  // y shift onto the third centre coordinate

  const double none[3] = {0, 0, 0};
  const double nan[3] = {std::nan(""), 0, 0};
  SetView3D(*view, 0, 0, none);
  SetViewRel3D(*view, 5 * std::numbers::pi / 2, 0, none);  // a quarter turn after two whole ones
  const TPointD turned = Project3D(*view, 1, 0, 0);
  EXPECT_NEAR(turned.x, 0, 1e-12);
  // A NaN in a relative change leaves the view as it was: the same point still projects to x 0.
  SetViewRel3D(*view, 0, 0, nan);
  EXPECT_NEAR(Project3D(*view, 1, 0, 0).x, 0, 1e-12);
}

}  // namespace
