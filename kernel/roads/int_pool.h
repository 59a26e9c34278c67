#pragma once
// TMemInt: many chained lists of 32-bit integers in one growable array.
// A list is named by the index of its first block; a block is three header
// ints (next block or -1, slot count, array index of its next free slot)
// followed by its slots. Blocks are only appended. The pool has one
// iteration cursor, so one list at a time is walked.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernel/roads/owned_block.h"

namespace polvex {

class TMemInt {
 public:
  TMemInt(int32_t capacity, int32_t step);
  TMemInt(const TMemInt&) = delete;
  TMemInt& operator=(const TMemInt&) = delete;

  // A new list of `slotCount` slots (at least 1); ends a walk. -1 when the array cannot grow.
  int32_t NewList(int32_t slotCount);
  // Appends a value. The last block of a list always keeps a free slot: when
  // the value would fill it, a 10-slot block is chained first, and when that
  // fails nothing is stored and the result is 0. 0 also for a broken list.
  int Add(int32_t list, int32_t value);
  // Withdraws the value added last to a list; 0 when the list is empty.
  int DropLast(int32_t list);
  // The first value of a list (-1 when empty) and the next ones (-1 at the
  // end); `list` moves along the chain as the walk crosses blocks.
  int32_t First(int32_t& list);
  int32_t Next(int32_t& list);
  // Asks for a list's first block ahead of its use.
  void Prefetch(int32_t list) const {
    if (list >= 0 && list < used_) __builtin_prefetch(&array_[list]);
  }
  // Makes room for the used part; 0 when the array lives in memory the pool does not own.
  int Grow();

  // Moves the array into caller memory (destination given) or back into
  // memory of its own (null); see the class comment of the graph's scratch
  // file. Returns the array's byte size.
  size_t Serialize(int32_t* destination);
  size_t ByteSize() const { return static_cast<size_t>(capacity_) * sizeof(int32_t); }

  bool Owns() const { return owned_ != nullptr; }
  int32_t Capacity() const { return capacity_; }
  int32_t Used() const { return used_; }
  const int32_t* Data() const { return array_; }

 private:
  bool Reserve(int64_t needed);
  int32_t LastBlock(int32_t list) const;
  int32_t AdvanceCursor(int32_t& list, int32_t slot) const;

  int32_t step_;
  int32_t capacity_ = 0;
  TOwnedBlock<int32_t> owned_;
  int32_t* array_ = nullptr;
  int32_t used_ = 0;
  int32_t nextSlot_ = -1;
  int32_t curSlot_ = -1;
};

}  // namespace polvex
