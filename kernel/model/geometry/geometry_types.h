#pragma once
// The small plane types every part of the kernel shares.
#include <cstdint>

#include "kernel/include/polvex.h"

namespace polvex {

using ::TPointD;

// A map rectangle (xmin, ymin, xmax, ymax); empty is (1e308, 1e308, -1e308, -1e308).
struct TRectD {
  double xmin, ymin, xmax, ymax;
};

// Infinity of geometry, extents and the road graph.
inline constexpr double kGeoInfinity = 1e308;

inline constexpr TRectD EmptyRectD() { return {kGeoInfinity, kGeoInfinity, -kGeoInfinity, -kGeoInfinity}; }

// Whether a box holds no point at all (the empty box, or one with a NaN side).
// A box of one point, or of points on one line, holds them.
constexpr bool HoldsNoPoint(const TRectD& r) { return !(r.xmin <= r.xmax && r.ymin <= r.ymax); }

// Whether two rectangles share a point (touching edges count).
constexpr bool RectsMeet(const TRectD& a, const TRectD& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// Widens a box by one point.
inline void WidenRectD(TRectD& box, double x, double y) {
  if (x < box.xmin) box.xmin = x;
  if (x > box.xmax) box.xmax = x;
  if (y < box.ymin) box.ymin = y;
  if (y > box.ymax) box.ymax = y;
}

inline void WidenRectD(TRectD& box, const TRectD& other) {
  if (other.xmin < box.xmin) box.xmin = other.xmin;
  if (other.xmax > box.xmax) box.xmax = other.xmax;
  if (other.ymin < box.ymin) box.ymin = other.ymin;
  if (other.ymax > box.ymax) box.ymax = other.ymax;
}

// The windowing system's integer point and rectangle.
struct TPointI {
  int32_t x, y;
};

struct TRectI {
  int32_t left, top, right, bottom;
};

// An interval of directions in radians, lo < hi; may reach beyond +-pi.
struct TSector {
  double lo, hi;
};

}  // namespace polvex
