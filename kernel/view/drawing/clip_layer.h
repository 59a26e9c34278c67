#pragma once
// A new layer holding what lies of another layer's objects inside a rectangle.
#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TMapView;

// Makes a clone of the layer at index (its name with "Clone", projection,
// fields, parameters and styles) covering the rectangle, and fills it: objects
// whose box lies inside are copied with their values; areas that cross the
// rectangle are clipped to it; other objects that cross it, and those apart
// from it, are left out. The new layer's id; -1 for a bad index or when the
// layer cannot be made.
int32_t CreateClipLay(TMapView& view, int32_t index, const TRectD& clip);

}  // namespace polvex
