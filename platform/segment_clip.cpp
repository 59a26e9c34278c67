/*
 * Clips integer polylines and rings to a rectangle in floating point, and widens a surface
 * rectangle without int overflow. Polylines are clipped one segment at a time with Liang-Barsky
 * parameters, and a segment is joined to the previous piece when that piece ended at this
 * segment's start without being cut. Rings are clipped with Sutherland-Hodgman against the four
 * box edges in turn, so the result stays a single polygon. AllInside lets a caller test whether
 * every point already lies in the box.
 */
#include "platform/segment_clip.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace platform {
namespace {

// Liang-Barsky: the parameters t0 < t1 of the part of a -> b inside the box.
bool ClipSegment(QPointF a, QPointF b, const QRectF& box, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  // Coordinates are taken relative to a, so lo and hi are the edges' offsets, and a point a + t·d
  // is inside on an axis when t·d lies between them.
  const double d[2] = {b.x() - a.x(), b.y() - a.y()};
  const double lo[2] = {box.left() - a.x(), box.top() - a.y()};
  const double hi[2] = {box.right() - a.x(), box.bottom() - a.y()};
  for (int axis = 0; axis < 2; ++axis) {
    // A segment parallel to this axis has nothing to divide by: it is kept whole or refused,
    // depending on whether a lies between the two edges.
    if (d[axis] == 0) {
      if (lo[axis] > 0 || hi[axis] < 0) return false;
      continue;
    }
    // With d negative the order flips. Example: a.x = 10, b.x = 0, box 2..8 gives lo = -8, hi =
    // -2, d = -10, so enter = 0.8 and leave = 0.2, which the swap reorders.
    double enter = lo[axis] / d[axis], leave = hi[axis] / d[axis];
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    // Only a strict inequality refuses the segment, so t0 == t1 keeps one touching point.
    if (t0 > t1) return false;
  }
  return true;
}

// Returning the end points exactly at t 0 and 1 lets pieces meet at identical points, with no
// rounding in between.
QPointF At(QPointF a, QPointF b, double t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  return QPointF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t);
}

enum class Edge { Left, Right, Top, Bottom };

bool Inside(QPointF p, Edge edge, const QRectF& box) {
  switch (edge) {
    case Edge::Left: return p.x() >= box.left();
    case Edge::Right: return p.x() <= box.right();
    case Edge::Top: return p.y() >= box.top();
    case Edge::Bottom: return p.y() <= box.bottom();
  }
  return true;
}

// Where a -> b crosses the edge's line (a and b on different sides).
QPointF Crossing(QPointF a, QPointF b, Edge edge, const QRectF& box) {
  if (edge == Edge::Left || edge == Edge::Right) {
    const double x = edge == Edge::Left ? box.left() : box.right();
    // a and b lie on different sides of this line, so their x values differ and the division is by
    // a nonzero width.
    return QPointF(x, a.y() + (b.y() - a.y()) * ((x - a.x()) / (b.x() - a.x())));
  }
  const double y = edge == Edge::Top ? box.top() : box.bottom();
  return QPointF(a.x() + (b.x() - a.x()) * ((y - a.y()) / (b.y() - a.y())), y);
}

// Sutherland-Hodgman against one edge.
QPolygonF ClipAgainst(const QPolygonF& ring, Edge edge, const QRectF& box) {
  QPolygonF out;
  if (ring.isEmpty()) return out;
  // Starting from the last point makes the edge from the last point back to the first take part,
  // so the ring is treated as closed.
  QPointF previous = ring.back();
  bool previousInside = Inside(previous, edge, box);
  for (const QPointF& current : ring) {
    const bool currentInside = Inside(current, edge, box);
    if (currentInside != previousInside) out.append(Crossing(previous, current, edge, box));
    if (currentInside) out.append(current);
    previous = current;
    previousInside = currentInside;
  }
  return out;
}

int Saturated(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

bool AllInside(std::span<const QPoint> points, const QRect& box) {
  return std::all_of(points.begin(), points.end(), [&box](const QPoint& p) { return box.contains(p); });
}

std::vector<QPolygonF> ClipPolyline(std::span<const QPoint> points, bool closed, const QRectF& box) {
  std::vector<QPolygonF> pieces;
  const std::size_t n = points.size();
  // A closed polyline of n points has n segments, the last one running from points[n-1] back to
  // points[0].
  const std::size_t segments = n < 2 ? 0 : closed ? n : n - 1;
  bool open = false;  // whether the last piece ends where the next segment starts
  for (std::size_t i = 0; i < segments; ++i) {
    const QPointF a = points[i], b = points[(i + 1) % n];
    double t0 = 0, t1 = 1;
    if (!ClipSegment(a, b, box, t0, t1)) {
      open = false;
      continue;
    }
    // Example: (0,0), (10,0), (20,0) in a box spanning x 5..15. The first segment gives t0 = 0.5
    // and t1 = 1, which starts the piece [(5,0), (10,0)] and leaves open set. The second gives t0
    // = 0 and t1 = 0.5, which appends (15,0) and clears open.
    if (!open || t0 > 0) pieces.emplace_back(QPolygonF{At(a, b, t0)});
    pieces.back().append(At(a, b, t1));
    open = t1 >= 1;
  }
  return pieces;
}

QPolygonF ClipRing(std::span<const QPoint> ring, const QRectF& box) {
  QPolygonF out;
  out.reserve(static_cast<qsizetype>(ring.size()));
  for (const QPoint& p : ring) out.append(QPointF(p));
  for (Edge edge : {Edge::Left, Edge::Right, Edge::Top, Edge::Bottom}) out = ClipAgainst(out, edge, box);
  return out;
}

// The sums are computed in 64 bits and clamped to int, so a surface near the int limits, or a
// large margin, saturates instead of overflowing.
QRect GrownBox(const QRect& surface, int margin) {
  return QRect(QPoint(Saturated(std::int64_t{surface.left()} - margin), Saturated(std::int64_t{surface.top()} - margin)),
               QPoint(Saturated(std::int64_t{surface.right()} + margin),
                      Saturated(std::int64_t{surface.bottom()} + margin)));
}

}  // namespace platform
