#pragma once
// Geometry enters the kernel only with finite coordinates: NaN and infinities
// would never compare equal when rings are closed and would spread through
// every box and measure computed from them.
#include <cmath>
#include <cstdint>

#include "kernel/model/geometry_types.h"

namespace polvex {

inline bool IsFinitePoint(const TPointD& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Whether the first `count` points (and, when given, `count` x/y/z triples) are all finite.
inline bool AllFinite(const TPointD* points, int32_t count, const double* xyz = nullptr) {
  for (int32_t i = 0; i < count; ++i)
    if (!IsFinitePoint(points[i])) return false;
  if (xyz)
    for (int32_t i = 0; i < count * 3; ++i)
      if (!std::isfinite(xyz[i])) return false;
  return true;
}

}  // namespace polvex
