/*
 * Keeps one bit per whole-pixel point of an area, in rows of 64-bit words with stride_ words per
 * row. Reset sizes and clears the bits. AnyCovered and Cover both go through ForWords, which turns
 * a rectangle into word offsets and masks so they can read or set bits. Rectangles must pass Holds
 * first, as ForWords does no bounds checks.
 */
#include "kernel/model/drawing/covered_points.h"

namespace polvex {

void CoveredPoints::Reset(const TRectI& area) {
  area_ = area;
  // An inverted area gives no points at all.
  if (area.left > area.right || area.top > area.bottom) {
    area_ = {0, 0, -1, -1};
    stride_ = 0;
    bits_.clear();
    return;
  }
  // Sizes are computed in 64 bits so extreme corners do not overflow int; e.g. a width of 100
  // gives a stride of 2 words.
  const auto width = static_cast<size_t>(static_cast<int64_t>(area.right) - area.left + 1);
  const auto height = static_cast<size_t>(static_cast<int64_t>(area.bottom) - area.top + 1);
  stride_ = (width + 63) / 64;
  bits_.assign(stride_ * height, 0);
}

// Labels are a word or two wide: those rows are walked without a loop across.
template <typename Word>
void CoveredPoints::ForWords(const TRectI& r, Word&& word) const {
  const auto x0 = static_cast<size_t>(static_cast<int64_t>(r.left) - area_.left);
  const auto x1 = static_cast<size_t>(static_cast<int64_t>(r.right) - area_.left);
  const size_t first = x0 / 64, last = x1 / 64;
  // e.g. x0 = 5, x1 = 70: first is 0 and last is 1, firstMask holds bits 5 to 63, and lastMask
  // holds bits 0 to 6 (points 64 to 70).
  const uint64_t firstMask = ~uint64_t{0} << (x0 % 64), lastMask = ~uint64_t{0} >> (63 - x1 % 64);
  const auto rows = static_cast<size_t>(static_cast<int64_t>(r.bottom) - r.top + 1);
  const size_t start = static_cast<size_t>(static_cast<int64_t>(r.top) - area_.top) * stride_ + first;
  const size_t end = start + rows * stride_;
  // A span inside one word needs both masks at once.
  if (first == last) {
    const uint64_t mask = firstMask & lastMask;
    for (size_t at = start; at != end; at += stride_) word(at, mask);
  } else if (last == first + 1) {
    for (size_t at = start; at != end; at += stride_) {
      word(at, firstMask);
      word(at + 1, lastMask);
    }
  } else {
    for (size_t at = start; at != end; at += stride_) {
      word(at, firstMask);
      for (size_t w = 1; w < last - first; ++w) word(at + w, ~uint64_t{0});
      word(at + last - first, lastMask);
    }
  }
}

bool CoveredPoints::AnyCovered(const TRectI& r) const {
  const uint64_t* bits = bits_.data();
  uint64_t any = 0;
  ForWords(r, [&](size_t at, uint64_t mask) { any |= bits[at] & mask; });
  return any != 0;
}

void CoveredPoints::Cover(const TRectI& r) {
  uint64_t* bits = bits_.data();
  ForWords(r, [&](size_t at, uint64_t mask) { bits[at] |= mask; });
}

}  // namespace polvex
