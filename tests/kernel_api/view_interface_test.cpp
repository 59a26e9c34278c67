// The view's life cycle and event channel as a host reaches them through the library.
#include "polvex.h"
#include "support/host_objects.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstring>
#include <string>
#include <vector>

namespace {

using pv::test::AsPicture;

// One event as the callback received it; text is filled only for EV_ERROR, whose param carries a C
// string.
struct Delivered {
  int32_t code;
  intptr_t param;
  std::string text;
};
// Collect gets no context argument, so it reaches the running test's vector through this pointer,
// which the fixture sets in its constructor and clears in its destructor; events arriving while it
// is null are dropped.
std::vector<Delivered>* delivered = nullptr;

void Collect(PvMapView*, int32_t code, intptr_t param) {
  if (delivered)
    delivered->push_back(
        {code, param, code == EV_ERROR ? std::string(reinterpret_cast<const char*>(param)) : ""});
}

// Counts the presses and keys that actually reach the widget, showing whether the kernel let them
// through.
class HostWidget : public QWidget {
 public:
  int presses = 0, keys = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

void Press(QWidget& widget) {
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)),
                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers synchronously, so the widget's counters are current as soon as Press
  // returns.
  QApplication::sendEvent(&widget, &e);
}

class ViewInterface : public ::testing::Test {
 protected:
  ViewInterface() { delivered = &events_; }
  ~ViewInterface() override { delivered = nullptr; }
  std::vector<Delivered> events_;
};

TEST_F(ViewInterface, SecondDeInitDeliversTheErrorTextThroughTheCallback) {
  HostWidget host;
  PvMapView* view = CreateMapViewAdv(&host, nullptr);
  ASSERT_NE(view, nullptr);
  TMapViewParam p;
  GetMapViewParam(view, &p);
  // With ErrorsAsEvents set, a refused call reports its error to the event function as EV_ERROR
  // instead of staying silent.
  p.ErrorsAsEvents = 1;
  SetMapViewParam(view, &p);
  SetEventFunctionAdv(view, &Collect);
  EXPECT_EQ(DeInit(view), 1);
  // The second DeInit on the same view is refused, and that refusal is the single event collected.
  EXPECT_EQ(DeInit(view), 0);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].code, EV_ERROR);
  EXPECT_EQ(events_[0].text,
            "\xcf\xee\xe2\xf2\xee\xf0\xed\xe0\xff \xe4\xe5\xe8\xed\xe8\xf6\xe8\xe0\xeb\xe8\xe7\xe0"
            "\xf6\xe8\xff");
  MapFree(view);
  // A freed handle is unknown: refused without a report.
  EXPECT_EQ(DeInit(view), 0);
  EXPECT_EQ(events_.size(), 1u);
}

TEST_F(ViewInterface, MapFreeWithoutDeInitLeavesNoFilterOnTheHost) {
  HostWidget host;
  PvMapView* view = CreateMapView(&host);
  Press(host);
  // While the view exists, a press never reaches the host. After MapFree the next press does, and
  // mouse tracking is found off.
  EXPECT_EQ(host.presses, 0);  // the kernel stops a press on a view without a map
  MapFree(view);
  Press(host);
  EXPECT_EQ(host.presses, 1);
  EXPECT_FALSE(host.hasMouseTracking());
}

TEST_F(ViewInterface, QueueIsDrainedAfterTheKeyPostedToTheNamedWidget) {
  HostWidget window;
  QImage image(100, 80, QImage::Format_RGB32);
  PvMapView* view = CreateMapViewByCanvas(AsPicture(&image));
  SetClientRect(view, 0, 0, 100, 80);
  // The kernel is to post a key to this widget for each queued message.
  InitEventMessage(view, &window, 'E');
  TMapViewParam p;
  GetMapViewParam(view, &p);
  p.Scale = 3;  // impossible without a map: refused, and the scale reported again
  SetMapViewParam(view, &p);
  // Posted keys are delivered only when the event loop runs; two keys arrive, one for each message
  // queued.
  QApplication::processEvents();
  EXPECT_EQ(window.keys, 2);
  int32_t code = -1, param = -1;
  // GetMessageParam takes messages off in queue order and returns 0 once the queue is empty.
  ASSERT_EQ(GetMessageParam(view, &code, &param), 1);
  EXPECT_EQ(code, EV_SCALE_UNCHANGED);
  ASSERT_EQ(GetMessageParam(view, &code, &param), 1);
  EXPECT_EQ(code, EV_SCALE_CHANGED);
  EXPECT_EQ(param, 1000000);
  EXPECT_EQ(GetMessageParam(view, &code, &param), 0);
  MapFree(view);
}

TEST_F(ViewInterface, UnknownHandlesAndNullOutputsGetTheFailureValues) {
  int notAView = 0;
  // Both a null handle and the address of an unregistered int must be refused.
  for (PvMapView* bad : {static_cast<PvMapView*>(nullptr), reinterpret_cast<PvMapView*>(&notAView)}) {
    // Both fields hold a known address, so the check on method.code can show that the getter left
    // the structure alone.
    PvMethod method{&notAView, &notAView};
    TMapViewParam p;
    // The 0x5A fill lets the check on p.Mode detect any write by GetMapViewParam.
    std::memset(&p, 0x5A, sizeof p);
    int32_t code = 9, param = 9;
    EXPECT_EQ(MapInit(bad), 0);
    EXPECT_EQ(DeInit(bad), 0);
    EXPECT_EQ(ChangeMode(bad, 1), 0);
    EXPECT_EQ(SetBGColor(bad, 0xFF), 0u);
    EXPECT_EQ(GetAddEventParam(bad), 0);
    EXPECT_EQ(GetMessageParam(bad, &code, &param), 0);
    EXPECT_EQ(GetMouseDownHandler(&method, bad), nullptr);
    EXPECT_EQ(method.code, &notAView);
    GetMapViewParam(bad, &p);
    EXPECT_EQ(p.Mode, 0x5A5A5A5A);
    SetMapViewParam(bad, &p);
    SetClientRect(bad, 0, 0, 1, 1);
    SetEventFunction(bad, nullptr);
    InitEventMessage(bad, nullptr, 0);
    MapFree(bad);
    // notAView still being 0 shows that no call wrote through the bogus handle.
    EXPECT_EQ(notAView, 0);
  }

  QImage image(8, 8, QImage::Format_RGB32);
  PvMapView* view = CreateMapViewByCanvas(AsPicture(&image));
  int32_t code = 0;
  // Null output pointers on a real view give the failure values instead of being written through.
  EXPECT_EQ(GetMessageParam(view, &code, nullptr), 0);
  EXPECT_EQ(GetMouseUpHandler(nullptr, view), nullptr);
  GetMapViewParam(view, nullptr);
  SetMapViewParam(view, nullptr);
  MapFree(view);
}

TEST_F(ViewInterface, HandlersOfAHostlessViewAreCalledByTheHost) {
  QImage image(100, 80, QImage::Format_RGB32);
  image.fill(Qt::black);
  // A view on a bare image has no host widget; the host obtains the handlers as code and data
  // pairs and calls them itself.
  PvMapView* view = CreateMapViewByWindow(&image);
  SetClientRect(view, 0, 0, 100, 80);
  PvMethod down, move, up, wheel, paint;
  ASSERT_EQ(GetMouseDownHandler(&down, view), &down);
  ASSERT_EQ(GetMouseMoveHandler(&move, view), &move);
  ASSERT_EQ(GetMouseUpHandler(&up, view), &up);
  ASSERT_EQ(GetMouseWheelHandler(&wheel, view), &wheel);
  ASSERT_EQ(GetOnPaintHandler(&paint, view), &paint);
  // Each handler's data is the view, which the host passes back as the first argument.
  for (const PvMethod* m : {&down, &move, &up, &wheel, &paint})
    EXPECT_EQ(m->data, static_cast<void*>(view));
  // A press at (10, 10), a move and a release at (12, 12), then a paint, all called the way a host
  // would; the view parameters are read back afterwards.
  reinterpret_cast<PvMouseButtonFn>(down.code)(down.data, nullptr, 0, 8, 10, 10);
  reinterpret_cast<PvMouseMoveFn>(move.code)(move.data, nullptr, 8, 12, 12);
  reinterpret_cast<PvMouseButtonFn>(up.code)(up.data, nullptr, 0, 0, 12, 12);
  reinterpret_cast<PvPaintFn>(paint.code)(paint.data, nullptr);
  TMapViewParam p;
  GetMapViewParam(view, &p);
  EXPECT_EQ(p.CenterX, 50.0);
  EXPECT_EQ(p.CenterY, -40.0);
  EXPECT_EQ(SetBGColor(view, 0x123456), 0u);  // the image's pixel (0, 0), black
  // SetBGColor returns the previous background, so the second call gives back the colour set by
  // the first.
  EXPECT_EQ(SetBGColor(view, 0x654321), 0x123456u);
  DeInit(view);
  MapFree(view);
}

}  // namespace
