#pragma once
// The rubber bands of dragged shapes: the corners of rectangles and ellipses
// as the edit restrictions constrain them, and the dots of ellipse and
// quarter-arc bands, one every two pixels of arc.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/view/map_view/geometry_types.h"

namespace polvex {

// Restriction 32 makes a square (circle), then 16 makes the anchor its centre.
void ConstrainCorners(uint32_t restrictions, PvPoint& anchor, PvPoint& pointer);
// Nothing when both semi-axes are 2 pixels or less; at most capacity dots.
std::vector<PvPoint> EllipseBandDots(PvPoint a, PvPoint b, size_t capacity);
// Nothing when the pointer shares a row or a column with the anchor.
std::vector<PvPoint> ArcBandDots(PvPoint anchor, PvPoint pointer, size_t capacity);

}  // namespace polvex
