#pragma once
// A view's event channel to its host: the host's callbacks, or a queue that
// the host drains after a key press posted to the window it named. The view
// sends through it (TMapView::SendEvent); these functions set it up and read it.
#include "kernel/include/polvex.h"

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

class QWidget;

namespace polvex {

class TMapView;

struct TEventChannel {
  struct EventRecord {
    int32_t code;
    int32_t param;
  };
  static_assert(sizeof(EventRecord) == 8);
  PvEventFn simpleCallback = nullptr;
  PvEventFnAdv advCallback = nullptr;
  QPointer<QObject> messageWindow;
  uint8_t messageKey = 0;
  // None once the view is torn down: events are dropped then.
  std::unique_ptr<std::deque<EventRecord>> queue;
  int32_t addEventParam = 0;
};

void SetEventFunction(TMapView& view, PvEventFn callback);
void SetEventFunctionAdv(TMapView& view, PvEventFnAdv callback);
void InitEventMessage(TMapView& view, QObject* window, uint8_t virtualKey);
// Takes the oldest queued event; false when none is queued.
bool GetMessageParam(TMapView& view, int32_t& code, int32_t& param);
int32_t AddEventParam(const TMapView& view);
void SetAddEventParam(TMapView& view, int32_t value);
size_t QueuedEventCount(const TMapView& view);
// The error report: EV_ERROR while ErrorsAsEvents is set, else a message
// box. Texts are Windows-1251. Returns the button pressed (IDOK for an event).
int ShowError(TMapView& view, QWidget* owner, std::string_view text, std::string_view caption,
              unsigned flags);
// EV_MEASURE_LENGTH with the length's bits as a 4-byte float, when the
// host asked for it (EventMask value 1).
void SendLengthEvent(TMapView& view, double length);
// Posts the key press that tells the named window an event is queued.
void PostMessageKey(const TEventChannel& channel);

}  // namespace polvex
