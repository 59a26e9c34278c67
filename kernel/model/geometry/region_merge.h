#pragma once
// An area drawn inside a region of the same layer becomes a hole of that
// region (or an island inside one of its holes) instead of an object of its own.
#include <cstdint>

#include "kernel/model/feature.h"

namespace polvex {

class TLayer;

// The last area object of the layer, other than the object, with a ring that
// encloses every part of the object, and that ring's index; false when none.
bool FindEnclosingRegion(TLayer& layer, const TFeatureM& object, TFeatureM*& region, int32_t& partIndex);
// The object's rings go into the region after its ring partIndex, each a hole
// where that ring is not one (and an island where it is); the object is
// deleted. Changes and deletions are announced as the host asked.
void MergeIntoRegion(TLayer& layer, TFeatureM& object, TFeatureM& region, int32_t partIndex);

}  // namespace polvex
