/*
 * Tests how a map view hands out its events. Events go to the extended or the simple callback, or
 * to a queue that posts one key press per event to a named window and is read back with
 * GetMessageParam, or nowhere at all. The fixture's recorder registers itself when it is
 * constructed, so the static callbacks append to its list. Further cases cover the float encoding
 * of a length, the additional parameter, queue overflow, and errors that become either events or
 * message boxes logged through PV_MESSAGES.
 */
#include "kernel/view/map_view.h"
#include "kernel/model/layer/view_services.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel_view/event_recorder.h"
#include "platform/cp1251.h"
#include "platform/scoped_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>

namespace {

using polvex::TMapView;

// Callbacks receive the view itself, reinterpreted, as their handle, so records can be compared
// with this.
PvMapView* Handle(TMapView* view) { return reinterpret_cast<PvMapView*>(view); }

// A window that counts the key presses it receives.
class KeyCountingWidget : public QWidget {
 public:
  int presses = 0;
  quint32 lastNativeKey = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    ++presses;
    lastNativeKey = event->nativeVirtualKey();
  }
};

class EventChannel : public ::testing::Test {
 protected:
  std::unique_ptr<TMapView> view_ = TMapView::CreateOnWidget(nullptr, nullptr, false);
  // Declared after the view, so it is destroyed first and clears its current pointer; anything the
  // view sends while it is torn down is then dropped by the static callbacks.
  EventRecorder recorder_;
};

TEST_F(EventChannel, ExtendedCallbackWinsOverSimpleUntilCleared) {
  SetEventFunction(*view_, &EventRecorder::Simple);
  SetEventFunctionAdv(*view_, &EventRecorder::Extended);
  view_->SendEvent(EV_SCALE_CHANGED, 1500000);
  ASSERT_EQ(recorder_.events.size(), 1u);
  EXPECT_TRUE(recorder_.events[0].extended);
  EXPECT_EQ(recorder_.events[0].view, Handle(view_.get()));
  EXPECT_EQ(recorder_.events[0].param, 1500000);

  // With the extended callback cleared the simple one takes over, recording param 0 and extended
  // false.
  SetEventFunctionAdv(*view_, nullptr);
  view_->SendEvent(EV_SELECTION_CHANGED, 0);
  ASSERT_EQ(recorder_.events.size(), 2u);
  EXPECT_FALSE(recorder_.events[1].extended);
  EXPECT_EQ(recorder_.events[1].code, EV_SELECTION_CHANGED);
}

TEST_F(EventChannel, WithoutCallbackOrWindowEventsVanish) {
  view_->SendEvent(EV_MAP_DRAWN, 0);
  int32_t code = -1, param = -1;
  // No window was named, so nothing was queued and code keeps its -1.
  EXPECT_FALSE(GetMessageParam(*view_, code, param));
  EXPECT_EQ(code, -1);
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(EventChannel, MeasuredLengthTravelsAsFloatBitsWhenAskedFor) {
  SetEventFunctionAdv(*view_, &EventRecorder::Extended);
  SendLengthEvent(*view_, 2.5);
  ASSERT_EQ(recorder_.events.size(), 1u);
  EXPECT_EQ(recorder_.events[0].code, EV_MEASURE_LENGTH);
  // 0x40200000 is the IEEE single-precision bit pattern of 2.5, carried in the integer parameter.
  EXPECT_EQ(recorder_.events[0].param, 0x40200000);

  TMapViewParam p;
  GetMapViewParam(*view_, p);
  // The default mask is 15; clearing its lowest bit stops the length event, so the count stays at
  // 1.
  p.EventMask = 14;
  SetMapViewParam(*view_, p);
  SendLengthEvent(*view_, 2.5);
  EXPECT_EQ(recorder_.events.size(), 1u);
}

TEST_F(EventChannel, ObjectCreatedSetsTheAdditionalParameterToTheEditLayer) {
  SetAddEventParam(*view_, 42);
  // EV_OBJECT_CREATED overwrites the 42 with the edit layer's index, and this view has none;
  // EV_OBJECT_CHANGED leaves the 5 set just before it.
  view_->SendEvent(EV_OBJECT_CREATED, 7);
  EXPECT_EQ(AddEventParam(*view_), -1);  // no edit layer
  polvex::SetViewAddEventParam(view_.get(), 5);
  view_->SendEvent(EV_OBJECT_CHANGED, 7);
  EXPECT_EQ(AddEventParam(*view_), 5);
}

TEST_F(EventChannel, QueueOverflowEmptiesItBeforeTheNextRecord) {
  KeyCountingWidget window;
  QWidget other;
  InitEventMessage(*view_, &window, 'M');
  for (int i = 0; i < 513; ++i) view_->SendEvent(EV_OBJECT_CHANGED, i);
  EXPECT_EQ(QueuedEventCount(*view_), 513u);
  // After 513 records the queue is emptied before this one is added, so only EV_SCALE_CHANGED can
  // be read back, though every event still posted its key press.
  view_->SendEvent(EV_SCALE_CHANGED, 777);
  EXPECT_EQ(QueuedEventCount(*view_), 1u);

  QApplication::processEvents();
  EXPECT_EQ(window.presses, 514);  // one key press per event, to the named window only
  EXPECT_EQ(window.lastNativeKey, quint32('M'));
  // The presses reach the window without moving the focus to it.
  EXPECT_EQ(QApplication::focusWidget(), nullptr);

  int32_t code = 0, param = 0;
  ASSERT_TRUE(GetMessageParam(*view_, code, param));
  EXPECT_EQ(code, EV_SCALE_CHANGED);
  EXPECT_EQ(param, 777);
  EXPECT_FALSE(GetMessageParam(*view_, code, param));
}

TEST_F(EventChannel, QueueKeepsOrderAndQueuedErrorsCarryNoAddress) {
  KeyCountingWidget window;
  InitEventMessage(*view_, &window, 0x70);
  TMapViewParam p;
  GetMapViewParam(*view_, p);
  p.ErrorsAsEvents = 1;
  SetMapViewParam(*view_, p);
  view_->SendEvent(EV_CURRENT_LAYER_CHANGED, 3);
  // With ErrorsAsEvents set and a window named, the error is queued behind the earlier event with
  // parameter 0, not the text's address.
  ShowError(*view_, nullptr, "x", "Error", 0);
  int32_t code = 0, param = 0;
  ASSERT_TRUE(GetMessageParam(*view_, code, param));
  EXPECT_EQ(code, EV_CURRENT_LAYER_CHANGED);
  EXPECT_EQ(param, 3);
  ASSERT_TRUE(GetMessageParam(*view_, code, param));
  EXPECT_EQ(code, EV_ERROR);
  EXPECT_EQ(param, 0);
  QApplication::processEvents();
  EXPECT_EQ(window.presses, 2);
}

TEST_F(EventChannel, ErrorsBecomeEventsOrMessageBoxes) {
  QTemporaryDir dir;
  const QString log = dir.filePath("boxes.log");
  ScopedEnv messages("PV_MESSAGES", log.toUtf8().constData());
  SetEventFunctionAdv(*view_, &EventRecorder::Extended);
  const std::string text = platform::Utf8ToCp1251("Не найден файл a.tab");

  // Under the default parameters the error becomes a message box, written to the log as "caption |
  // text", and no event is sent.
  EXPECT_EQ(ShowError(*view_, nullptr, text, "Error", 0), 1);
  EXPECT_TRUE(recorder_.events.empty());

  TMapViewParam p;
  GetMapViewParam(*view_, p);
  p.ErrorsAsEvents = -1;  // stored as its absolute value
  SetMapViewParam(*view_, p);
  EXPECT_EQ(polvex::ShowViewError(view_.get(), text, "Error", 0), 1);
  ASSERT_EQ(recorder_.events.size(), 1u);
  EXPECT_EQ(recorder_.events[0].code, EV_ERROR);
  // The extended callback reads the CP1251 bytes as given; the log below holds the same text in
  // UTF-8.
  EXPECT_EQ(recorder_.events[0].error, text);

  // With no view the error goes to the message box, giving the log's second line.
  polvex::ShowViewError(nullptr, "no view", "Error", 0);
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()),
            QString("Error | Не найден файл a.tab\nError | no view\n"));
}

TEST(ViewServices, NullViewIsSafe) {
  EventRecorder recorder;
  polvex::SendViewEvent(nullptr, EV_MAP_DRAWN, 0);
  polvex::SetViewAddEventParam(nullptr, 3);
  // Each service returns at once on a null view: nothing is recorded and the mask reads 0, against
  // 15 for a new view.
  EXPECT_EQ(polvex::ViewEventMask(nullptr), 0);
  auto view = TMapView::CreateOnWidget(nullptr, nullptr, false);
  EXPECT_EQ(polvex::ViewEventMask(view.get()), 15);
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
