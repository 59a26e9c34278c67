/*
 * Offsets polylines sideways. ParallelOffset moves every segment along its right-hand normal and
 * places each inner vertex where the lines of neighbouring moved segments cross. JoinPath chains
 * several lines into one path, orienting each line to continue from the path's end. It records in
 * TPathPiece where each line lies, so PieceOfPath can cut an offset of the path back into per-line
 * pieces. An offset path can be cut this way because ParallelOffset keeps the point count, so path
 * indices stay valid.
 */
#include "kernel/model/geometry/line_offset.h"

#include <algorithm>
#include <cmath>

#include "kernel/model/geometry/geometry.h"

namespace polvex {

namespace {

struct TSegment {
  TPointD a, b;
};

// The normal (dy, -dx) / length points right of a to b; example: a = (0,0), b = (10,0), d = 2
// gives (0,-2), moving the segment to y = -2. A zero-length segment stays where it is.
TSegment Moved(TPointD a, TPointD b, double d) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return {a, b};
  const double nx = dy / length * d, ny = -dx / length * d;
  return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}};
}

bool Near(TPointD a, TPointD b, double tolerance) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy <= tolerance * tolerance;
}

}  // namespace

std::vector<TPointD> ParallelOffset(std::span<const TPointD> points, double d) {
  const size_t n = points.size();
  // With fewer than two points there is no segment to move, so the input is returned unchanged.
  if (n < 2) return {points.begin(), points.end()};
  std::vector<TSegment> moved;
  moved.reserve(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) moved.push_back(Moved(points[i], points[i + 1], d));
  std::vector<TPointD> out(n);
  out[0] = moved.front().a;
  out[n - 1] = moved.back().b;
  for (size_t i = 1; i + 1 < n; ++i) {
    const TSegment& before = moved[i - 1];
    const TSegment& after = moved[i];
    // When the line turns straight back, the two moved segments are parallel on opposite sides.
    // The vertex then reflects the previous output point through the moved end; example: previous
    // (0,-2) and moved end (10,-2) give (20,-2).
    if (points[i - 1].x == points[i + 1].x && points[i - 1].y == points[i + 1].y) {
      out[i] = {2 * before.b.x - out[i - 1].x, 2 * before.b.y - out[i - 1].y};
      continue;
    }
    // The carrying lines' crossing, wherever it lies; parallel lines have none.
    const double ax = before.b.x - before.a.x, ay = before.b.y - before.a.y;
    const double bx = after.b.x - after.a.x, by = after.b.y - after.a.y;
    TPointD cross = before.b;
    // A cross product below 1e-14 means parallel lines, and the vertex stays at the first
    // segment's moved end. Example: (0,0), (10,0), (10,10) with d = 2 moves the segments to y = -2
    // and x = 12, which cross at (12,-2).
    if (std::abs(bx * ay - ax * by) >= 1e-14) LineCross(cross, before.a, before.b, after.a, after.b, 1e-14);
    out[i] = cross;
  }
  return out;
}

bool ChordNormalShift(std::span<const TPointD> points, double d, double& dx, double& dy) {
  if (points.size() < 2) return false;
  const TPointD a = points.front(), b = points.back();
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  // The negated test also rejects a NaN length.
  if (!(length > 0)) return false;
  // The chord's direction turned to the right for a positive d, to the left for a negative one.
  dx = (b.y - a.y) / length * d;
  dy = -(b.x - a.x) / length * d;
  return true;
}

bool JoinPath(const std::vector<std::vector<TPointD>>& lines, double tolerance, std::vector<TPointD>& path,
              std::vector<TPathPiece>& pieces) {
  path.clear();
  pieces.clear();
  if (lines.empty()) return false;
  for (const auto& line : lines)
    if (line.size() < 2) return false;
  bool firstReversed = false;
  if (lines.size() > 1) {
    const auto& second = lines[1];
    auto touchesSecond = [&](TPointD p) { return Near(p, second.front(), tolerance) || Near(p, second.back(), tolerance); };
    // The first line is reversed only when its start, but not its end, meets an end of the second
    // line, so a line touching at both ends keeps its direction.
    firstReversed = !touchesSecond(lines[0].back()) && touchesSecond(lines[0].front());
  }
  path = lines[0];
  if (firstReversed) std::reverse(path.begin(), path.end());
  pieces.push_back({0, lines[0].size(), firstReversed});
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto& line = lines[i];
    const TPointD end = path.back();
    bool reversed;
    // When both ends of the line meet the path's end, its start is preferred and it is not
    // reversed.
    if (Near(line.front(), end, tolerance)) reversed = false;
    else if (Near(line.back(), end, tolerance)) reversed = true;
    else return false;
    const size_t start = path.size() - 1;  // the joint point is shared
    // The appended line skips its joint point, so each piece still counts its line's full size and
    // shares its first point with the previous piece.
    if (reversed) path.insert(path.end(), line.rbegin() + 1, line.rend());
    else path.insert(path.end(), line.begin() + 1, line.end());
    // Example: lines of 3 and 4 points give pieces {0, 3} and {2, 4} in a 6-point path.
    pieces.push_back({start, line.size(), reversed});
  }
  return true;
}

std::vector<TPointD> PieceOfPath(const std::vector<TPointD>& path, const TPathPiece& piece) {
  std::vector<TPointD> out(path.begin() + static_cast<std::ptrdiff_t>(piece.start),
                           path.begin() + static_cast<std::ptrdiff_t>(piece.start + piece.count));
  if (piece.reversed) std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace polvex
