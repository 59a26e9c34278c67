#pragma once
// The vertices of one part: either an array of the part's own or a window onto
// vertices that live elsewhere, in a mapped geometry store, which takes every
// window onto it back before it unmaps and knows its windows by their address
// (see geometry_store.h). It reads and writes like std::vector<TPointD>.
// Writing a vertex in place writes through the window; every operation that
// changes the count, and every assignment, first gives the part an array of
// its own, so the borrowed memory is never resized or freed through a part.
// Copies always own; a moved-from array is empty.
//
// A layer holds millions of these, so the array is one pointer and one 32-bit
// word (the count, and whether the vertices are a window), and an own array is
// one block of the map objects' allocator (object_memory.h) that holds the
// vertices and nothing else: its capacity is the room the allocator gave it.
// An array set whole asks for its vertices' room exactly, appending grows the
// room geometrically, and an array left empty owns no block. Iterators are
// pointers, invalidated by every change of count. Under AddressSanitizer the
// room past the count is poisoned (spare_room.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/objects/contiguous_access.h"
#include "kernel/model/objects/copying_insert.h"
#include "kernel/model/objects/object_memory.h"
#include "kernel/model/objects/spare_room.h"

namespace polvex {

class TVertexArray : public TContiguousAccess<TVertexArray, TPointD>,
                     public TCopyingInsert<TVertexArray, TPointD> {
  static_assert(std::is_trivially_copyable_v<TPointD>);

 public:

  // The most vertices one array holds.
  static constexpr size_t kMaxCount = 0x7FFFFFFF;

  TVertexArray() = default;
  TVertexArray(const std::vector<TPointD>& points) { SetExactly(points.data(), points.size()); }
  TVertexArray(std::initializer_list<TPointD> points) { SetExactly(points.begin(), points.size()); }
  template <class It>
  TVertexArray(It first, It last) {
    assign(first, last);
  }
  explicit TVertexArray(size_t n, const TPointD& value = {}) { assign(n, value); }

  TVertexArray(const TVertexArray& other) { SetExactly(other.data(), other.size()); }
  TVertexArray(TVertexArray&& other) noexcept
      : first_(std::exchange(other.first_, nullptr)), word_(std::exchange(other.word_, 0)) {}
  ~TVertexArray() { clear(); }

  TVertexArray& operator=(const TVertexArray& other) {
    if (this != &other) SetExactly(other.data(), other.size());
    return *this;
  }
  TVertexArray& operator=(TVertexArray&& other) noexcept {
    TVertexArray taken(std::move(other));
    swap(taken);
    return *this;
  }
  TVertexArray& operator=(const std::vector<TPointD>& points) {
    SetExactly(points.data(), points.size());
    return *this;
  }
  TVertexArray& operator=(std::initializer_list<TPointD> points) {
    SetExactly(points.begin(), points.size());
    return *this;
  }

  // A window onto count vertices at first, which stay valid until whoever
  // keeps them takes the window back: it gives the part an array of its own,
  // or clears it, before the memory goes. A window of no vertices may point at
  // any address of the keeper's, which it never reads.
  static TVertexArray Window(TPointD* first, size_t count) {
    TVertexArray a;
    a.first_ = first;
    a.word_ = CheckedCount(count) | kWindowBit;
    return a;
  }
  // Whether the vertices are a window onto memory the part does not own.
  bool IsBorrowed() const { return (word_ & kWindowBit) != 0; }
  // Gives a window's vertices an array of the part's own.
  void OwnCopy() {
    Room open(*this);
    Owned();
  }

  size_t size() const { return word_ & kCountMask; }
  TPointD* data() { return first_; }
  const TPointD* data() const { return first_; }

  // Count-changing operations: on a window they first copy it into an own array.
  void push_back(TPointD p) { emplace_back(p); }
  template <class... Args>
  TPointD& emplace_back(Args&&... args) {
    const TPointD value(std::forward<Args>(args)...);  // may refer into the array
    Room open(*this);
    Owned();
    Grow(size() + 1);
    TPointD& slot = first_[size()];
    slot = value;
    SetCount(size() + 1);
    return slot;
  }
  void pop_back() {
    Room open(*this);
    Owned();
    SetCount(size() - 1);
    if (size() == 0) clear();
  }
  void resize(size_t n) { resize(n, TPointD{}); }
  void resize(size_t n, TPointD value) {
    Room open(*this);
    Owned();
    if (n == 0) return clear();
    if (n > OwnCapacity()) Reallocate(n);
    if (n > size()) std::fill(first_ + size(), first_ + n, value);
    SetCount(n);
  }
  // Sets the count to n like resize, leaving the vertices past the present
  // count unset: for a caller that writes every one of them next (a reader
  // filling a part from a file), which spares clearing them first. The first
  // vertex, null for n = 0.
  TPointD* resize_for_overwrite(size_t n) {
    Room open(*this);
    Owned();
    if (n == 0) {
      clear();
      return nullptr;
    }
    if (n > OwnCapacity()) Reallocate(n);
    SetCount(n);
    return first_;
  }
  void reserve(size_t n) {
    Room open(*this);
    Owned();
    if (n > OwnCapacity()) Reallocate(n);
  }
  void clear() {
    if (!IsBorrowed()) {
      OpenRoom();
      ObjectMemoryRelease(first_);
    }
    first_ = nullptr;
    word_ = 0;
  }
  void shrink_to_fit() {
    Room open(*this);
    Owned();
    if (size() == 0)
      clear();
    else if (OwnCapacity() > size())
      Reallocate(size());
  }
  size_t capacity() const { return IsBorrowed() ? size() : OwnCapacity(); }
  void assign(size_t n, const TPointD& value) {
    const TPointD copy = value;  // may refer into the array
    Room open(*this);
    TPointD* block = NewBlock(n);
    std::fill(block, block + n, copy);
    Adopt(block, n);
  }
  template <class It>
  void assign(It first, It last) {
    const std::vector<TPointD> points(first, last);  // the source may be this array
    SetExactly(points.data(), points.size());
  }
  void assign(std::initializer_list<TPointD> points) { SetExactly(points.begin(), points.size()); }
  using TCopyingInsert<TVertexArray, TPointD>::insert;
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    const size_t from = static_cast<size_t>(first - begin());
    const size_t to = static_cast<size_t>(last - begin());
    Room open(*this);
    Owned();
    if (from == to) return first_ + from;
    std::memmove(first_ + from, first_ + to, (size() - to) * sizeof(TPointD));
    SetCount(size() - (to - from));
    if (size() == 0) clear();
    return first_ + from;
  }
  void swap(TVertexArray& other) noexcept {
    std::swap(first_, other.first_);
    std::swap(word_, other.word_);
  }

  // A copy for code that needs a vector of its own: asked for by name, so that
  // no vertices are copied by accident (read them in place through the span).
  explicit operator std::vector<TPointD>() const { return std::vector<TPointD>(begin(), end()); }
  operator std::span<TPointD>() { return {data(), size()}; }
  operator std::span<const TPointD>() const { return {data(), size()}; }

  friend bool operator==(const TVertexArray& a, const TVertexArray& b) { return SameVertices(a, b.begin(), b.size()); }
  friend bool operator==(const TVertexArray& a, const std::vector<TPointD>& b) {
    return SameVertices(a, b.data(), b.size());
  }

 private:
  static constexpr uint32_t kWindowBit = 0x80000000u;
  static constexpr uint32_t kCountMask = static_cast<uint32_t>(kMaxCount);

  using Room = TRoomOpen<TVertexArray>;
  friend Room;
  friend TCopyingInsert<TVertexArray, TPointD>;

  static uint32_t CheckedCount(size_t n) {
    if (n > kMaxCount) throw std::length_error("too many vertices in one part");
    return static_cast<uint32_t>(n);
  }
  static bool SameVertices(const TVertexArray& a, const TPointD* b, size_t n) {
    return a.size() == n && std::equal(a.begin(), a.end(), b, [](const TPointD& p, const TPointD& q) {
             return p.x == q.x && p.y == q.y;
           });
  }
  // Room for n vertices from the allocator, all of it open (none for n = 0).
  static TPointD* NewBlock(size_t n) {
    if (CheckedCount(n) == 0) return nullptr;
    auto* block = static_cast<TPointD*>(ObjectMemoryAllocate(n * sizeof(TPointD)));
    if (kPoisonSpareRoom) polvex::OpenRoom(block, ObjectMemoryUsable(block));
    return block;
  }

  // The vertices an own block has room for.
  size_t OwnCapacity() const { return ObjectMemoryUsable(first_) / sizeof(TPointD); }
  void SetCount(size_t n) { word_ = CheckedCount(n) | (word_ & kWindowBit); }
  // Lets the block or window held go and holds count vertices in `block` instead.
  void Adopt(TPointD* block, size_t count) {
    clear();
    first_ = block;
    word_ = CheckedCount(count);
  }
  // Holds exactly n vertices copied from `points`, which may lie in the array.
  void SetExactly(const TPointD* points, size_t n) {
    Room open(*this);
    CopyIn(points, n);
  }
  // SetExactly within an operation that has the room open already.
  void CopyIn(const TPointD* points, size_t n) {
    TPointD* block = NewBlock(n);
    if (n) std::memcpy(block, points, n * sizeof(TPointD));
    Adopt(block, n);
  }
  // Makes the vertices the array's own, copied from the window first when it
  // is one (within an operation that has the room open).
  void Owned() {
    if (IsBorrowed()) CopyIn(first_, size());
  }
  // Room for n vertices in an own array, the vertices kept (n is at least the count).
  void Reallocate(size_t n) {
    TPointD* block = NewBlock(n);
    if (size()) std::memcpy(block, first_, size() * sizeof(TPointD));
    Adopt(block, size());
  }
  // Room for n vertices in an own array, growing geometrically so that
  // appending one by one stays linear.
  void Grow(size_t n) {
    const size_t capacity = OwnCapacity();
    if (n > capacity) Reallocate(std::max(n, capacity * 2));
  }
  iterator InsertCopies(const_iterator pos, const TPointD* points, size_t n) {
    const size_t at = static_cast<size_t>(pos - begin());
    Room open(*this);
    Owned();
    if (n == 0) return first_ + at;
    const size_t old = size();
    Grow(old + n);
    std::memmove(first_ + at + n, first_ + at, (old - at) * sizeof(TPointD));
    std::memcpy(first_ + at, points, n * sizeof(TPointD));
    SetCount(old + n);
    return first_ + at;
  }

  // The room of an own block (no window is ever poisoned).
  void OpenRoom() const {
    if (kPoisonSpareRoom && !IsBorrowed() && first_) polvex::OpenRoom(first_, ObjectMemoryUsable(first_));
  }
  void PoisonSpareRoom() const {
    if (kPoisonSpareRoom && !IsBorrowed() && first_)
      PoisonRoomPast(first_, size() * sizeof(TPointD), ObjectMemoryUsable(first_));
  }

  TPointD* first_ = nullptr;  // the own block, or the window's first vertex
  uint32_t word_ = 0;         // the count, with kWindowBit set for a window
};

inline void swap(TVertexArray& a, TVertexArray& b) noexcept { a.swap(b); }

}  // namespace polvex
