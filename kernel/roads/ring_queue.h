#pragma once
// TQueueMy: a fixed-capacity first-in first-out ring of integers.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernel/roads/owned_block.h"

namespace polvex {

class TQueueMy {
 public:
  explicit TQueueMy(int32_t capacity);
  TQueueMy(const TQueueMy&) = delete;
  TQueueMy& operator=(const TQueueMy&) = delete;

  void Clear() {
    read_ = -1;
    write_ = 0;
  }
  bool IsEmpty() const { return read_ == -1; }
  bool IsFull() const { return write_ == read_; }
  // 0 when full (nothing stored), else 1.
  int Push(int32_t value) {
    if (IsFull()) return 0;
    if (IsEmpty()) read_ = write_;
    buffer_[write_] = value;
    write_ = write_ + 1 == capacity_ ? 0 : write_ + 1;
    return 1;
  }
  // The oldest value, -1 when empty.
  int32_t Pop() {
    if (IsEmpty()) return -1;
    const int32_t value = buffer_[read_];
    read_ = read_ + 1 == capacity_ ? 0 : read_ + 1;
    if (read_ == write_) read_ = -1;
    return value;
  }

  // Moves the buffer into caller memory (destination) or back (null); byte size.
  size_t Serialize(int32_t* destination);
  size_t ByteSize() const { return static_cast<size_t>(capacity_) * sizeof(int32_t); }
  bool Owns() const { return owned_ != nullptr; }
  const int32_t* Data() const { return buffer_; }

 private:
  int32_t read_ = -1;
  int32_t write_ = 0;
  int32_t capacity_;
  TOwnedBlock<int32_t> owned_;
  int32_t* buffer_;
};

}  // namespace polvex
