#pragma once
// Where a label goes: its corner from the anchor and the position bits, and
// its quadrilateral on screen.
#include <QPoint>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/geometry/pixel_trunc.h"

namespace polvex {

// Label position bits.
inline constexpr uint32_t kLabelRight = 1;
inline constexpr uint32_t kLabelLeft = 2;
inline constexpr uint32_t kLabelAbove = 4;
inline constexpr uint32_t kLabelBelow = 8;

// A placed label: the corners in pixels, from the text's top left corner
// clockwise on screen before turning, and their bounding rectangle.
struct TLabelQuad {
  std::array<QPoint, 4> corners;
  TRectI bounds;
};

// Per-label pixel arithmetic, inline as it runs several times for every label.
inline int ClampToPixel(long long value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Adds without wrapping round: far anchors stay far.
inline int AddSaturated(int a, int b) { return ClampToPixel(static_cast<long long>(a) + b); }

// The offset turned by angle radians (counter-clockwise on screen), to whole degrees.
QPoint TurnLabelOffset(QPoint offset, double angle);

// The offset from the anchor to the label's top left corner for a label cx by
// cy pixels, gap pixels away on the sides the bits name (centred on the other
// axis), turned by angle radians (counter-clockwise on screen).
inline QPoint PlaceLabel(uint32_t position, int gap, int cx, int cy, double angle) {
  // Wide sums: the gap comes from the host's record as it is.
  long long dx = 0, dy = 0;
  const long long g = gap;
  if (position & kLabelRight) dx += g;
  else if (position & kLabelLeft) dx -= g + cx;
  if (position & kLabelAbove) dy -= g + cy;
  else if (position & kLabelBelow) dy += g;
  if (!(position & (kLabelRight | kLabelLeft))) dx -= cx / 2;
  if (!(position & (kLabelAbove | kLabelBelow))) dy -= cy / 2;
  const QPoint offset(ClampToPixel(dx), ClampToPixel(dy));
  return angle != 0 ? TurnLabelOffset(offset, angle) : offset;
}

// The label's quadrilateral with its top left corner at (px, py), turned about
// that corner by angle radians counter-clockwise on screen; cx and cy are not
// negative.
TLabelQuad BuildLabelQuad(int px, int py, int cx, int cy, double angle);

}  // namespace polvex
