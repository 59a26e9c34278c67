/*
 * Gives a derived array the member types, pointer iterators, reverse iterators and element access
 * of std::vector, using only the data() and size() that the derived array supplies. Every member
 * reaches the array through Self(), which casts this base to the derived type. The base holds no
 * state of its own, so it adds nothing to the array's size.
 */
#pragma once
// The element types, iteration and element access of a contiguous array, made
// from the array's own data() and size(): the arrays of the object records
// offer the same, as std::vector does.
#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace polvex {

// Derived is the class that inherits from this one. It must offer data() as T* and const T*, and
// size().
template <typename Derived, typename T>
class TContiguousAccess {
 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  bool empty() const { return Self().size() == 0; }
  iterator begin() { return Self().data(); }
  iterator end() { return Self().data() + Self().size(); }
  const_iterator begin() const { return Self().data(); }
  const_iterator end() const { return Self().data() + Self().size(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  auto rbegin() { return std::reverse_iterator<iterator>(end()); }
  auto rend() { return std::reverse_iterator<iterator>(begin()); }
  auto rbegin() const { return std::reverse_iterator<const_iterator>(end()); }
  auto rend() const { return std::reverse_iterator<const_iterator>(begin()); }

  T& operator[](size_t i) { return Self().data()[i]; }
  const T& operator[](size_t i) const { return Self().data()[i]; }
  // Checked throws std::out_of_range for any index at or past size(). With three elements, at(2)
  // returns the last one and at(3) throws; operator[], front and back make no such test.
  T& at(size_t i) { return Self().data()[Checked(i)]; }
  const T& at(size_t i) const { return Self().data()[Checked(i)]; }
  T& front() { return Self().data()[0]; }
  const T& front() const { return Self().data()[0]; }
  T& back() { return Self().data()[Self().size() - 1]; }
  const T& back() const { return Self().data()[Self().size() - 1]; }

 protected:
  // Protected, so only a derived array can build this base; that is what makes the casts in Self()
  // valid.
  TContiguousAccess() = default;

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
  const Derived& Self() const { return static_cast<const Derived&>(*this); }
  size_t Checked(size_t i) const {
    if (i >= Self().size()) throw std::out_of_range("array index");
    return i;
  }
};

}  // namespace polvex
