#pragma once
// Geometry enters the kernel only with finite coordinates: NaN and infinities
// would never compare equal when rings are closed and would spread through
// every box and measure computed from them.
#include <cmath>
#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

// Whether the first `count` numbers are all finite (true for a count below 1).
inline bool AllFiniteValues(const double* values, int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// Whether the first `count` points (and, when given, `count` x/y/z triples) are all finite.
inline bool AllFinite(const TPointD* points, int64_t count, const double* xyz = nullptr) {
  for (int64_t i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
  return !xyz || AllFiniteValues(xyz, count * 3);
}

}  // namespace polvex
