/*
 * Tests which host-widget events a map view bound with CreateOnWidget consumes and which it passes
 * on to the CountingHost, counted by the host itself. They also cover how DeInit, dropping the
 * view or destroying the host undo the binding, which control receives wheel events, and the
 * handler records that call the kernel directly. Counts lets a test compare all four host counters
 * against one literal with the defaulted ==. SetMouseEnabled changes one parameter on a live view.
 */
#include "kernel/view/map_view/handler_records.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel_view/counting_host.h"

#include <gtest/gtest.h>

namespace {

using polvex::TMapView;

struct Counts {
  int presses, moves, releases, paints;
  bool operator==(const Counts&) const = default;
};

Counts CountsOf(const CountingHost& h) { return {h.presses, h.moves, h.releases, h.paints}; }

// Reads the whole parameter set first and writes it back, so only MouseEnabled changes and every
// other parameter keeps its current value.
void SetMouseEnabled(TMapView& view, int32_t enabled) {
  TMapViewParam p;
  GetMapViewParam(view, p);
  p.MouseEnabled = enabled;
  SetMapViewParam(view, p);
}

TEST(HostBinding, KernelHandlingOffChainsEveryMouseEventToTheHost) {
  CountingHost host;
  host.resize(300, 200);
  auto view = TMapView::CreateOnWidget(&host, nullptr, false);
  // With kernel mouse handling off, the view claims nothing, so each of press, move, release and
  // paint reaches the host once.
  SetMouseEnabled(*view, 0);
  host.ClickAndDrag();
  host.Paint();
  EXPECT_EQ(CountsOf(host), (Counts{1, 1, 1, 1}));
}

TEST(HostBinding, WithoutExtentPressAndMoveStopButReleaseAndPaintReachTheHost) {
  CountingHost host;
  host.resize(300, 200);
  auto view = TMapView::CreateOnWidget(&host, nullptr, false);
  // The view has no layers and so no extent, which is the case this test covers.
  host.ClickAndDrag();
  host.Paint();
  EXPECT_EQ(CountsOf(host), (Counts{0, 0, 1, 1}));

  // A double click is a press to the kernel: stopped as well.
  host.DoubleClick({5, 5});
  EXPECT_EQ(host.doubleClicks, 0);
  // A release the view never saw a press for is not passed on.
  host.Release({5, 5});
  host.Release({5, 5});
  EXPECT_EQ(host.releases, 2);
}

TEST(HostBinding, DeInitGivesTheHostItsEventsAndMouseTrackingBack) {
  // Runs once with tracking off and once with it on, so DeInit must restore the host's own earlier
  // setting rather than a fixed value.
  for (const bool trackedBefore : {false, true}) {
    CountingHost host;
    host.setMouseTracking(trackedBefore);
    auto view = TMapView::CreateOnWidget(&host, nullptr, false);
    // Binding turns mouse tracking on whatever the host had before.
    EXPECT_TRUE(host.hasMouseTracking());
    ASSERT_TRUE(view->DeInit());
    EXPECT_EQ(host.hasMouseTracking(), trackedBefore);
    host.ClickAndDrag();
    host.DoubleClick({5, 5});
    host.Paint();
    EXPECT_EQ(CountsOf(host), (Counts{1, 1, 1, 1}));
    EXPECT_EQ(host.doubleClicks, 1);
  }
}

TEST(HostBinding, DroppingAViewWithoutDeInitLeavesNoFilter) {
  CountingHost host;
  auto view = TMapView::CreateOnWidget(&host, nullptr, false);
  view.reset();
  host.ClickAndDrag();
  // Paints stay 0 only because this test never paints; the three mouse events reaching the host
  // show that the view's filter went with it.
  EXPECT_EQ(CountsOf(host), (Counts{1, 1, 1, 0}));
  EXPECT_FALSE(host.hasMouseTracking());
}

TEST(HostBinding, HostDestroyedBeforeTheViewIsForgotten) {
  auto host = std::make_unique<CountingHost>();
  auto view = TMapView::CreateOnWidget(host.get(), nullptr, false);
  host.reset();
  // Once the host is gone, the view reports a zero surface, and DeInit still succeeds instead of
  // touching the destroyed widget.
  EXPECT_EQ(view->SurfaceSize(), (polvex::PvSize{0, 0}));
  EXPECT_TRUE(view->DeInit());
}

TEST(HostBinding, WheelControlIsTheGivenOneOrTheOutermostAncestor) {
  QWidget window;
  QWidget frame(&window);
  CountingHost host(&frame);
  QWidget given;
  struct Case {
    QWidget* wheel;
    bool given;
    QWidget* expected;
  } const cases[] = {{nullptr, false, &window}, {&given, true, &given}, {nullptr, true, nullptr}};
  for (const Case& c : cases) {
    auto view = TMapView::CreateOnWidget(&host, c.wheel, c.given);
    EXPECT_EQ(view->WheelWidget(), c.expected);
  }
  CountingHost parentless;
  // A host with no parent has no ancestor, so no wheel control is chosen.
  EXPECT_EQ(TMapView::CreateOnWidget(&parentless, nullptr, false)->WheelWidget(), nullptr);
}

TEST(HostBinding, WheelOverTheMapIsTakenOtherwiseTheWheelControlGetsIt) {
  CountingHost window;
  window.setGeometry(100, 100, 400, 300);
  CountingHost host(&window);
  host.setGeometry(50, 50, 200, 100);
  window.show();
  auto view = TMapView::CreateOnWidget(&host, &window, true);

  // Window point (100, 80) falls inside the host's rectangle, which spans x 50–250 and y 50–150,
  // so the view takes the wheel. Point (10, 10) falls outside it and goes on to the window.
  SendWheel(&window, window.mapToGlobal(QPoint(100, 80)));  // over the map
  EXPECT_EQ(window.wheels, 0);
  SendWheel(&window, window.mapToGlobal(QPoint(10, 10)));   // beside it
  EXPECT_EQ(window.wheels, 1);

  SetMouseEnabled(*view, 0);
  SendWheel(&window, window.mapToGlobal(QPoint(100, 80)));
  EXPECT_EQ(window.wheels, 2);

  view->DeInit();
  // After DeInit, re-enabling the mouse does not bring the wheel filter back.
  SetMouseEnabled(*view, 1);
  SendWheel(&window, window.mapToGlobal(QPoint(100, 80)));
  EXPECT_EQ(window.wheels, 3);
}

TEST(HostBinding, HandlerRecordsCallTheKernelWithTheViewAsData) {
  QImage surface(64, 64, QImage::Format_RGB32);
  auto view = TMapView::CreateOnImage(&surface, false);
  // Each handler record pairs a kernel function with the view as its data pointer, so the caller
  // invokes code(data, ...) with no view of its own.
  const PvMethod down = MouseDownHandler(*view);
  const PvMethod up = MouseUpHandler(*view);
  const PvMethod paint = PaintHandler(*view);
  EXPECT_EQ(down.data, view.get());
  EXPECT_NE(down.code, up.code);
  reinterpret_cast<PvMouseButtonFn>(down.code)(down.data, nullptr, 0, 8, 3, 4);
  reinterpret_cast<PvMouseButtonFn>(up.code)(up.data, nullptr, 0, 0, 3, 4);
  reinterpret_cast<PvPaintFn>(paint.code)(paint.data, nullptr);
  const PvMethod wheel = MouseWheelHandler(*view);
  const PvPoint at{3, 4};
  uint8_t handled = 7;
  // The host-control argument is null, as it is in the button and paint calls above.
  reinterpret_cast<PvMouseWheelFn>(wheel.code)(wheel.data, nullptr, 0, 120, &at, &handled);
  EXPECT_EQ(handled, 7);  // a view without a host control leaves the flag as it was
}

}  // namespace
