#pragma once
// The labels already placed in one layer pass, and whether a new one would
// overlap any of them. A grid over the screen finds the few placed labels
// near a new one, so a pass with many labels stays linear.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kernel/model/drawing/label_placement.h"

namespace polvex {

// Whether two labels overlap: their bounding rectangles meet (touching counts)
// and an edge of one crosses an edge of the other, or one lies wholly inside
// the other.
bool LabelsOverlap(const TLabelQuad& a, const TLabelQuad& b);

class PlacedLabels {
 public:
  // Room for that many labels, so a pass adding them does not move them.
  void Reserve(size_t count);
  bool Collides(const TLabelQuad& label) const;
  // Whether an upright placed label meets the area (touching counts). Any
  // upright label holding the area then overlaps that one, so a label known
  // only by a line it holds collides whatever its width turns out to be.
  bool UprightMeets(const TRectI& area) const;
  void Add(const TLabelQuad& label);

 private:
  // Whether the test holds for a placed label (by its number) whose bounds meet these bounds.
  template <typename Test>
  bool AnyMeeting(const TRectI& bounds, Test&& test) const;
  template <typename Visit>
  void ForEachCell(const TRectI& bounds, Visit&& visit) const;
  bool Oversized(const TRectI& bounds) const;

  std::vector<TLabelQuad> labels_;
  std::vector<TRectI> bounds_;  // the labels' bounds again, side by side for the quick test
  std::vector<bool> solidUpright_;  // upright and neither flat nor a point
  std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
  std::vector<uint32_t> oversized_;  // labels spanning too many cells to file, checked always
};

}  // namespace polvex
