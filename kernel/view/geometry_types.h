#pragma once
// Plain geometry records of the view: map rectangles and surface sizes.
#include "kernel/include/polvex.h"

namespace polvex {

// A map rectangle; empty is (1e308, 1e308, -1e308, -1e308).
struct TRectD {
  double xmin, ymin, xmax, ymax;
};

struct PvSize {
  int32_t width, height;
  bool operator==(const PvSize&) const = default;
};

constexpr TRectD EmptyRect() { return {1e308, 1e308, -1e308, -1e308}; }
// Valid when strictly wider and higher than nothing.
constexpr bool IsValid(const TRectD& r) { return r.xmin < r.xmax && r.ymin < r.ymax; }

}  // namespace polvex
