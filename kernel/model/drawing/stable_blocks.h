#pragma once
// A growing array whose elements never move: they live in blocks of a fixed
// size, so an element's address holds until the array is cleared. Finding an
// element by its number costs two loads.
#include <cstddef>
#include <memory>
#include <vector>

namespace polvex {

template <class T, size_t kBlockBits = 10>
class TStableBlocks {
 public:
  size_t size() const { return size_; }
  T& operator[](size_t i) { return blocks_[i >> kBlockBits][i & kMask]; }
  const T& operator[](size_t i) const { return blocks_[i >> kBlockBits][i & kMask]; }
  // A new element at the end, as T() makes it.
  T& emplace_back() {
    if ((size_ >> kBlockBits) == blocks_.size()) blocks_.push_back(std::make_unique<T[]>(kBlock));
    return (*this)[size_++];
  }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }

 private:
  static constexpr size_t kBlock = size_t{1} << kBlockBits, kMask = kBlock - 1;
  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t size_ = 0;
};

}  // namespace polvex
