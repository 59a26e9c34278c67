#include "kernel/roads/ring_queue.h"

#include "kernel/roads/owned_block.h"

#include <algorithm>
#include <cstring>

namespace polvex {

TQueueMy::TQueueMy(int32_t capacity)
    : capacity_(std::max<int32_t>(capacity, 1)),
      owned_(std::make_unique<int32_t[]>(static_cast<size_t>(capacity_))),
      buffer_(owned_.get()) {}

int TQueueMy::Push(int32_t value) {
  if (IsFull()) return 0;
  if (IsEmpty()) read_ = write_;
  buffer_[write_] = value;
  write_ = write_ + 1 == capacity_ ? 0 : write_ + 1;
  return 1;
}

int32_t TQueueMy::Pop() {
  if (IsEmpty()) return -1;
  const int32_t value = buffer_[read_];
  read_ = read_ + 1 == capacity_ ? 0 : read_ + 1;
  if (read_ == write_) read_ = -1;
  return value;
}

size_t TQueueMy::Serialize(int32_t* destination) {
  return MoveBlock(owned_, buffer_, static_cast<size_t>(capacity_), destination);
}

}  // namespace polvex
