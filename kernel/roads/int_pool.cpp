/*
 * Grows the pool's array, appends blocks for new lists and for chained overflow, and walks a list
 * through its blocks with the pool's one cursor. NewList and Add may grow the array, so a pointer
 * into it taken before either can go stale, while indices stay valid.
 */
#include "kernel/roads/int_pool.h"

#include "kernel/roads/owned_block.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace polvex {

namespace {

constexpr int32_t kHeader = 3;
constexpr int32_t kChainedSlots = 10;

}  // namespace

TMemInt::TMemInt(int32_t capacity, int32_t step)
    : step_(std::max<int32_t>(step, 1)),
      capacity_(std::max<int32_t>(capacity, 0)),
      owned_(NewZeroedBlock<int32_t>(static_cast<size_t>(capacity_))),
      array_(owned_.get()) {}

// Grows in whole steps: capacity 1000, step 1000 and 2500 needed give 3000. Only the used part is
// copied, and the rest of the new block stays zero.
bool TMemInt::Reserve(int64_t needed) {
  if (needed <= capacity_) return true;
  if (!Owns() || needed > std::numeric_limits<int32_t>::max()) return false;
  int64_t grown = capacity_;
  while (grown < needed) grown += step_;
  grown = std::min<int64_t>(grown, std::numeric_limits<int32_t>::max());
  auto bigger = NewZeroedBlock<int32_t>(static_cast<size_t>(grown));
  std::memcpy(bigger.get(), array_, static_cast<size_t>(used_) * sizeof(int32_t));
  owned_ = std::move(bigger);
  array_ = owned_.get();
  capacity_ = static_cast<int32_t>(grown);
  return true;
}

int TMemInt::Grow() { return Reserve(static_cast<int64_t>(used_) + 1) ? 1 : 0; }

int32_t TMemInt::NewList(int32_t slotCount) {
  nextSlot_ = curSlot_ = -1;
  slotCount = std::max<int32_t>(slotCount, 1);
  // Summed in 64 bits, so a pool near the int32 limit is refused rather than wrapped.
  const int64_t end = static_cast<int64_t>(used_) + kHeader + slotCount;
  if (!Reserve(end)) return -1;
  const int32_t block = used_;
  // Empty pool, four slots: the header sits at 0 to 2, the free-slot index starts at 3, the slots
  // are 3 to 6 and used becomes 7.
  array_[block] = -1;
  array_[block + 1] = slotCount;
  array_[block + 2] = block + kHeader;
  used_ = static_cast<int32_t>(end);
  return block;
}

int32_t TMemInt::LastBlock(int32_t list) const {
  if (list < 0 || list + kHeader > used_) return -1;
  int32_t block = list;
  // Each hop is checked to stay in the used part, and more hops than used_ end a looping chain
  // with -1.
  for (int32_t steps = 0; array_[block] != -1; ++steps) {
    const int32_t next = array_[block];
    if (next < 0 || next + kHeader > used_ || steps > used_) return -1;
    block = next;
  }
  return block;
}

int TMemInt::Add(int32_t list, int32_t value) {
  const int32_t block = LastBlock(list);
  if (block < 0) return 0;
  const int32_t fill = array_[block + 2];
  const int32_t end = block + kHeader + array_[block + 1];
  if (fill < block + kHeader || fill >= end) return 0;
  // With slots 3 to 6 and fill at 6, the block is chained first and then 6 is written, so the new
  // block is the one with a free slot. The array is indexed again after NewList because it may
  // have moved.
  if (fill + 1 == end) {
    const int32_t chained = NewList(kChainedSlots);  // may move the array
    if (chained < 0) return 0;
    array_[block] = chained;
  }
  array_[fill] = value;
  array_[block + 2] = fill + 1;
  return 1;
}

int TMemInt::DropLast(int32_t list) {
  if (LastBlock(list) < 0) return 0;
  // The last value sits in the last block, or at the end of the full block
  // before it when the last one is still empty.
  int32_t holder = -1;
  // Scans the whole chain, keeping the last block that holds any value.
  for (int32_t block = list; block != -1; block = array_[block])
    if (array_[block + 2] > block + kHeader) holder = block;
  if (holder < 0) return 0;
  --array_[holder + 2];
  return 1;
}

// The slot after `slot` in the list, crossing into the next block (and moving
// `list` there) when `slot` was its block's last; -1 at the end.
int32_t TMemInt::AdvanceCursor(int32_t& list, int32_t slot) const {
  if (slot + 1 < array_[list + 2]) return slot + 1;
  const int32_t next = array_[list];
  if (next < 0 || next + kHeader > used_ || array_[next + 2] <= next + kHeader) return -1;
  list = next;
  return next + kHeader;
}

int32_t TMemInt::First(int32_t& list) {
  nextSlot_ = curSlot_ = -1;
  if (list < 0 || list + kHeader > used_ || array_[list + 2] <= list + kHeader) return -1;
  curSlot_ = list + kHeader;
  nextSlot_ = AdvanceCursor(list, curSlot_);
  return array_[curSlot_];
}

int32_t TMemInt::Next(int32_t& list) {
  if (nextSlot_ < 0) return -1;
  curSlot_ = nextSlot_;
  nextSlot_ = AdvanceCursor(list, curSlot_);
  return array_[curSlot_];
}

size_t TMemInt::Serialize(int32_t* destination) {
  return MoveBlock(owned_, array_, static_cast<size_t>(capacity_), destination);
}

}  // namespace polvex
