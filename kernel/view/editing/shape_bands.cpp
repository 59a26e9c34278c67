// Corner constraints and the dotted bands of ellipses and quarter arcs.
#include "kernel/view/editing/shape_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "kernel/model/objects/shape_creation.h"
#include "kernel/model/geometry/view_transform.h"

namespace polvex {

namespace {

constexpr uint32_t kFromCentre = 16;
constexpr uint32_t kSquare = 32;
// The angle step, in radians, between samples of the arc.
constexpr double kStep = 0.002;
constexpr double kDotSpacing = 2.0;

// Saturates a 64-bit result to the int32 range.
int32_t Clamp(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
// Zero counts as positive, so a zero offset still gets a direction.
int64_t SignOf(int64_t v) { return v < 0 ? -1 : 1; }

// Dots every two pixels of arc along (cos t a + cx, sin t b + cy), t from `from` to `to`.
void ArcDots(std::vector<PvPoint>& dots, double cx, double cy, double a, double b, double from, double to,
             size_t capacity) {
  double run = 0.0;
  for (double t = from; t <= to && dots.size() < capacity; t += kStep) {
    // This adds the arc length of one step, |(−a sin t, b cos t)| × kStep. For a circle of radius
    // 100 each step adds 0.2 px, so a dot is placed every 10 steps.
    run += std::hypot(a * std::sin(t), b * std::cos(t)) * kStep;
    if (run < kDotSpacing) continue;
    run = 0.0;
    dots.push_back({TViewTransform::TruncPixel(std::cos(t) * a + cx), TViewTransform::TruncPixel(std::sin(t) * b + cy)});
  }
}

}  // namespace

void ConstrainCorners(uint32_t restrictions, PvPoint& anchor, PvPoint& pointer) {
  if (restrictions & kSquare) {
    // The offsets are computed in 64 bits so that differences of extreme coordinates cannot
    // overflow.
    const int64_t dx = int64_t{pointer.x} - anchor.x, dy = int64_t{pointer.y} - anchor.y;
    // The shorter side is stretched to match the longer one, keeping its sign. Anchor (0,0) with
    // pointer (3,−5) gives pointer (5,−5).
    if (std::llabs(dx) <= std::llabs(dy))
      pointer.x = Clamp(anchor.x + SignOf(dx) * std::llabs(dy));
    else
      pointer.y = Clamp(anchor.y + SignOf(dy) * std::llabs(dx));
  }
  if (restrictions & kFromCentre) {
    // The anchor is mirrored through itself, so the original anchor becomes the centre. Anchor
    // (10,10) with pointer (15,12) gives anchor (5,8).
    anchor.x = Clamp(2 * int64_t{anchor.x} - pointer.x);
    anchor.y = Clamp(2 * int64_t{anchor.y} - pointer.y);
  }
}

std::vector<PvPoint> EllipseBandDots(PvPoint p, PvPoint q, size_t capacity) {
  // The centre and the semi-axes are truncated to whole pixels.
  const double cx = std::trunc((static_cast<double>(p.x) + q.x) * 0.5), cy = std::trunc((static_cast<double>(p.y) + q.y) * 0.5);
  const double a = std::trunc(std::abs(static_cast<double>(q.x) - p.x) * 0.5), b = std::trunc(std::abs(static_cast<double>(q.y) - p.y) * 0.5);
  std::vector<PvPoint> dots;
  if (a <= 2 && b <= 2) return dots;
  constexpr double pi = std::numbers::pi;
  double from = 0.0, to = 2 * pi;
  // A flat ellipse is dotted only over t in [0, π].
  if (b <= 2) to = pi;
  if (a < 2) {
    // A narrow ellipse is dotted only over t in [π/2, π].
    from = pi / 2;
    to = pi;
  }
  ArcDots(dots, cx, cy, a, b, from, to, capacity);
  return dots;
}

std::vector<PvPoint> ArcBandDots(PvPoint anchor, PvPoint pointer, size_t capacity) {
  const TQuarterArc arc = QuarterArcOf(anchor.x, anchor.y, pointer.x, pointer.y);
  std::vector<PvPoint> dots;
  if (arc.quadrant == 0) return dots;
  // The quarter arc covers π/2 of parameter, starting at the angle its quadrant gives.
  ArcDots(dots, arc.cx, arc.cy, arc.rx, arc.ry, arc.start, arc.start + std::numbers::pi / 2, capacity);
  return dots;
}

}  // namespace polvex
