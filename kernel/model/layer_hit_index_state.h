#pragma once
// What a layer keeps for its point and area searches (hit_index.h): a compact copy of
// each object's type, visibility and box in list order, and whether it still
// matches the objects.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace polvex {

// Four consecutive objects as a point search first looks at them, side by
// side so that a search tests the four at once: their boxes rounded outwards
// to floats, and their types' places in the search's type masks
// (hit_index.h), or the hidden place for an object that is not shown. Lanes
// past the last object have the hidden place and a box that meets nothing.
inline constexpr int kHitIndexLanes = 4;
struct THitIndexBlock {
  float xmin[kHitIndexLanes], ymin[kHitIndexLanes], xmax[kHitIndexLanes], ymax[kHitIndexLanes];
  uint8_t slot[kHitIndexLanes];
};

struct TLayerHitIndexState {
  std::vector<THitIndexBlock> hitIndex;  // object i in block i / 4, lane i % 4, while current
  size_t hitIndexCount = 0;              // the objects it holds
  uint64_t hitIndexSlots = 0;            // the places its objects take, a bit each
  bool hitIndexCurrent = false;
  const void* hitIndexList = nullptr;  // the object array the entries were made from
  size_t plainVisits = 0;              // objects walked without the index since it was dropped
};

}  // namespace polvex
