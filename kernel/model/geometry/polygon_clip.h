#pragma once
// Boolean operations on clipping polygons, done by Clipper. Both operands are
// filled even-odd; the result lists each outer contour followed by its holes
// (hole flag 1), contours open (the first vertex not repeated).
#include <cstdint>

#include "kernel/model/geometry/gpc_polygon.h"

namespace polvex {

enum GpcOperation : int32_t { GPC_DIFF = 0, GPC_INT = 1, GPC_XOR = 2, GPC_UNION = 3 };

// The subject clipped by the clip polygon under the operation; null for an
// unknown operation, an unreadable operand or when memory runs out.
GpcPolygonPtr ClipGPCObjs(int32_t operation, const PvGpcPolygon& subject, const PvGpcPolygon& clip);

// A null accumulator becomes the ring of the n points; otherwise it is replaced
// by (accumulator operation ring). False, with the accumulator as it was, when
// the clip fails.
bool AddPointsToGPCObj(int32_t operation, GpcPolygonPtr& accumulator, const TPointD* points, int32_t n);

}  // namespace polvex
