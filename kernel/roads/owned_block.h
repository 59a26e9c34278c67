#pragma once
// A block of records that lives either in memory of its own or in memory given
// by a caller (a mapped scratch file), and moves between the two. Own memory
// comes zeroed; a large block is mapped straight from the system, so that its
// pages stay untouched (neither cleared nor faulted in) until first written,
// whatever the allocator keeps of blocks freed before; a very large one is
// asked to lie on large pages.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace polvex {

// Gives a block back the way it was taken.
class TFreeBlock {
 public:
  TFreeBlock() = default;
  explicit TFreeBlock(size_t mappedBytes) : mappedBytes_(mappedBytes) {}
  void operator()(void* block) const;

 private:
  size_t mappedBytes_ = 0;  // 0: from the allocator
};
template <typename T>
using TOwnedBlock = std::unique_ptr<T[], TFreeBlock>;

// How a block's memory will be written: as it fills up, all over at once, or
// here and there (a table sized ahead for more than it may ever hold).
enum class TBlockUse { kAsFilled, kWhole, kScattered };

// `bytes` zeroed bytes (at least one) and how to give them back; throws std::bad_alloc.
void* NewZeroedBytes(size_t bytes, TFreeBlock& release, TBlockUse use);

// `count` zeroed records (trivially copyable ones); throws std::bad_alloc.
template <typename T>
TOwnedBlock<T> NewZeroedBlock(size_t count, TBlockUse use = TBlockUse::kAsFilled) {
  if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
  TFreeBlock release;
  void* block = NewZeroedBytes(count * sizeof(T), release, use);
  return TOwnedBlock<T>(static_cast<T*>(block), release);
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
