#pragma once
// A growable array of plain values one pointer wide: its count and capacity
// sit in front of the values in the one heap block it owns, and an empty array
// owns no block at all. The block comes from the map objects' allocator
// (object_memory.h). For the arrays a map object carries by the million and
// that are mostly empty or never grow after they are filled (per scale range
// style records, 3-D vertices, plane vertices). It reads and writes like
// std::vector; an array filled whole is sized exactly, and clear() gives the
// block back. Iterators are pointers, invalidated by every change of count.
// Under AddressSanitizer the room past the count is poisoned, so reading or
// writing beyond the last value is caught as in a block of the exact size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/model/objects/contiguous_access.h"
#include "kernel/model/objects/copying_insert.h"
#include "kernel/model/objects/object_memory.h"
#include "kernel/model/objects/spare_room.h"

namespace polvex {

template <class T>
class TCompactArray : public TContiguousAccess<TCompactArray<T>, T>,
                      public TCopyingInsert<TCompactArray<T>, T> {
  using Access = TContiguousAccess<TCompactArray<T>, T>;
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8, "plain values only");

 public:
  using typename Access::iterator;
  using typename Access::const_iterator;
  using Access::begin;
  using Access::end;
  using Access::empty;
  using Access::front;
  using Access::back;
  using Access::operator[];

  TCompactArray() = default;
  TCompactArray(std::initializer_list<T> values) { CopyFrom(values.begin(), values.size()); }
  TCompactArray(const std::vector<T>& values) { CopyFrom(values.data(), values.size()); }
  template <class It>
  TCompactArray(It first, It last) {
    assign(first, last);
  }
  explicit TCompactArray(size_t n, const T& value = {}) { assign(n, value); }
  TCompactArray(const TCompactArray& other) { CopyFrom(other.data(), other.size()); }
  TCompactArray(TCompactArray&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  ~TCompactArray() { clear(); }

  TCompactArray& operator=(const TCompactArray& other) {
    Room open(*this);
    if (this != &other) CopyFrom(other.data(), other.size());
    return *this;
  }
  TCompactArray& operator=(TCompactArray&& other) noexcept {
    if (this != &other) {
      clear();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  TCompactArray& operator=(const std::vector<T>& values) {
    Room open(*this);
    CopyFrom(values.data(), values.size());
    return *this;
  }
  TCompactArray& operator=(std::initializer_list<T> values) {
    Room open(*this);
    CopyFrom(values.begin(), values.size());
    return *this;
  }

  size_t size() const { return block_ ? block_->size : 0; }
  size_t capacity() const { return block_ ? block_->capacity : 0; }
  T* data() { return block_ ? Values(block_) : nullptr; }
  const T* data() const { return block_ ? Values(block_) : nullptr; }

  void clear() {
    OpenRoom();
    ObjectMemoryRelease(block_);
    block_ = nullptr;
  }
  void reserve(size_t n) {
    Room open(*this);
    if (n > capacity()) Reallocate(n);
  }
  void shrink_to_fit() {
    Room open(*this);
    if (empty())
      clear();
    else if (capacity() > size())
      Reallocate(size());
  }
  void resize(size_t n, const T& value = {}) {
    Room open(*this);
    const size_t old = size();
    if (n == 0) return clear();
    if (n > capacity()) Reallocate(n);
    if (n > old) std::fill(data() + old, data() + n, value);
    block_->size = static_cast<uint32_t>(n);
  }
  void push_back(const T& value) { emplace_back(value); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    const T value(std::forward<Args>(args)...);  // may refer into the array
    Room open(*this);
    Grow(size() + 1);
    T& slot = data()[block_->size++];
    slot = value;
    return slot;
  }
  void pop_back() {
    Room open(*this);
    if (--block_->size == 0) clear();
  }

  void assign(size_t n, const T& value) {
    const T copy = value;
    Room open(*this);
    clear();
    if (n == 0) return;
    Reallocate(n);
    std::fill(data(), data() + n, copy);
    block_->size = static_cast<uint32_t>(n);
  }
  template <class It>
  void assign(It first, It last) {
    const std::vector<T> values(first, last);  // the source may be this array
    Room open(*this);
    CopyFrom(values.data(), values.size());
  }
  void assign(std::initializer_list<T> values) {
    Room open(*this);
    CopyFrom(values.begin(), values.size());
  }

  using TCopyingInsert<TCompactArray<T>, T>::insert;
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    const size_t from = static_cast<size_t>(first - begin());
    const size_t to = static_cast<size_t>(last - begin());
    if (from == to) return data() + from;
    Room open(*this);
    std::memmove(data() + from, data() + to, (size() - to) * sizeof(T));
    block_->size -= static_cast<uint32_t>(to - from);
    if (block_->size == 0) {
      clear();
      return nullptr;
    }
    return data() + from;
  }
  void swap(TCompactArray& other) noexcept { std::swap(block_, other.block_); }

  explicit operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

  friend bool operator==(const TCompactArray& a, const TCompactArray& b) { return Same(a, b.data(), b.size()); }
  friend bool operator==(const TCompactArray& a, const std::vector<T>& b) { return Same(a, b.data(), b.size()); }

 private:
  struct Header {
    uint32_t size;
    uint32_t capacity;
  };
  static_assert(sizeof(Header) == 8);

  using Room = TRoomOpen<TCompactArray>;
  friend Room;
  friend TCopyingInsert<TCompactArray, T>;
  void OpenRoom() const {
    if (block_) polvex::OpenRoom(Values(block_), block_->capacity * sizeof(T));
  }
  void PoisonSpareRoom() const {
    if (block_) PoisonRoomPast(Values(block_), block_->size * sizeof(T), block_->capacity * sizeof(T));
  }

  static T* Values(Header* block) { return reinterpret_cast<T*>(block + 1); }
  static const T* Values(const Header* block) { return reinterpret_cast<const T*>(block + 1); }
  static bool Same(const TCompactArray& a, const T* b, size_t n) {
    return a.size() == n && (n == 0 || std::equal(a.begin(), a.end(), b));
  }

  // Room for n values exactly, the values kept (n is at least the count).
  void Reallocate(size_t n) {
    if (n > std::numeric_limits<uint32_t>::max()) throw std::length_error("array too long");
    const size_t count = size();
    auto* grown = static_cast<Header*>(ObjectMemoryAllocate(sizeof(Header) + n * sizeof(T)));
    if (count) std::memcpy(Values(grown), Values(block_), count * sizeof(T));
    grown->size = static_cast<uint32_t>(count);
    grown->capacity = static_cast<uint32_t>(n);
    clear();
    block_ = grown;
  }
  // Room for n values, doubling so that appending one by one stays linear.
  void Grow(size_t n) {
    if (n > capacity()) Reallocate(std::max(n, capacity() * 2));
  }
  void CopyFrom(const T* values, size_t n) {
    if (n == 0) return clear();
    if (n != capacity()) {
      clear();  // the values lie elsewhere: nothing to keep
      Reallocate(n);
    }
    std::memmove(data(), values, n * sizeof(T));
    block_->size = static_cast<uint32_t>(n);
  }
  iterator InsertCopies(const_iterator pos, const T* values, size_t n) {
    const size_t at = static_cast<size_t>(pos - begin());
    if (n == 0) return data() + at;
    Room open(*this);
    const size_t old = size();
    Grow(old + n);
    std::memmove(data() + at + n, data() + at, (old - at) * sizeof(T));
    std::memcpy(data() + at, values, n * sizeof(T));
    block_->size = static_cast<uint32_t>(old + n);
    return data() + at;
  }

  Header* block_ = nullptr;
};

template <class T>
void swap(TCompactArray<T>& a, TCompactArray<T>& b) noexcept {
  a.swap(b);
}

}  // namespace polvex
