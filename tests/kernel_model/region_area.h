#pragma once
// The area a region covers: its parts' areas, holes taken away.
#include <cmath>

#include "kernel/model/feature.h"

namespace polvex::testing {

inline double RegionArea(const TFeatureM& region) {
  double total = 0;
  for (const TPartM& part : region.parts) {
    double a = 0;
    for (size_t i = 0; i + 1 < part.points.size(); ++i)
      a += part.points[i].x * part.points[i + 1].y - part.points[i + 1].x * part.points[i].y;
    total += part.hole ? -std::abs(a) / 2 : std::abs(a) / 2;
  }
  return total;
}

}  // namespace polvex::testing
