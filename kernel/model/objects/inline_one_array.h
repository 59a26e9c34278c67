#pragma once
// An array that holds its first element inside itself: most map objects have
// one part, which then costs no block of its own. From the second element on,
// all elements live in one block from the object memory. It reads and writes
// like std::vector (iterators are pointers, invalidated by every change of
// count), converts to and from std::vector, and gives its block back when it
// is cleared or when one element is left after shrink_to_fit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "kernel/model/objects/contiguous_access.h"
#include "kernel/model/objects/object_memory.h"

namespace polvex {

template <class T>
class TInlineOneArray : public TContiguousAccess<TInlineOneArray<T>, T> {
  using Access = TContiguousAccess<TInlineOneArray<T>, T>;

 public:
  using typename Access::iterator;
  using typename Access::const_iterator;
  using Access::begin;
  using Access::end;

  TInlineOneArray() noexcept {}
  TInlineOneArray(std::initializer_list<T> values) { AppendCopies(values.begin(), values.size()); }
  TInlineOneArray(const std::vector<T>& values) { AppendCopies(values.data(), values.size()); }
  TInlineOneArray(std::vector<T>&& values) { AppendMoved(values.data(), values.size()); }
  template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
  TInlineOneArray(It first, It last) {
    for (; first != last; ++first) emplace_back(*first);
  }
  TInlineOneArray(const TInlineOneArray& other) { AppendCopies(other.data(), other.size()); }
  TInlineOneArray(TInlineOneArray&& other) noexcept { Take(other); }
  ~TInlineOneArray() { Release(); }

  TInlineOneArray& operator=(const TInlineOneArray& other) {
    if (this != &other) {
      TInlineOneArray copy(other);
      Release();
      Take(copy);
    }
    return *this;
  }
  TInlineOneArray& operator=(TInlineOneArray&& other) noexcept {
    if (this != &other) {
      Release();
      Take(other);
    }
    return *this;
  }
  TInlineOneArray& operator=(const std::vector<T>& values) { return *this = TInlineOneArray(values); }
  TInlineOneArray& operator=(std::vector<T>&& values) { return *this = TInlineOneArray(std::move(values)); }

  operator std::vector<T>() const& { return std::vector<T>(begin(), end()); }
  operator std::vector<T>() && {
    std::vector<T> values(std::make_move_iterator(begin()), std::make_move_iterator(end()));
    clear();
    return values;
  }

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  T* data() { return IsInline() ? InlineSlot() : many_; }
  const T* data() const { return IsInline() ? InlineSlot() : many_; }

  void reserve(size_t n) {
    if (n > capacity_) MoveTo(n);
  }
  void shrink_to_fit() {
    if (!IsInline() && size_ < capacity_) MoveTo(size_);
  }
  void clear() noexcept { Release(); }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ < capacity_) {
      T* slot = ::new (static_cast<void*>(data() + size_)) T(std::forward<Args>(args)...);
      ++size_;
      return *slot;
    }
    T value(std::forward<Args>(args)...);  // may refer into this array
    MoveTo(std::max<size_t>(2, size_t{capacity_} * 2));
    T* slot = ::new (static_cast<void*>(data() + size_)) T(std::move(value));
    ++size_;
    return *slot;
  }
  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }
  void pop_back() {
    --size_;
    std::destroy_at(data() + size_);
  }
  void resize(size_t n) { ResizeWith(n, [](T* slot) { ::new (static_cast<void*>(slot)) T(); }); }
  void resize(size_t n, const T& value) {
    const T copy(value);  // may refer into this array
    ResizeWith(n, [&copy](T* slot) { ::new (static_cast<void*>(slot)) T(copy); });
  }

  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    const size_t from = static_cast<size_t>(first - begin());
    const size_t to = static_cast<size_t>(last - begin());
    if (from == to) return begin() + from;
    std::move(begin() + to, end(), begin() + from);
    const size_t kept = size_ - (to - from);
    while (size_ > kept) pop_back();
    return begin() + from;
  }
  iterator insert(const_iterator pos, const T& value) { return insert(pos, &value, &value + 1); }
  iterator insert(const_iterator pos, T&& value) {
    const size_t at = static_cast<size_t>(pos - begin());
    emplace_back(std::move(value));
    std::rotate(begin() + at, end() - 1, end());
    return begin() + at;
  }
  template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
  iterator insert(const_iterator pos, It first, It last) {
    const size_t at = static_cast<size_t>(pos - begin());
    const std::vector<T> values(first, last);  // the source may be this array
    reserve(size_ + values.size());
    for (const T& value : values) emplace_back(value);
    std::rotate(begin() + at, end() - values.size(), end());
    return begin() + at;
  }

  void swap(TInlineOneArray& other) noexcept {
    TInlineOneArray taken(std::move(other));
    other = std::move(*this);
    *this = std::move(taken);
  }

 private:
  bool IsInline() const { return capacity_ == 1; }
  T* InlineSlot() { return reinterpret_cast<T*>(&one_); }
  const T* InlineSlot() const { return reinterpret_cast<const T*>(&one_); }

  template <class Make>
  void ResizeWith(size_t n, Make make) {
    while (size_ > n) pop_back();
    if (n > capacity_) MoveTo(std::max(n, size_t{capacity_} * 2));
    for (; size_ < n; ++size_) make(data() + size_);
  }

  // Moves the elements into room for `room` (inline when it is 1 or less).
  void MoveTo(size_t room) {
    if (room > UINT32_MAX) throw std::length_error("too many elements");
    T* target = room <= 1 ? nullptr : static_cast<T*>(ObjectMemoryAllocate(room * sizeof(T)));
    T* source = data();
    const uint32_t count = size_;
    if (target) {
      std::uninitialized_move(source, source + count, target);
      DestroyAll();
      FreeBlock();
      many_ = target;
      capacity_ = static_cast<uint32_t>(room);
    } else {
      // Back inline from a block: at most one element.
      T* block = many_;
      capacity_ = 1;
      if (count == 1) ::new (static_cast<void*>(InlineSlot())) T(std::move(block[0]));
      std::destroy(block, block + count);
      ObjectMemoryRelease(block);
    }
    size_ = count;
  }

  void AppendCopies(const T* values, size_t n) {
    reserve(n);
    for (size_t i = 0; i < n; ++i) emplace_back(values[i]);
  }
  void AppendMoved(T* values, size_t n) {
    reserve(n);
    for (size_t i = 0; i < n; ++i) emplace_back(std::move(values[i]));
  }

  // Takes other's elements; other is left empty and inline.
  void Take(TInlineOneArray& other) noexcept {
    if (other.IsInline()) {
      if (other.size_ == 1) {
        ::new (static_cast<void*>(InlineSlot())) T(std::move(*other.InlineSlot()));
        other.pop_back();
        size_ = 1;
      }
      return;
    }
    many_ = other.many_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = 0;
    other.capacity_ = 1;
  }

  void DestroyAll() noexcept {
    std::destroy(data(), data() + size_);
    size_ = 0;
  }
  void FreeBlock() noexcept {
    if (!IsInline()) ObjectMemoryRelease(many_);
    capacity_ = 1;
  }
  void Release() noexcept {
    DestroyAll();
    FreeBlock();
  }

  uint32_t size_ = 0;
  uint32_t capacity_ = 1;  // 1: the element room inside; more: a block
  union {
    alignas(T) unsigned char one_[sizeof(T)] = {};  // cleared, so no stale bytes are ever moved
    T* many_;
  };
};

template <class T>
inline void swap(TInlineOneArray<T>& a, TInlineOneArray<T>& b) noexcept {
  a.swap(b);
}

}  // namespace polvex
