#include "kernel/model/geometry/buffer_zone.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "kernel/model/geometry/gpc_regions.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/geometry/polygon_clip.h"

namespace polvex {

namespace {

using Shape = std::vector<TPointD>;

void AddCircle(std::vector<Shape>& shapes, TPointD c, double r, int32_t n) {
  Shape ring = EllipseRing(c.x - r, c.y - r, c.x + r, c.y + r, std::max(n, 8));
  if (!ring.empty()) shapes.push_back(std::move(ring));
}

void AddSegmentBand(std::vector<Shape>& shapes, TPointD a, TPointD b, double d) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
  if (!(length > 0)) return;
  const double nx = -dy / length * d, ny = dx / length * d;  // to the left
  shapes.push_back({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny},
                    {a.x + nx, a.y + ny}});
}

// The union of all pieces, joined in pairs round by round so that each union
// works on pieces of like size.
GpcPolygonPtr UniteAll(std::vector<GpcPolygonPtr> pieces) {
  while (pieces.size() > 1) {
    std::vector<GpcPolygonPtr> next;
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
      next.push_back(ClipGPCObjs(GPC_UNION, *pieces[i], *pieces[i + 1]));
      if (!next.back()) return nullptr;
    }
    if (pieces.size() % 2) next.push_back(std::move(pieces.back()));
    pieces = std::move(next);
  }
  return pieces.empty() ? nullptr : std::move(pieces.front());
}

}  // namespace

int32_t CreateBufferZone(TLayer& layer, const TFeatureM& object, double d, bool roundEnds, int32_t arcPoints) {
  if (!(d > 0) || !std::isfinite(d)) return -1;
  const bool area = IsAreaType(object.type);
  if (area || (object.type >= FT_NONE && object.type <= FT_BITMAP_SYMBOL)) roundEnds = true;
  std::vector<Shape> shapes;
  for (const TPartM& part : object.parts) {
    const TVertexArray& p = part.points;
    if (p.empty()) continue;
    if (roundEnds) AddCircle(shapes, p.front(), d, arcPoints);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      AddSegmentBand(shapes, p[i], p[i + 1], d);
      if (i + 2 < p.size() || roundEnds) AddCircle(shapes, p[i + 1], d, arcPoints);
    }
  }
  if (shapes.empty()) return -1;
  // Each piece is filled even-odd on its own, an area with its holes as it is drawn.
  std::vector<GpcPolygonPtr> pieces;
  for (const Shape& shape : shapes) pieces.push_back(PointsToGPCObj(shape.data(), static_cast<int32_t>(shape.size())));
  if (area) pieces.push_back(FeaToGPCObj(object));
  for (const GpcPolygonPtr& piece : pieces)
    if (!piece) return -1;
  const GpcPolygonPtr united = UniteAll(std::move(pieces));
  if (!united || IsEmptyGPCObj(united.get())) return -1;
  return SetGPCObjAdv(layer, *united);
}

}  // namespace polvex
