// The view's event channel to its host: callbacks, or a queue that the host
// drains after a key press posted to the window it named.
#include "kernel/view/map_view.h"
#include "kernel/view/virtual_key.h"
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
  if (copyRendering_) return;
  if (code == EV_OBJECT_CREATED) addEventParam_ = EditLayerId();
  auto* handle = reinterpret_cast<PvMapView*>(this);
  if (advCallback_) {
    advCallback_(handle, code, param);
    return;
  }
  if (simpleCallback_) {
    simpleCallback_(handle, code);
    return;
  }
  // A torn-down view has no queue: the event is dropped.
  if (!messageWindow_ || !queue_) return;
  if (queue_->size() > kQueueLimit) queue_->clear();
  // A text's address means nothing once the call returns, so queued errors carry 0;
  // the queue's records are 32-bit, so a wider value is held at the int range.
  const int32_t queued = code == EV_ERROR ? 0 : platform::ClampToInt(param);
  queue_->push_back({code, queued});
  PostMessageKey();
}

void TMapView::SendLengthEvent(double length) {
  if (!(options_.EventMask & 1)) return;
  const auto bits = std::bit_cast<uint32_t>(static_cast<float>(length));
  SendEvent(EV_MEASURE_LENGTH, static_cast<intptr_t>(static_cast<int32_t>(bits)));
}

void TMapView::PostMessageKey() {
  // Posted to the named window only: no focus moves, nothing reaches other programs.
  auto* event = new QKeyEvent(QEvent::KeyPress, QtKeyOfVirtualKey(messageKey_), Qt::NoModifier,
                              /*nativeScanCode=*/0, /*nativeVirtualKey=*/messageKey_,
                              /*nativeModifiers=*/0);
  QCoreApplication::postEvent(messageWindow_, event);
}

void TMapView::InitEventMessage(QObject* window, uint8_t virtualKey) {
  messageWindow_ = window;
  messageKey_ = virtualKey;
}

bool TMapView::GetMessageParam(int32_t& code, int32_t& param) {
  if (!queue_ || queue_->empty()) return false;
  code = queue_->front().code;
  param = queue_->front().param;
  queue_->pop_front();
  return true;
}

int TMapView::ShowError(QWidget* owner, std::string_view text, std::string_view caption,
                        unsigned flags) {
  if (options_.ErrorsAsEvents) {
    const std::string terminated(text);
    SendEvent(EV_ERROR, reinterpret_cast<intptr_t>(terminated.c_str()));
    return platform::IDOK;
  }
  return platform::ShowMessageBox(platform::FromCp1251(caption), platform::FromCp1251(text), flags,
                                  owner);
}

}  // namespace polvex
