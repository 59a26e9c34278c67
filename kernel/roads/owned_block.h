#pragma once
// A block of records that lives either in memory of its own or in memory given
// by a caller (a mapped scratch file), and moves between the two. Own memory
// comes zeroed from calloc, which leaves the pages of a large block untouched
// until they are first written.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace polvex {

struct TFreeBlock {
  void operator()(void* block) const { std::free(block); }
};
template <typename T>
using TOwnedBlock = std::unique_ptr<T[], TFreeBlock>;

// `count` zeroed records (trivially copyable ones); throws std::bad_alloc.
template <typename T>
TOwnedBlock<T> NewZeroedBlock(size_t count) {
  void* block = std::calloc(count > 0 ? count : 1, sizeof(T));
  if (!block) throw std::bad_alloc();
  return TOwnedBlock<T>(static_cast<T*>(block));
}

// Owned and a destination given: the records are copied there and the own
// copy freed. Not owned and no destination: a new own copy is made from the
// current memory. Not owned and a destination: the block is just re-pointed
// (the caller's memory moved). Owned and no destination: nothing changes.
// Returns the block's byte size.
template <typename T>
size_t MoveBlock(TOwnedBlock<T>& owned, T*& data, size_t count, T* destination) {
  const size_t bytes = count * sizeof(T);
  if (owned && destination) {
    std::memcpy(static_cast<void*>(destination), data, bytes);
    owned.reset();
    data = destination;
  } else if (!owned && !destination) {
    owned = NewZeroedBlock<T>(count);
    std::memcpy(static_cast<void*>(owned.get()), data, bytes);
    data = owned.get();
  } else if (!owned) {
    data = destination;
  }
  return bytes;
}

}  // namespace polvex
