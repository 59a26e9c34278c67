#pragma once
// What a layer keeps for its point and area searches (hit_index.h): a compact copy of
// each object's type, visibility and box in list order, and whether it still
// matches the objects.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace polvex {

// One object as a point search first looks at it: its box rounded outwards to
// floats, and its type's place in the search's type masks (hit_index.h), or
// the hidden place for an object that is not shown.
struct THitIndexEntry {
  float xmin, ymin, xmax, ymax;
  uint8_t slot;
};

struct TLayerHitIndexState {
  std::vector<THitIndexEntry> hitIndex;  // one entry per object while current
  bool hitIndexCurrent = false;
  const void* hitIndexList = nullptr;  // the object array the entries were made from
  size_t plainVisits = 0;              // objects walked without the index since it was dropped
};

}  // namespace polvex
