// A table's bounds: a width of few significant digits around the written box,
// centred on a multiple of an eighth of that width.
#include "kernel/layerfiles/table_bounds.h"

#include <algorithm>
#include <cmath>

namespace polvex {

namespace {

// A table's grid has 2e9 steps across its bounds. A width of 1, 1.25, 2, 2.5,
// 4, 5 or 8 times a power of ten, and a centre on a multiple of an eighth of
// it, make the grid's scale and offset whole numbers for widths of 1 and more,
// so round coordinates come back exactly.
constexpr double kMantissas[] = {1, 1.25, 2, 2.5, 4, 5, 8};
constexpr double kCentreSteps = 8;
// The width is at least 1.4 times the box's larger side, which leaves 2.5 %
// of the side on every edge wherever the centre falls.
constexpr double kRoom = 1.4;
// Where the centre moves to the next multiple: 0.382 of a step short of a
// multiple, off the round numbers where coordinates tend to lie; likewise the
// width changes where the side is no round number (0.71, 0.89, 1.43, 1.79,
// 2.86, 3.57 or 5.71 times a power of ten).
constexpr double kCentreOffset = 0.382;

double Width(double side) {
  const double needed = side * kRoom;
  double decade = std::pow(10.0, std::floor(std::log10(needed)));
  for (int d = 0; d < 2; ++d, decade *= 10)
    for (const double m : kMantissas)
      if (m * decade >= needed) return m * decade;
  return needed;
}

double Centre(double low, double high, double step) {
  return std::floor((low + high) / 2 / step + kCentreOffset) * step;
}

}  // namespace

TRectD TableBounds(const TRectD& box) {
  if (!(box.xmin <= box.xmax && box.ymin <= box.ymax)) return {0, 0, 1, 1};
  const double side = std::max({box.xmax - box.xmin, box.ymax - box.ymin, 1.0});
  const double width = Width(side), step = width / kCentreSteps;
  const double cx = Centre(box.xmin, box.xmax, step), cy = Centre(box.ymin, box.ymax, step);
  const TRectD bounds{cx - width / 2, cy - width / 2, cx + width / 2, cy + width / 2};
  if (std::isfinite(bounds.xmin) && std::isfinite(bounds.ymin) && std::isfinite(bounds.xmax) &&
      std::isfinite(bounds.ymax))
    return bounds;
  // Coordinates near the largest doubles: room of a hundredth of the side.
  const double pad = side * 0.01;
  return {box.xmin - pad, box.ymin - pad, box.xmax + pad, box.ymax + pad};
}

}  // namespace polvex
