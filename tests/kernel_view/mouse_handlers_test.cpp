// The view's mouse handlers driven by Qt events sent to the host widget:
// click and rectangle zoom, panning, the wheel, Esc, the missed release and
// measuring a line built by clicks.
#include "kernel/view/map_view/handler_records.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/mouse/mouse_keys.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "kernel/view/mouse/mouse_tool.h"
#include "kernel/view/drawing/view_rects.h"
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

constexpr uint32_t kBlueRef = 0xFF0000;

class MouseView : public ::testing::Test {
 protected:
  void SetUp() override {
    map.AddLayer({{{10, 10, 40, 40}, kBlueRef}});
    map.view->FullDraw();
    map.recorder.events.clear();
  }
  void Mode(int32_t mode) { ASSERT_TRUE(ChangeMode(*map.view, static_cast<uint8_t>(mode))); }
  TPointD MapAt(QPoint p) const { return map.view->Transform().ToMap(p.x(), p.y()); }

  SquareMap map;
};

TEST_F(MouseView, ClickInAZoomModeScalesByTheFactorAboutThePixel) {
  const struct {
    int32_t mode;
    Qt::KeyboardModifiers modifiers;
    double factor;
  } cases[] = {
      {mouse::kZoomIn, Qt::NoModifier, 1.5},
      {mouse::kZoomIn, Qt::AltModifier, 1 / 1.5},
      {mouse::kZoomOut, Qt::NoModifier, 1 / 1.5},
      {mouse::kZoomOut, Qt::AltModifier, 1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    map.view->SetTransform(2.0, 0.0, 100.0);
    Mode(c.mode);
    const QPoint at(60, 30);
    const TPointD before = MapAt(at);
    map.recorder.events.clear();
    Click(map.host, at, c.modifiers);
    EXPECT_NEAR(map.view->Transform().k, 2.0 * c.factor, 1e-9);
    const TPointD after = MapAt(at);
    EXPECT_NEAR(after.x, before.x, 1.0);
    EXPECT_NEAR(after.y, before.y, 1.0);
    // The press is announced before anything it does.
    ASSERT_FALSE(map.recorder.events.empty());
    EXPECT_EQ(map.recorder.events.front().code, EV_MOUSE_DOWN);
    EXPECT_EQ(map.CountOf(EV_SCALE_CHANGED), 1);
    EXPECT_EQ(DragState(*map.view), mouse::kIdle);
  }
}

TEST_F(MouseView, RubberRectangleZoomsToItOrActsAsAClickWhenNarrow) {
  Mode(mouse::kZoomIn);
  Drag(map.host, {20, 20}, {{40, 40}, {100, 70}});
  const TRectD shown = WindowExtent(*map.view);
  // The rectangle (20,20)-(100,70) is map x 10..50, y 15..40: it fills the window's height.
  EXPECT_NEAR(shown.ymax - shown.ymin, 25.0, 0.5);
  EXPECT_NEAR((shown.xmin + shown.xmax) / 2, 30.0, 0.5);
  EXPECT_TRUE(Band(*map.view).Empty());

  map.view->SetTransform(2.0, 0.0, 100.0);
  Drag(map.host, {20, 20}, {{27, 60}});  // 7 pixels wide
  EXPECT_NEAR(map.view->Transform().k, 3.0, 1e-9);
  EXPECT_TRUE(Band(*map.view).Empty());
}

TEST_F(MouseView, RubberRectangleIsInvertedOverTheFrameAndEscDropsIt) {
  Mode(mouse::kZoomIn);
  Send(map.host, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
  Send(map.host, QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::LeftButton);
  ASSERT_EQ(DragState(*map.view), mouse::kRubberRect);
  // Every second pixel along the top edge from the anchor, the window image untouched.
  const QImage frame = PresentedFrame(*map.view);
  for (int x = 20; x < 60; ++x) {
    const uint32_t under = map.view->WindowImage().pixel(x, 20) & 0xFFFFFF;
    const uint32_t shown = frame.pixel(x, 20) & 0xFFFFFF;
    EXPECT_EQ(shown, x % 2 == 0 ? under ^ 0xFFFFFF : under) << x;
  }
  EXPECT_EQ(Band(*map.view).Pixels().size(), 2u * (20 + 15));

  EscKey(*map.view);
  EXPECT_TRUE(Band(*map.view).Empty());
  EXPECT_EQ(PresentedFrame(*map.view), map.view->WindowImage().convertToFormat(QImage::Format_RGB32));
  Send(map.host, QEvent::MouseButtonRelease, {60, 50}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(map.view->Transform().k, 2.0);  // the release after Esc does not zoom
  EXPECT_EQ(map.CountOf(EV_SCALE_CHANGED), 0);
}

TEST_F(MouseView, DragsPanByTheirOffsetAndHostHandlersStillRun) {
  const struct {
    int32_t mode;
    Qt::MouseButton button;
    int distance;
    bool pans;
  } cases[] = {
      {mouse::kPan, Qt::LeftButton, 30, true},
      {mouse::kSelectOrPan, Qt::LeftButton, 10, false},
      {mouse::kSelectOrPan, Qt::LeftButton, 11, true},
      {mouse::kZoomIn, Qt::RightButton, 30, true},  // a right drag pans and zooms nothing
      {mouse::kNone, Qt::LeftButton, 30, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.distance);
    map.view->SetTransform(2.0, 0.0, 100.0);
    Mode(c.mode);
    const int pressesBefore = map.host.presses, releasesBefore = map.host.releases;
    Drag(map.host, {50, 50}, {{50 + c.distance / 2, 50}, {50 + c.distance, 50 + c.distance / 3}},
         c.button);
    EXPECT_EQ(map.view->Transform().x0, c.pans ? c.distance : 0.0);
    EXPECT_EQ(map.view->Transform().y0, c.pans ? 100.0 + c.distance / 3 : 100.0);
    EXPECT_EQ(map.view->Transform().k, 2.0);
    EXPECT_EQ(DragState(*map.view), mouse::kIdle);
    EXPECT_EQ(map.host.presses, pressesBefore + 1);
    EXPECT_EQ(map.host.releases, releasesBefore + 1);
  }
}

TEST_F(MouseView, ASlowPanFollowsThePointerPixelByPixel) {
  Mode(mouse::kPan);
  map.view->SetTransform(2.0, 0.0, 100.0);
  // A hand moving one pixel at a time: the map ends under the pointer.
  Drag(map.host, {50, 50}, {{51, 50}, {52, 50}, {53, 51}, {54, 51}, {55, 52}});
  EXPECT_EQ(map.view->Transform().x0, 5.0);
  EXPECT_EQ(map.view->Transform().y0, 102.0);
}

TEST_F(MouseView, PanShowsTheMapMovedAndRendersTheUncoveredPartOnRelease) {
  SetOptions(*map.view, [](TMapViewParam& p) { p.HideSizeFactor = 1.0f; });
  map.view->SetTransform(2.0, 0.0, 100.0);
  map.view->FullReDraw();
  // The square [10,40] starts at window x 20..80; dragged 40 pixels right it lies at 60..120.
  Send(map.host, QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton);
  Send(map.host, QEvent::MouseMove, {140, 50}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(map.WindowPixel(70, 50), 0x0000FFu);
  EXPECT_EQ(map.WindowPixel(50, 50), 0xFFFFFFu);
  map.recorder.events.clear();
  Send(map.host, QEvent::MouseButtonRelease, {140, 50}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(map.CountOf(EV_MAP_DRAWN), 1);  // the release renders what the pan uncovered
  EXPECT_EQ(map.WindowPixel(70, 50), 0x0000FFu);
}

// A map inside a window that is the wheel control, a sibling lying over part of the map.
struct WheelWindow {
  WheelWindow() {
    window.setGeometry(100, 100, 400, 300);
    host.setGeometry(50, 50, 200, 100);
    cover.setGeometry(200, 50, 50, 50);  // over the map's right quarter
    window.show();
    QApplication::processEvents();
    view = TMapView::CreateOnWidget(&host, &window, true);
    SetEventFunctionAdv(*view, &EventRecorder::Extended);
    CreateLay(*view, "squares", {0, 0, 100, 50}, 2, 0, 0, {});
  }
  CountingHost window;
  CountingHost host{&window};
  QWidget cover{&window};
  EventRecorder recorder;
  std::unique_ptr<TMapView> view;
};

TEST(MouseWheel, ZoomsAtThePointerByTheFactorPowerAndGuardsTheDivisor) {
  WheelWindow w;
  const struct {
    int32_t reverse, divisor;
    double factor;
  } cases[] = {
      {0, 200, std::pow(1.5, 0.6)},
      {1, 200, std::pow(1.5, -0.6)},
      {0, 0, std::pow(1.5, 0.6)},  // no divisor: the default one
      {0, -120, 1 / 1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.divisor);
    w.view->SetTransform(2.0, 0.0, 100.0);
    TMapViewParam p;
    GetMapViewParam(*w.view, p);
    p.WheelReverse = c.reverse;
    p.WheelDivisor = c.divisor;
    SetMapViewParam(*w.view, p);
    w.recorder.events.clear();
    const QPoint at(120, 40);
    const TPointD before = w.view->Transform().ToMap(at.x(), at.y());
    SendWheel(&w.window, w.host.mapToGlobal(at));
    EXPECT_NEAR(w.view->Transform().k, 2.0 * c.factor, 1e-6);
    const TPointD after = w.view->Transform().ToMap(at.x(), at.y());
    EXPECT_NEAR(after.x, before.x, 1.0);
    EXPECT_NEAR(after.y, before.y, 1.0);
    const auto codes = w.recorder.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EV_SCALE_CHANGED), 1);
  }
  EXPECT_EQ(w.window.wheels, 0);  // every notch was the map's

  // Over the widget covering the map the wheel stays the host's.
  w.view->SetTransform(2.0, 0.0, 100.0);
  SendWheel(&w.window, w.host.mapToGlobal(QPoint(170, 20)));
  EXPECT_EQ(w.view->Transform().k, 2.0);
  EXPECT_EQ(w.window.wheels, 1);
}

TEST(MouseWheel, TheHandlerRecordTellsTheHostWhetherTheKernelZoomed) {
  WheelWindow w;
  w.view->SetTransform(2.0, 0.0, 100.0);
  const PvMethod wheel = MouseWheelHandler(*w.view);
  const auto call = [&](QPoint local, uint8_t handled) {
    const QPoint global = w.host.mapToGlobal(local);
    const PvPoint at{global.x(), global.y()};
    reinterpret_cast<PvMouseWheelFn>(wheel.code)(wheel.data, &w.host, 0, 120, &at, &handled);
    return handled;
  };
  EXPECT_EQ(call({170, 20}, 1), 0);  // under the covering widget
  EXPECT_EQ(w.view->Transform().k, 2.0);
  EXPECT_EQ(call({20, 20}, 0), 1);
  EXPECT_NEAR(w.view->Transform().k, 2.0 * std::pow(1.5, 0.6), 1e-6);
}

// A host whose own release handler calls the kernel's handler again, as hosts
// wiring the handlers themselves do.
class ForwardingHost : public CountingHost {
 public:
  TMapView* view = nullptr;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    CountingHost::mouseReleaseEvent(e);
    if (view) OnMouseUp(*view, this, 0, 0, e->position().toPoint().x(), e->position().toPoint().y());
  }
};

TEST(MouseMissedRelease, NextMoveReleasesOnceAndTheHostGetsTheReleaseOnce) {
  ForwardingHost host;
  host.resize(200, 100);
  host.show();
  QApplication::processEvents();
  EventRecorder recorder;
  auto view = TMapView::CreateOnWidget(&host, nullptr, false);
  SetEventFunctionAdv(*view, &EventRecorder::Extended);
  CreateLay(*view, "squares", {0, 0, 100, 50}, 2, 0, 0, {});
  view->SetTransform(2.0, 0.0, 100.0);
  host.view = view.get();
  ASSERT_TRUE(ChangeMode(*view, mouse::kZoomIn));

  Send(host, QEvent::MouseButtonPress, {60, 30}, Qt::LeftButton, Qt::LeftButton);
  // The button went up outside the window: the next move comes without it.
  Send(host, QEvent::MouseMove, {62, 31}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(host.releases, 1);
  EXPECT_EQ(host.moves, 1);
  EXPECT_NEAR(view->Transform().k, 3.0, 1e-9);  // the release's click zoomed once
  EXPECT_FALSE(IsMouseButtonDown(*view));
  Send(host, QEvent::MouseMove, {64, 31}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(host.releases, 1);
  EXPECT_NEAR(view->Transform().k, 3.0, 1e-9);
}

TEST_F(MouseView, KeyboardScrollingMovesTheContentInStepsThatEndTogether) {
  const struct {
    int32_t dx, dy, step;
    double movedX, movedY;
  } cases[] = {
      {12, -8, 4, 12, -8},
      {10, 0, 4, 8, 0},   // whole steps only
      {2, 0, 4, 0, 0},    // less than one step
      {5, 5, 0, 0, 0},    // no step size: nothing
      {INT32_MIN, 0, INT32_MAX, -2147483647.0, 0},  // one whole step, no overflow
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy << " by " << c.step);
    map.view->SetTransform(2.0, 0.0, 100.0);
    KeyMoving(*map.view, c.dx, c.dy, c.step);
    EXPECT_EQ(map.view->Transform().x0, c.movedX);
    EXPECT_EQ(map.view->Transform().y0, 100.0 + c.movedY);
  }
}

TEST_F(MouseView, KeyboardScrollingStopsAtTheExtentOfANarrowMap) {
  SetOptions(*map.view, [](TMapViewParam& p) { p.ClampToExtent = 1; });
  map.view->SetTransform(1.0, 100.0, 50.0);  // the map is 100 pixels wide, flush east
  const int paints = map.host.paints;
  KeyMoving(*map.view, 40, 0, 4);
  EXPECT_EQ(map.view->Transform().x0, 100.0);
  EXPECT_EQ(map.host.paints, paints + 1);  // one step, then the clamp stopped it
}

TEST_F(MouseView, LineByClicksMeasuresAndEndsOnItsLastVertex) {
  SetOptions(*map.view, [](TMapViewParam& p) { p.EventMask = 1; });
  Mode(mouse::kPolylineByClicks);
  const auto lengths = [&] {
    std::vector<float> out;
    for (const RecordedEvent& e : map.recorder.events)
      if (e.code == EV_MEASURE_LENGTH)
        out.push_back(std::bit_cast<float>(static_cast<uint32_t>(e.param)));
    return out;
  };
  Click(map.host, {20, 20});
  EXPECT_EQ(DragState(*map.view), mouse::kClickedLine);
  EXPECT_EQ(Band(*map.view).Pixels().size(), 1u);
  Send(map.host, QEvent::MouseMove, {60, 20}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(DragState(*map.view), mouse::kClickedLine);  // a line goes on without a button
  EXPECT_EQ(lengths(), std::vector<float>{20.0f});
  EXPECT_EQ(Band(*map.view).Pixels().size(), 20u);

  Click(map.host, {20, 20});  // the first point again: the line is abandoned
  EXPECT_EQ(DragState(*map.view), mouse::kIdle);
  EXPECT_EQ(lengths(), (std::vector<float>{20.0f, 0.0f}));
  EXPECT_TRUE(Band(*map.view).Empty());

  // Esc while only the first point exists: the next click starts a new line.
  Click(map.host, {30, 30});
  EscKey(*map.view);
  EXPECT_EQ(DragState(*map.view), mouse::kIdle);
  EXPECT_TRUE(Band(*map.view).Empty());
  Click(map.host, {50, 40});
  EXPECT_EQ(DragState(*map.view), mouse::kClickedLine);
  Send(map.host, QEvent::MouseMove, {50, 80}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(lengths().back(), 20.0f);  // measured from the new anchor
}

TEST_F(MouseView, RightDragDuringALineByClicksPansAndTheLineGoesOn) {
  SetOptions(*map.view, [](TMapViewParam& p) { p.HideSizeFactor = 1.0f; });
  map.view->SetTransform(2.0, 0.0, 100.0);
  Mode(mouse::kPolylineByClicks);
  Click(map.host, {20, 20});
  Send(map.host, QEvent::MouseButtonPress, {100, 50}, Qt::RightButton, Qt::RightButton);
  Send(map.host, QEvent::MouseMove, {140, 50}, Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(map.view->Transform().x0, 40.0);
  // The band runs from the anchor where the pan carried it.
  ASSERT_FALSE(Band(*map.view).Empty());
  EXPECT_EQ(Band(*map.view).Pixels().front().x, 60);
  EXPECT_EQ(Band(*map.view).Pixels().front().y, 20);
  map.recorder.events.clear();
  Send(map.host, QEvent::MouseButtonRelease, {140, 50}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(DragState(*map.view), mouse::kClickedLine);
  EXPECT_EQ(map.CountOf(EV_MAP_DRAWN), 1);  // the uncovered part is rendered
  EXPECT_FALSE(Band(*map.view).Empty());
  Send(map.host, QEvent::MouseMove, {150, 60}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(map.view->Transform().x0, 40.0);
  EXPECT_EQ(DragState(*map.view), mouse::kClickedLine);
}

TEST_F(MouseView, PointerPositionIsKeptInPixelsAndMapUnits) {
  Send(map.host, QEvent::MouseMove, {30, 40}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(LastMousePoint(*map.view).x, 30);
  EXPECT_EQ(LastMousePoint(*map.view).y, 40);
  EXPECT_EQ(LastMouseMap(*map.view).x, 15.0);
  EXPECT_EQ(LastMouseMap(*map.view).y, 30.0);
}

}  // namespace
}  // namespace polvex
