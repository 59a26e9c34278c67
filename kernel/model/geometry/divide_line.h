#pragma once
// Splitting a one-part line at given points into new line objects.
#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// Cuts the line at the points of the count given that lie on it (others are
// ignored) into new polylines, each with a copy of the line's values; the line
// itself stays. At most count + 1 pieces: outIds must hold that many. 0 for an
// unknown id, a line of several parts or of fewer than two vertices; else 1
// (with outCount 0 when no point lies on the line).
int DivideLine(TLayer& layer, int32_t objectId, int32_t count, const TPointD* points, int32_t& outCount,
               int32_t* outIds);

}  // namespace polvex
