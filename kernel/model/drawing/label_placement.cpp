/*
 * Turns label offsets and builds a label's turned rectangle. TurnLabelOffset rounds the turn to
 * whole degrees with TruncToPixel. BuildLabelQuad saturates the far corner, turns the three other
 * corners about the top left one with the cosine and sine of -angle, then recomputes the bounds.
 */
#include "kernel/model/drawing/label_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/model/geometry/geometry.h"

namespace polvex {

QPoint TurnLabelOffset(QPoint offset, double angle) {
  int x = offset.x(), y = offset.y();
  RotateVecDeg(x, y, TruncToPixel(-angle * 180 / std::numbers::pi));
  return {x, y};
}

TLabelQuad BuildLabelQuad(int px, int py, int cx, int cy, double angle) {
  const int right = AddSaturated(px, cx), bottom = AddSaturated(py, cy);
  TLabelQuad quad{{QPoint(px, py), QPoint(right, py), QPoint(right, bottom), QPoint(px, bottom)}, {px, py, right, bottom}};
  // An angle of zero keeps the upright rectangle and its bounds as they are.
  if (angle != 0) {
    const double c = std::cos(-angle), s = std::sin(-angle);
    for (size_t i = 1; i < quad.corners.size(); ++i) {
      int x = quad.corners[i].x(), y = quad.corners[i].y();
      RotatePointCS(px, py, x, y, c, s);
      quad.corners[i] = QPoint(x, y);
    }
    // Bounds restart at the fixed corner and grow over all four corners.
    quad.bounds = {px, py, px, py};
    for (const QPoint& p : quad.corners) {
      quad.bounds.left = std::min(quad.bounds.left, p.x());
      quad.bounds.top = std::min(quad.bounds.top, p.y());
      quad.bounds.right = std::max(quad.bounds.right, p.x());
      quad.bounds.bottom = std::max(quad.bounds.bottom, p.y());
    }
  }
  return quad;
}

}  // namespace polvex
