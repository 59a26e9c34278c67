#pragma once
// A compact index of a layer's objects for point and area searches: per object, in list
// order, its type's slot in the search's type masks (or the hidden slot) and its
// box rounded outwards to floats. A search rules most objects out from these
// few contiguous bytes; only the rest have their records read and tested.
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

// A rectangle as the index's entries are tested against it: its sides rounded
// outwards to floats, so that an entry meets it whenever the entry's object
// box meets the rectangle (RectsMeet). The four sides are compared in one
// vector operation: most entries fail one of them at random, which a branch
// per side would mispredict, and a scan over many entries spends its time here.
class THitIndexWindow {
 public:
  explicit THitIndexWindow(const TRectD& rect);
  // The window of the boxes that, widened by reach on every side, hold the
  // point: wider by a hair that covers the rounding of either form.
  static THitIndexWindow AroundPoint(TPointD at, double reach);

  bool Meets(const THitIndexEntry& entry) const {
    TFloats box;
    std::memcpy(&box, &entry.xmin, sizeof box);
    const TInts holds = (box <= high_) & (low_ <= box);
    uint64_t halves[2];
    std::memcpy(halves, &holds, sizeof halves);
    return (halves[0] & halves[1]) == ~uint64_t{0};
  }

 private:
  using TFloats = float __attribute__((vector_size(16)));
  using TInts = int32_t __attribute__((vector_size(16)));
  static_assert(offsetof(THitIndexEntry, ymax) == offsetof(THitIndexEntry, xmin) + 3 * sizeof(float));

  TFloats low_;   // no bound, no bound, the window's xmin, its ymin: below the entry's xmin, ymin, xmax, ymax
  TFloats high_;  // the window's xmax, its ymax, no bound, no bound: above them
};

// The layer's objects changed: one was added, removed, reordered, re-typed,
// shown or hidden, or its box changed. Drops the index.
void NoteObjectsChanged(TLayer& layer);

// The index entries, one per object of the layer's list, when the index is
// current or worth making now; null when the search is to walk the objects
// themselves and report how many it walked with CountPlainVisits.
const THitIndexEntry* UsableHitIndex(TLayer& layer);
void CountPlainVisits(TLayer& layer, size_t visited);

// False only when the layer keeps an index as current that differs from what
// its objects give now (a change that was not noted).
bool HitIndexMatchesObjects(const TLayer& layer);

}  // namespace polvex
