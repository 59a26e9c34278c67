#pragma once
// A compact index of a layer's objects for point and area searches: per object, in list
// order, its type's slot in the search's type masks (or the hidden slot) and its
// box rounded outwards to floats, four objects to a block. A search rules most
// objects out from these few contiguous bytes, four at a time; only the rest
// have their records read and tested.
//
// The index is derived from the objects and never trusted once they change:
// every change of the object list, or of an object's type, state word or box,
// calls NoteObjectsChanged, which drops it. A later search makes it again once
// the searches without it have walked as many objects as making it reads, so a
// host that alternates edits and clicks pays at most about twice the plain walks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/layer_hit_index_state.h"

namespace polvex {

class TLayer;

// A type's slot: types 0 .. 31 their own, all others (higher or negative) 32.
inline constexpr uint32_t kOtherTypesSlot = 32;
// The slot of an object that is not shown (a nonzero state word): no search
// accepts it.
inline constexpr uint32_t kHiddenSlot = 33;
constexpr uint32_t TypeSlot(int32_t type) { return std::min(static_cast<uint32_t>(type), kOtherTypesSlot); }

// The bit of each slot in mask.
constexpr uint64_t SlotBit(uint32_t slot) { return uint64_t{1} << slot; }

// The lanes of the block (lane 0 the lowest bit) whose slot is one of mask's.
inline uint32_t LanesInSlots(const THitIndexBlock& block, uint64_t mask) {
  uint32_t lanes = 0;
  for (int lane = 0; lane < kHitIndexLanes; ++lane) lanes |= static_cast<uint32_t>((mask >> block.slot[lane]) & 1u) << lane;
  return lanes;
}

// A rectangle as the index's boxes are tested against it: its sides rounded
// outwards to floats, so that a box meets it whenever the object box it was
// made from meets the rectangle (RectsMeet). A block's four boxes are compared
// side by side in vector operations: a scan over many objects spends its time
// here, and most boxes fail one side or another at random, which a branch
// per side would mispredict.
class THitIndexWindow {
 public:
  explicit THitIndexWindow(const TRectD& rect);
  // The window of the boxes that, widened by reach on every side, hold the
  // point: wider by a hair that covers the rounding of either form.
  static THitIndexWindow AroundPoint(TPointD at, double reach);

  // The lanes of the block (lane 0 the lowest bit) whose box meets the window.
  uint32_t MeetingLanes(const THitIndexBlock& block) const {
    const TInts meets = (Lanes(block.xmin) <= xmax_) & (Lanes(block.ymin) <= ymax_) & (xmin_ <= Lanes(block.xmax)) &
                        (ymin_ <= Lanes(block.ymax));
    uint64_t halves[2];
    std::memcpy(halves, &meets, sizeof halves);
    if ((halves[0] | halves[1]) == 0) return 0;
    return (meets[0] & 1u) | (meets[1] & 2u) | (meets[2] & 4u) | (meets[3] & 8u);
  }

 private:
  using TFloats = float __attribute__((vector_size(4 * sizeof(float))));
  using TInts = int32_t __attribute__((vector_size(4 * sizeof(int32_t))));
  static_assert(kHitIndexLanes == 4);
  static TFloats Lanes(const float (&values)[kHitIndexLanes]) {
    TFloats v;
    std::memcpy(&v, values, sizeof v);
    return v;
  }

  TFloats xmin_, ymin_, xmax_, ymax_;  // each side in every lane
};

// The layer's objects changed: one was added, removed, reordered, re-typed,
// shown or hidden, or its box changed. Drops the index.
void NoteObjectsChanged(TLayer& layer);

// The index blocks, object i in block i / 4 and lane i % 4 for each object of
// the layer's list, when the index is current or worth making now; null when
// the search is to walk the objects themselves and report how many it walked
// with CountPlainVisits.
const THitIndexBlock* UsableHitIndex(TLayer& layer);
void CountPlainVisits(TLayer& layer, size_t visited);
// The slots the objects of a usable index take, a bit each (SlotBit).
uint64_t HitIndexSlots(const TLayer& layer);

// False only when the layer keeps an index as current that differs from what
// its objects give now (a change that was not noted).
bool HitIndexMatchesObjects(const TLayer& layer);

}  // namespace polvex
