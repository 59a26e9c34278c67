#pragma once
// The whole-pixel points of an area that upright rectangles cover, one bit
// each. Rectangles with whole-pixel corners meet (touching counts) exactly
// when they share a point, so whether a rectangle meets any covered one is
// read from the bits under it, however many there are.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class CoveredPoints {
 public:
  // The points of the area, corners included, none covered; no points for an
  // empty area.
  void Reset(const TRectI& area);
  // Whether the rectangle lies in the area (and is one: left <= right, top <= bottom).
  bool Holds(const TRectI& r) const {
    return r.left >= area_.left && r.left <= r.right && r.right <= area_.right && r.top >= area_.top &&
           r.top <= r.bottom && r.bottom <= area_.bottom;
  }
  // Whether a point of the rectangle, held in the area, is covered.
  bool AnyCovered(const TRectI& r) const;
  // Covers the points of the rectangle, held in the area.
  void Cover(const TRectI& r);

 private:
  // Calls word(at, mask) for each word under the rectangle, with the mask of
  // the rectangle's points in it.
  template <typename Word>
  void ForWords(const TRectI& r, Word&& word) const;

  TRectI area_{0, 0, -1, -1};
  size_t stride_ = 0;  // words in a row
  std::vector<uint64_t> bits_;
};

}  // namespace polvex
