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

// Whether the entry's object may meet the rectangle: true whenever the
// object's box meets it (RectsMeet), as the entry's box holds the object's. The
// four sides are taken together: most entries fail one of them at random,
// which a branch per side would mispredict.
inline bool EntryMayMeet(const THitIndexEntry& entry, const TRectD& rect) {
  const bool inX = (entry.xmin <= rect.xmax) & (rect.xmin <= entry.xmax);
  const bool inY = (entry.ymin <= rect.ymax) & (rect.ymin <= entry.ymax);
  return inX & inY;
}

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
