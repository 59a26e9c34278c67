/*
 * Carries polygons between map units and Clipper's integer grid. The constructor fixes an origin
 * at the box centre and a power-of-two scale. ToGrid and ToPoint apply and undo that move, that
 * scale and the optional quarter turn. ToPaths converts a whole clipping record. ToGpcPolygon
 * rebuilds a clipping record from Clipper's nested result through ToPoint, so one grid object must
 * take a polygon out and bring it back.
 */
#include "kernel/model/geometry/clipper_grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace polvex {

TClipperGrid::TClipperGrid(const TRectD& box, int bits, bool quarterTurn) : quarterTurn_(quarterTurn) {
  if (!(box.xmin <= box.xmax && box.ymin <= box.ymax)) return;
  originX_ = box.xmin + (box.xmax - box.xmin) / 2;
  originY_ = box.ymin + (box.ymax - box.ymin) / 2;
  // frexp gives reach = m * 2^exponent with m in [0.5, 1), so reach * 2^(bits - exponent) stays
  // below 2^bits. E.g. a box 0..10 by 0..4 has origin (5, 2), reach 5 and exponent 3, which with
  // 52 bits gives scale 2^49; a one-point box has reach 0 and keeps scale 1.
  const double reach = std::max({originX_ - box.xmin, box.xmax - originX_, originY_ - box.ymin, box.ymax - originY_});
  if (reach > 0) {
    int exponent = 0;
    std::frexp(reach, &exponent);  // reach < 2^exponent
    scale_ = std::ldexp(1.0, bits - exponent);
  }
}

ClipperLib::IntPoint TClipperGrid::ToGrid(double x, double y) const {
  // llround rounds to the nearest grid step; the turn sends (gx, gy) to (-gy, gx), which ToPoint
  // reverses.
  const ClipperLib::cInt gx = std::llround((x - originX_) * scale_), gy = std::llround((y - originY_) * scale_);
  return quarterTurn_ ? ClipperLib::IntPoint(-gy, gx) : ClipperLib::IntPoint(gx, gy);
}

TPointD TClipperGrid::ToPoint(const ClipperLib::IntPoint& p) const {
  const double gx = static_cast<double>(quarterTurn_ ? p.Y : p.X), gy = static_cast<double>(quarterTurn_ ? -p.X : p.Y);
  return {gx / scale_ + originX_, gy / scale_ + originY_};
}

ClipperLib::Paths TClipperGrid::ToPaths(const PvGpcPolygon& polygon) const {
  ClipperLib::Paths paths(static_cast<size_t>(polygon.num_contours));
  for (int32_t c = 0; c < polygon.num_contours; ++c) {
    const PvGpcContour& contour = polygon.contour[c];
    ClipperLib::Path& path = paths[static_cast<size_t>(c)];
    path.reserve(static_cast<size_t>(contour.num_vertices));
    for (int32_t i = 0; i < contour.num_vertices; ++i) path.push_back(ToGrid(contour.vertex[i].x, contour.vertex[i].y));
  }
  return paths;
}

void WidenByGpcPolygon(TRectD& box, const PvGpcPolygon& polygon) {
  for (int32_t c = 0; c < polygon.num_contours; ++c)
    for (int32_t i = 0; i < polygon.contour[c].num_vertices; ++i)
      WidenRectD(box, polygon.contour[c].vertex[i].x, polygon.contour[c].vertex[i].y);
}

namespace {

struct TRing {
  // Points into the tree's own contour, so the tree must outlive the ring list.
  const ClipperLib::Path* path;
  int32_t hole;
};

// Recursing through each hole's children flags an island as an outer contour (0) again, however
// deep the nesting.
void CollectRings(const ClipperLib::PolyNode& outer, std::vector<TRing>& rings) {
  rings.push_back({&outer.Contour, 0});
  for (const ClipperLib::PolyNode* hole : outer.Childs) rings.push_back({&hole->Contour, 1});
  for (const ClipperLib::PolyNode* hole : outer.Childs)
    for (const ClipperLib::PolyNode* island : hole->Childs) CollectRings(*island, rings);
}

}  // namespace

GpcPolygonPtr ToGpcPolygon(const ClipperLib::PolyTree& tree, const TClipperGrid& grid) {
  std::vector<TRing> rings;
  for (const ClipperLib::PolyNode* outer : tree.Childs) CollectRings(*outer, rings);
  GpcPolygonPtr polygon = NewGpcPolygon(static_cast<int32_t>(rings.size()));
  if (!polygon) return nullptr;
  std::vector<TPointD> points;
  for (size_t c = 0; c < rings.size(); ++c) {
    points.clear();
    for (const ClipperLib::IntPoint& p : *rings[c].path) points.push_back(grid.ToPoint(p));
    if (!SetGpcContour(*polygon, static_cast<int32_t>(c), points.data(), static_cast<int32_t>(points.size()),
                       rings[c].hole))
      return nullptr;
  }
  return polygon;
}

}  // namespace polvex
