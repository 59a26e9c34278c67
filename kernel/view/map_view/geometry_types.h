#pragma once
// Plain geometry records of the view: surface sizes, over the kernel's shared
// plane types (TRectD and its helpers).
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

struct PvSize {
  int32_t width, height;
  bool operator==(const PvSize&) const = default;
};

// Valid when strictly wider and higher than nothing.
constexpr bool IsValid(const TRectD& r) { return r.xmin < r.xmax && r.ymin < r.ymax; }

}  // namespace polvex
