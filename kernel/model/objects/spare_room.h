#pragma once
// The room an array holds past its count, poisoned under AddressSanitizer so
// that reading or writing beyond the last value is caught as in a block of the
// exact size. An array opens its whole room for the changes of one operation
// (TRoomOpen) and poisons what lies past its count again when it is done; it
// opens the room as well before it gives a block back. Without the sanitizer
// all of this compiles to nothing, and no room is measured for it.
#include <cstddef>

#include "kernel/model/objects/memory_poisoning.h"

namespace polvex {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPoisonSpareRoom = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPoisonSpareRoom = true;
#else
inline constexpr bool kPoisonSpareRoom = false;
#endif
#else
inline constexpr bool kPoisonSpareRoom = false;
#endif

// Makes the whole room of `bytes` bytes at `room` usable.
inline void OpenRoom(const void* room, std::size_t bytes) {
  if (kPoisonSpareRoom && room) ASAN_UNPOISON_MEMORY_REGION(room, bytes);
}

// Poisons the room at `room` past its first `usedBytes` bytes, up to `bytes`.
inline void PoisonRoomPast(const void* room, std::size_t usedBytes, std::size_t bytes) {
  if (kPoisonSpareRoom && room && bytes > usedBytes)
    ASAN_POISON_MEMORY_REGION(static_cast<const char*>(room) + usedBytes, bytes - usedBytes);
}

// Opens an array's room for one operation and poisons its spare room again at
// the end, with the array's OpenRoom() and PoisonSpareRoom() (which may see
// another block by then).
template <class Array>
class TRoomOpen {
 public:
  explicit TRoomOpen(Array& array) : array_(array) {
    if (kPoisonSpareRoom) array_.OpenRoom();
  }
  ~TRoomOpen() {
    if (kPoisonSpareRoom) array_.PoisonSpareRoom();
  }
  TRoomOpen(const TRoomOpen&) = delete;
  TRoomOpen& operator=(const TRoomOpen&) = delete;

 private:
  Array& array_;
};

}  // namespace polvex
