/*
 * Splits a line at given points. CutPositions turns each point lying on the line into a sorted
 * position (segment index plus parameter). CutPieces walks those positions along the vertices and
 * emits the pieces between successive cuts. DivideLine stores each piece as a new polyline
 * carrying the original's values.
 */
#include "kernel/model/geometry/divide_line.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/model/geometry/geometry.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/part_boxes.h"

namespace polvex {

namespace {

constexpr double kEps = 1e-8;

bool Within01(double t) { return t >= 0.0 && t <= 1.0; }

// The parameter of the point on the segment a-b; -1 when it is not on it.
double PositionOnSegment(TPointD a, TPointD b, TPointD p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const bool spansX = std::fabs(dx) > kEps, spansY = std::fabs(dy) > kEps;
  if (spansX && spansY) {
    const double tx = (p.x - a.x) / dx, ty = (p.y - a.y) / dy;
    // On a slanted segment both parameters must agree within kEps and their mean is used; a (0,
    // 0), b (4, 2) and p (2, 1) give tx = ty = 0.5.
    return (Within01(tx) && Within01(ty) && std::fabs(tx - ty) <= kEps) ? (tx + ty) / 2 : -1.0;
  }
  if (spansY) {
    const double t = (p.y - a.y) / dy;
    return (Within01(t) && std::fabs(p.x - a.x) <= 2 * kEps) ? t : -1.0;
  }
  if (spansX) {
    const double t = (p.x - a.x) / dx;
    return (Within01(t) && std::fabs(p.y - a.y) <= 2 * kEps) ? t : -1.0;
  }
  // A zero-length segment matches only a point on its start, at parameter 0.
  return (std::fabs(p.x - a.x) <= 2 * kEps && std::fabs(p.y - a.y) <= 2 * kEps) ? 0.0 : -1.0;
}

// The positions (segment index plus parameter) of the points lying on the line, ascending.
std::vector<double> CutPositions(const TPartM& line, const TPointD* points, int32_t count) {
  std::vector<double> positions;
  const TRectD box = GetPartRect(line);
  for (int32_t k = 0; k < count; ++k) {
    const TPointD p = points[k];
    if (!XYInRectD(box, p.x, p.y)) continue;
    for (int32_t i = 0; i + 1 < line.count(); ++i) {
      const double t = PositionOnSegment(line.points[i], line.points[i + 1], p);
      if (t < 0.0) continue;
      // Only the first matching segment counts, so a point on a shared vertex lands at the end of
      // the earlier segment, i + 1.
      positions.push_back(i + t);
      break;
    }
  }
  std::sort(positions.begin(), positions.end());
  return positions;
}

// The pieces between successive cuts, each as its points.
std::vector<std::vector<TPointD>> CutPieces(const TPartM& line, const std::vector<double>& positions) {
  const auto& v = line.points;
  const int32_t lastVertex = line.count() - 1;
  std::vector<std::vector<TPointD>> pieces;
  std::vector<TPointD> piece{v.front()};  // from the previous cut
  int32_t nextVertex = 1;                 // the first vertex after the previous cut
  int32_t previousVertex = 0;             // the vertex of the previous cut, -1 inside a segment
  double previousPosition = 0.0;
  auto endPiece = [&](TPointD end, int32_t throughVertex) {
    for (int32_t j = nextVertex; j <= throughVertex; ++j) piece.push_back(v[j]);
    piece.push_back(end);
    pieces.push_back(std::move(piece));
    piece = {end};
  };
  auto cutAtVertex = [&](int32_t vertex) {
    // Drops a repeated cut at one vertex, and a cut at vertex 0, where previousVertex starts.
    if (vertex == previousVertex) return;
    endPiece(v[vertex], vertex - 1);
    nextVertex = vertex + 1;
    previousVertex = vertex;
    previousPosition = vertex;
  };
  for (const double p : positions) {
    const int32_t i = static_cast<int32_t>(p);
    const double f = p - i;
    // A cut within eps of a vertex is made at that vertex.
    if (f < kEps || f > 1.0 - kEps) {
      cutAtVertex(std::min(f < kEps ? i : i + 1, lastVertex));
      continue;
    }
    // A cut within kEps of the previous one adds no empty piece.
    if (p - previousPosition < kEps) continue;
    endPiece({v[i].x + f * (v[i + 1].x - v[i].x), v[i].y + f * (v[i + 1].y - v[i].y)}, i);
    nextVertex = i + 1;
    previousVertex = -1;
    previousPosition = p;
  }
  // Closes the rest up to the last vertex; with no piece yet nothing is returned. Line (0,0),
  // (10,0), (10,10) cut at 0.5 and 1.0 gives (0,0)-(5,0), (5,0)-(10,0), (10,0)-(10,10).
  if (!pieces.empty()) cutAtVertex(lastVertex);
  return pieces;
}

}  // namespace

int DivideLine(TLayer& layer, int32_t objectId, int32_t count, const TPointD* points, int32_t& outCount,
               int32_t* outIds) {
  outCount = 0;
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object || object->partCount() != 1 || object->parts.front().count() < 2) return 0;
  if (count <= 0 || !points) return 1;
  // Copies are taken first, so nothing reads through `object` while objects are added.
  const TPartM line = object->parts.front();
  const std::vector<std::string> values = object->values;
  for (const std::vector<TPointD>& piece : CutPieces(line, CutPositions(line, points, count))) {
    const int32_t id = CreateObjFromPoints(layer, piece.data(), static_cast<int32_t>(piece.size()), FT_POLYLINE, 0);
    // A refused piece is not counted, so outIds stays packed.
    if (id < 0) continue;
    layer.GetObjById(id)->values = values;
    if (outIds) outIds[outCount] = id;
    ++outCount;
  }
  return 1;
}

}  // namespace polvex
