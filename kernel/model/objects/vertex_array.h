#pragma once
// The vertices of one part: either an array of the part's own or a window onto
// vertices that live elsewhere. A window is either kept alive by a shared owner
// or, for a mapped geometry store, by the store itself, which takes every such
// window back before it unmaps (see geometry_store.h). It reads and writes like
// std::vector<TPointD>. Writing a vertex in place writes through the window;
// every operation that changes the count, and every assignment, first gives the
// part an array of its own, so the borrowed memory is never resized or freed
// through a part. Copies always own; a moved-from array is empty. An own array
// is one compact block (compact_array.h), sized exactly when set whole.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/objects/compact_array.h"
#include "kernel/model/objects/contiguous_access.h"

namespace polvex {

class TVertexArray : public TContiguousAccess<TVertexArray, TPointD> {
 public:
  using value_type = TPointD;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = TPointD&;
  using const_reference = const TPointD&;
  using pointer = TPointD*;
  using const_pointer = const TPointD*;

  TVertexArray() = default;
  TVertexArray(const std::vector<TPointD>& points) : own_(points) {}
  TVertexArray(std::initializer_list<TPointD> points) : own_(points) {}
  template <class It>
  TVertexArray(It first, It last) : own_(first, last) {}
  explicit TVertexArray(size_t n, const TPointD& value = {}) : own_(n, value) {}

  TVertexArray(const TVertexArray& other) : own_(other.begin(), other.end()) {}
  TVertexArray(TVertexArray&& other) noexcept
      : own_(std::move(other.own_)),
        borrowed_(std::exchange(other.borrowed_, nullptr)),
        borrowedCount_(std::exchange(other.borrowedCount_, 0)),
        owner_(std::exchange(other.owner_, nullptr)),
        keeper_(std::move(other.keeper_)) {}
  TVertexArray& operator=(const TVertexArray& other) {
    if (this != &other) Own(TCompactArray<TPointD>(other.begin(), other.end()));
    return *this;
  }
  TVertexArray& operator=(TVertexArray&& other) noexcept {
    TVertexArray taken(std::move(other));
    swap(taken);
    return *this;
  }
  TVertexArray& operator=(const std::vector<TPointD>& points) {
    Own(TCompactArray<TPointD>(points));
    return *this;
  }
  TVertexArray& operator=(std::initializer_list<TPointD> points) {
    Own(TCompactArray<TPointD>(points));
    return *this;
  }

  // A window onto count vertices at first, which `keeper` keeps valid.
  static TVertexArray Borrowed(TPointD* first, size_t count, std::shared_ptr<const void> keeper) {
    TVertexArray a;
    a.borrowed_ = first;
    a.borrowedCount_ = count;
    a.owner_ = keeper.get();
    a.keeper_ = std::make_unique<std::shared_ptr<const void>>(std::move(keeper));
    return a;
  }
  // A window onto count vertices at first that `owner` keeps valid without
  // being shared: the owner gives the part an array of its own, or clears it,
  // before the memory goes.
  static TVertexArray Window(TPointD* first, size_t count, const void* owner) {
    TVertexArray a;
    a.borrowed_ = first;
    a.borrowedCount_ = count;
    a.owner_ = owner;
    return a;
  }
  // Whether the vertices are a window onto memory the part does not own.
  bool IsBorrowed() const { return owner_ != nullptr; }
  // The owner that keeps a window valid (null for an own array).
  const void* Keeper() const { return owner_; }
  // Gives a window's vertices an array of the part's own.
  void OwnCopy() { Owned(); }

  size_t size() const { return owner_ ? borrowedCount_ : own_.size(); }
  TPointD* data() { return owner_ ? borrowed_ : own_.data(); }
  const TPointD* data() const { return owner_ ? borrowed_ : own_.data(); }

  // Count-changing operations: on a window they first copy it into an own array.
  void push_back(TPointD p) { Owned().push_back(p); }
  template <class... Args>
  TPointD& emplace_back(Args&&... args) {
    return Owned().emplace_back(std::forward<Args>(args)...);
  }
  void pop_back() { Owned().pop_back(); }
  void resize(size_t n) { Owned().resize(n); }
  void resize(size_t n, TPointD value) { Owned().resize(n, value); }
  void reserve(size_t n) { Owned().reserve(n); }
  void clear() { Own({}); }
  void shrink_to_fit() { Owned().shrink_to_fit(); }
  size_t capacity() const { return owner_ ? borrowedCount_ : own_.capacity(); }
  void assign(size_t n, const TPointD& value) { Own(TCompactArray<TPointD>(n, value)); }
  template <class It>
  void assign(It first, It last) {
    Own(TCompactArray<TPointD>(first, last));
  }
  void assign(std::initializer_list<TPointD> points) { Own(TCompactArray<TPointD>(points)); }
  iterator insert(const_iterator pos, TPointD p) {
    const auto at = pos - begin();
    return Owned().insert(Owned().begin() + at, p);
  }
  iterator insert(const_iterator pos, size_t n, TPointD p) {
    const auto at = pos - begin();
    return Owned().insert(Owned().begin() + at, n, p);
  }
  template <class It>
  iterator insert(const_iterator pos, It first, It last) {
    const auto at = pos - begin();
    return Owned().insert(Owned().begin() + at, first, last);
  }
  iterator insert(const_iterator pos, std::initializer_list<TPointD> points) {
    return insert(pos, points.begin(), points.end());
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    const auto from = first - begin();
    const auto to = last - begin();
    TCompactArray<TPointD>& own = Owned();
    return own.erase(own.begin() + from, own.begin() + to);
  }
  void swap(TVertexArray& other) noexcept {
    own_.swap(other.own_);
    std::swap(borrowed_, other.borrowed_);
    std::swap(borrowedCount_, other.borrowedCount_);
    std::swap(owner_, other.owner_);
    keeper_.swap(other.keeper_);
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
  static bool SameVertices(const TVertexArray& a, const TPointD* b, size_t n) {
    return a.size() == n && std::equal(a.begin(), a.end(), b, [](const TPointD& p, const TPointD& q) {
             return p.x == q.x && p.y == q.y;
           });
  }
  void Own(TCompactArray<TPointD> points) {
    own_ = std::move(points);
    Release();
  }
  // The own array, made from the window first when there is one.
  TCompactArray<TPointD>& Owned() {
    if (owner_) {
      own_.assign(borrowed_, borrowed_ + borrowedCount_);
      Release();
    }
    return own_;
  }
  void Release() {
    borrowed_ = nullptr;
    borrowedCount_ = 0;
    owner_ = nullptr;
    keeper_.reset();
  }
  TCompactArray<TPointD> own_;
  TPointD* borrowed_ = nullptr;
  size_t borrowedCount_ = 0;
  const void* owner_ = nullptr;  // set for every window
  // Set for shared windows only, which are rare: one pointer wide in every part.
  std::unique_ptr<std::shared_ptr<const void>> keeper_;
};

inline void swap(TVertexArray& a, TVertexArray& b) noexcept { a.swap(b); }

}  // namespace polvex
