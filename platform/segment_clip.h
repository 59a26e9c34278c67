#pragma once
// Cuts figures to a box before they are handed to QPainter, so that a vertex
// far outside the surface costs nothing: a polyline keeps the pieces of its
// segments that cross the box, a ring becomes the part of its area inside the
// box. Points are int, the cuts are computed in double, so nothing overflows.
// The box should exceed the surface by at least the pen's reach.
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

#include <span>
#include <vector>

namespace platform {

// How far beyond the surface figures go to QPainter as they are. Only what
// reaches farther is cut, so the cut points lie so far out that the edges
// crossing the surface keep their course to well below a pixel's rounding.
inline constexpr int kCutReach = 1 << 14;

// Whether every point lies in the box (then nothing needs cutting).
bool AllInside(std::span<const QPoint> points, const QRect& box);

// The pieces of the polyline (with the line back to its start when `closed`)
// inside the box, each a run of connected segments.
std::vector<QPolygonF> ClipPolyline(std::span<const QPoint> points, bool closed, const QRectF& box);

// The ring cut to the box edge by edge; the area inside the box is the
// ring's, extra edges run along the box's border.
QPolygonF ClipRing(std::span<const QPoint> ring, const QRectF& box);

// The surface box grown by `margin` on every side, saturated to int.
QRect GrownBox(const QRect& surface, int margin);

}  // namespace platform
