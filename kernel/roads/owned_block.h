#pragma once
// A block of records that lives either in memory of its own or in memory given
// by a caller (a mapped scratch file), and moves between the two.
#include <cstddef>
#include <cstring>
#include <memory>

namespace polvex {

// Owned and a destination given: the records are copied there and the own
// copy freed. Not owned and no destination: a new own copy is made from the
// current memory. Not owned and a destination: the block is just re-pointed
// (the caller's memory moved). Owned and no destination: nothing changes.
// Returns the block's byte size.
template <typename T>
size_t MoveBlock(std::unique_ptr<T[]>& owned, T*& data, size_t count, T* destination) {
  const size_t bytes = count * sizeof(T);
  if (owned && destination) {
    std::memcpy(static_cast<void*>(destination), data, bytes);
    owned.reset();
    data = destination;
  } else if (!owned && !destination) {
    owned = std::make_unique<T[]>(count);
    std::memcpy(static_cast<void*>(owned.get()), data, bytes);
    data = owned.get();
  } else if (!owned) {
    data = destination;
  }
  return bytes;
}

}  // namespace polvex
