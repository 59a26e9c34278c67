// A table's bounds: the written box padded and rounded outward to a step.
#include "kernel/layerfiles/table_bounds.h"

#include <algorithm>
#include <cmath>

namespace polvex {

namespace {

// The step is a power of ten of about a thousandth of the box's larger side
// (between 0.024 % and 0.24 % of it), and every edge lies 9.4 to 10.4 steps
// outside the box. The offsets put the places where a step or an edge changes
// off the round numbers that coordinates and sizes tend to be: those changes
// come where the side is 0.415 times a power of ten, and where an edge of the
// box is 0.618 of a step short of (or past) a multiple of the step.
constexpr double kStepsPerSide = 1000;
constexpr double kSideOffset = 0.382;
constexpr double kEdgeOffset = 0.618;
constexpr double kMarginSteps = 10;

}  // namespace

TRectD TableBounds(const TRectD& box) {
  if (!(box.xmin <= box.xmax && box.ymin <= box.ymax)) return {0, 0, 1, 1};
  const double side = std::max({box.xmax - box.xmin, box.ymax - box.ymin, 1.0});
  const double step = std::pow(10.0, std::floor(std::log10(side) + kSideOffset)) / kStepsPerSide;
  const TRectD bounds{(std::floor(box.xmin / step + kEdgeOffset) - kMarginSteps) * step,
                      (std::floor(box.ymin / step + kEdgeOffset) - kMarginSteps) * step,
                      (std::ceil(box.xmax / step - kEdgeOffset) + kMarginSteps) * step,
                      (std::ceil(box.ymax / step - kEdgeOffset) + kMarginSteps) * step};
  if (std::isfinite(bounds.xmin) && std::isfinite(bounds.ymin) && std::isfinite(bounds.xmax) &&
      std::isfinite(bounds.ymax))
    return bounds;
  // Coordinates near the largest doubles: room of a hundredth of the side.
  const double pad = side * 0.01;
  return {box.xmin - pad, box.ymin - pad, box.xmax + pad, box.ymax + pad};
}

}  // namespace polvex
