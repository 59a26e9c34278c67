/*
 * Serializes takes and appends under one mutex and rotates stale requests. A stale head is handed
 * out and also moved to the back, and the first one sent round gets a serial that becomes the
 * mark. When a stale head carries the mark's serial, it is removed, the new head becomes the next
 * mark and the take reports that a round has ended.
 */
#include "webmap/tiles/download_queue.h"

#include <utility>

namespace pv {

void TDownloadQueue::ClearLocked() {
  items_.clear();
  mark_ = 0;
}

void TDownloadQueue::ResetRotationLocked() { mark_ = 0; }

std::uint64_t TDownloadQueue::NumberOf(TQueueElement& element) {
  // Serials are assigned lazily, only to elements that become marks; 0 means no serial.
  if (element.serial == 0) element.serial = ++nextSerial_;
  return element.serial;
}

TDownloadQueue::TTaken TDownloadQueue::Take(TQueueElement& out) {
  const std::lock_guard guard(lock_);
  TTaken result;
  if (items_.empty()) return result;
  result.taken = true;
  out = items_.front();
  if (!out.stale) {
    items_.pop_front();
  } else if (mark_ != 0 && items_.front().serial == mark_) {
    items_.pop_front();
    mark_ = items_.empty() ? 0 : NumberOf(items_.front());
    result.roundEnded = true;
  } else {
    if (mark_ == 0) mark_ = NumberOf(items_.front());
    items_.push_back(std::move(items_.front()));
    items_.pop_front();
  }
  result.left = items_.size();
  return result;
}

void TDownloadQueue::Append(TQueueElement element) {
  // A fresh copy starts without a serial, so it cannot match an old mark.
  element.serial = 0;
  const std::lock_guard guard(lock_);
  items_.push_back(std::move(element));
}

void TDownloadQueue::Clear() {
  const std::lock_guard guard(lock_);
  ClearLocked();
}

void TDownloadQueue::ResetRotation() {
  const std::lock_guard guard(lock_);
  ResetRotationLocked();
}

std::size_t TDownloadQueue::Size() const {
  const std::lock_guard guard(lock_);
  return items_.size();
}

}  // namespace pv
