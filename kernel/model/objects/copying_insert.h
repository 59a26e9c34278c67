#pragma once
// The insert overloads of an array of plain values, as std::vector has them,
// all made from the array's own InsertCopies(pos, values, n), which copies n
// values that do not lie in the array. Values that may lie in the array are
// copied out first.
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace polvex {

template <typename Derived, typename T>
class TCopyingInsert {
 public:
  T* insert(const T* pos, const T& value) {
    const T copy = value;  // may refer into the array
    return Self().InsertCopies(pos, &copy, 1);
  }
  T* insert(const T* pos, size_t n, const T& value) {
    const std::vector<T> values(n, value);
    return Self().InsertCopies(pos, values.data(), n);
  }
  template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
  T* insert(const T* pos, It first, It last) {
    const std::vector<T> values(first, last);  // the source may be this array
    return Self().InsertCopies(pos, values.data(), values.size());
  }
  T* insert(const T* pos, std::initializer_list<T> values) {
    return Self().InsertCopies(pos, values.begin(), values.size());
  }

 protected:
  TCopyingInsert() = default;

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
};

}  // namespace polvex
