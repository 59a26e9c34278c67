#include "kernel/model/geometry/polygon_clip.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace polvex {

namespace {

// The one crossing between map units and Clipper's integers for an operation:
// the centre of both operands' box moved to 0 and a power-of-two scale that
// brings the largest magnitude to at most 2^52, so that a kept vertex comes back
// exactly.
class ClipperGrid {
 public:
  ClipperGrid(const PvGpcPolygon& a, const PvGpcPolygon& b) {
    TRectD box = EmptyRectD();
    for (const PvGpcPolygon* p : {&a, &b})
      for (int32_t c = 0; c < p->num_contours; ++c)
        for (int32_t i = 0; i < p->contour[c].num_vertices; ++i)
          WidenRectD(box, p->contour[c].vertex[i].x, p->contour[c].vertex[i].y);
    if (box.xmin > box.xmax) return;
    originX_ = box.xmin + (box.xmax - box.xmin) / 2;
    originY_ = box.ymin + (box.ymax - box.ymin) / 2;
    const double reach = std::max({originX_ - box.xmin, box.xmax - originX_, originY_ - box.ymin, box.ymax - originY_});
    if (reach > 0) {
      int exponent = 0;
      std::frexp(reach, &exponent);  // reach < 2^exponent
      scale_ = std::ldexp(1.0, 52 - exponent);
    }
  }

  ClipperLib::Paths ToPaths(const PvGpcPolygon& polygon) const {
    ClipperLib::Paths paths(static_cast<size_t>(polygon.num_contours));
    for (int32_t c = 0; c < polygon.num_contours; ++c) {
      const PvGpcContour& contour = polygon.contour[c];
      ClipperLib::Path& path = paths[static_cast<size_t>(c)];
      path.reserve(static_cast<size_t>(contour.num_vertices));
      for (int32_t i = 0; i < contour.num_vertices; ++i)
        path.emplace_back(std::llround((contour.vertex[i].x - originX_) * scale_),
                          std::llround((contour.vertex[i].y - originY_) * scale_));
    }
    return paths;
  }

  TPointD ToPoint(const ClipperLib::IntPoint& p) const {
    return {static_cast<double>(p.X) / scale_ + originX_, static_cast<double>(p.Y) / scale_ + originY_};
  }

 private:
  double originX_ = 0, originY_ = 0, scale_ = 1;
};

bool ToClipType(int32_t operation, ClipperLib::ClipType& type) {
  switch (operation) {
    case GPC_DIFF: type = ClipperLib::ctDifference; return true;
    case GPC_INT: type = ClipperLib::ctIntersection; return true;
    case GPC_XOR: type = ClipperLib::ctXor; return true;
    case GPC_UNION: type = ClipperLib::ctUnion; return true;
  }
  return false;
}

struct Ring {
  const ClipperLib::Path* path;
  int32_t hole;
};

// An outer contour, then its holes, then the islands inside those holes.
void CollectRings(const ClipperLib::PolyNode& outer, std::vector<Ring>& rings) {
  rings.push_back({&outer.Contour, 0});
  for (const ClipperLib::PolyNode* hole : outer.Childs) rings.push_back({&hole->Contour, 1});
  for (const ClipperLib::PolyNode* hole : outer.Childs)
    for (const ClipperLib::PolyNode* island : hole->Childs) CollectRings(*island, rings);
}

GpcPolygonPtr ToGpcPolygon(const ClipperLib::PolyTree& tree, const ClipperGrid& grid) {
  std::vector<Ring> rings;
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

}  // namespace

GpcPolygonPtr ClipGPCObjs(int32_t operation, const PvGpcPolygon& subject, const PvGpcPolygon& clip) {
  ClipperLib::ClipType type;
  if (!ToClipType(operation, type) || !IsReadableGpcPolygon(subject) || !IsReadableGpcPolygon(clip)) return nullptr;
  try {
    const ClipperGrid grid(subject, clip);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(grid.ToPaths(subject), ClipperLib::ptSubject, true);
    clipper.AddPaths(grid.ToPaths(clip), ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return nullptr;
    return ToGpcPolygon(tree, grid);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const ClipperLib::clipperException&) {
    return nullptr;
  }
}

bool AddPointsToGPCObj(int32_t operation, GpcPolygonPtr& accumulator, const TPointD* points, int32_t n) {
  GpcPolygonPtr ring = PointsToGPCObj(points, n);
  if (!ring) return false;
  if (!accumulator) {
    accumulator = std::move(ring);
    return true;
  }
  GpcPolygonPtr result = ClipGPCObjs(operation, *accumulator, *ring);
  if (!result) return false;
  accumulator = std::move(result);
  return true;
}

}  // namespace polvex
