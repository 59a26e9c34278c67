// The view's event channel to its host: sending, setting up and draining.
#include "kernel/view/map_view/event_channel.h"

#include "kernel/view/map_view.h"
#include "kernel/view/map_view/virtual_key.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <bit>
#include <string>

namespace polvex {

namespace {
// Past this many queued records the queue is emptied before the next one.
constexpr size_t kQueueLimit = 512;
}  // namespace

void TMapView::SendEvent(int32_t code, intptr_t param) {
  if (copy_.rendering) return;
  TEventChannel& ch = events_;
  if (code == EV_OBJECT_CREATED) ch.addEventParam = EditLayerId();
  auto* handle = reinterpret_cast<PvMapView*>(this);
  if (ch.advCallback) {
    ch.advCallback(handle, code, param);
    return;
  }
  if (ch.simpleCallback) {
    ch.simpleCallback(handle, code);
    return;
  }
  // A torn-down view has no queue: the event is dropped.
  if (!ch.messageWindow || !ch.queue) return;
  if (ch.queue->size() > kQueueLimit) ch.queue->clear();
  // A text's address means nothing once the call returns, so queued errors carry 0;
  // the queue's records are 32-bit, so a wider value is held at the int range.
  const int32_t queued = code == EV_ERROR ? 0 : platform::ClampToInt(param);
  ch.queue->push_back({code, queued});
  PostMessageKey(ch);
}

void SendLengthEvent(TMapView& view, double length) {
  if (!(view.Options().EventMask & 1)) return;
  const auto bits = std::bit_cast<uint32_t>(static_cast<float>(length));
  view.SendEvent(EV_MEASURE_LENGTH, static_cast<intptr_t>(static_cast<int32_t>(bits)));
}

void PostMessageKey(const TEventChannel& ch) {
  // Posted to the named window only: no focus moves, nothing reaches other programs.
  auto* event = new QKeyEvent(QEvent::KeyPress, QtKeyOfVirtualKey(ch.messageKey), Qt::NoModifier,
                              /*nativeScanCode=*/0, /*nativeVirtualKey=*/ch.messageKey,
                              /*nativeModifiers=*/0);
  QCoreApplication::postEvent(ch.messageWindow, event);
}

void SetEventFunction(TMapView& view, PvEventFn callback) {
  view.Events().simpleCallback = callback;
}

void SetEventFunctionAdv(TMapView& view, PvEventFnAdv callback) {
  view.Events().advCallback = callback;
}

int32_t AddEventParam(const TMapView& view) { return view.Events().addEventParam; }

void SetAddEventParam(TMapView& view, int32_t value) { view.Events().addEventParam = value; }

size_t QueuedEventCount(const TMapView& view) {
  const TEventChannel& ch = view.Events();
  return ch.queue ? ch.queue->size() : 0;
}

void InitEventMessage(TMapView& view, QObject* window, uint8_t virtualKey) {
  TEventChannel& ch = view.Events();
  ch.messageWindow = window;
  ch.messageKey = virtualKey;
}

bool GetMessageParam(TMapView& view, int32_t& code, int32_t& param) {
  TEventChannel& ch = view.Events();
  if (!ch.queue || ch.queue->empty()) return false;
  code = ch.queue->front().code;
  param = ch.queue->front().param;
  ch.queue->pop_front();
  return true;
}

int ShowError(TMapView& view, QWidget* owner, std::string_view text, std::string_view caption,
              unsigned flags) {
  if (view.Options().ErrorsAsEvents) {
    const std::string terminated(text);
    view.SendEvent(EV_ERROR, reinterpret_cast<intptr_t>(terminated.c_str()));
    return platform::IDOK;
  }
  return platform::ShowMessageBox(platform::FromCp1251(caption), platform::FromCp1251(text), flags,
                                  owner);
}

}  // namespace polvex
