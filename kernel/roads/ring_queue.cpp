/*
 * Builds the ring's buffer of at least one int and moves it between its own memory and caller
 * memory; the read and write positions are left unchanged.
 */
#include "kernel/roads/ring_queue.h"

#include "kernel/roads/owned_block.h"

#include <algorithm>
#include <cstring>

namespace polvex {

TQueueMy::TQueueMy(int32_t capacity)
    : capacity_(std::max<int32_t>(capacity, 1)),
      owned_(NewZeroedBlock<int32_t>(static_cast<size_t>(capacity_))),
      buffer_(owned_.get()) {}

size_t TQueueMy::Serialize(int32_t* destination) {
  return MoveBlock(owned_, buffer_, static_cast<size_t>(capacity_), destination);
}

}  // namespace polvex
