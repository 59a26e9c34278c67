#pragma once
// Pixel arithmetic that runs several times for every object drawn, inline:
// truncation towards zero into the int range, NaN giving 0.
#include <cmath>
#include <limits>

namespace polvex {

inline int TruncToPixel(double value) {
  constexpr double kBelow = std::numeric_limits<int>::min() - 1.0, kAbove = std::numeric_limits<int>::max() + 1.0;
  if (value > kBelow && value < kAbove) return static_cast<int>(value);
  if (std::isnan(value)) return 0;
  return value > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace polvex
