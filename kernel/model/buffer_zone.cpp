/*
 * Builds a buffer zone of width d around an object, as a new region in the same layer. Each
 * segment becomes a band d wide on both sides, and vertices become circles. The shapes are scaled
 * to integer coordinates and merged by a Clipper union. The resulting rings become the parts of
 * one FT_REGION object, outer rings first and holes flagged. For an area object its own drawn
 * interior joins the union, so the zone includes it; CreateBufferZone returns the new object's id
 * or -1.
 */
#include "kernel/model/buffer_zone.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

#include "kernel/model/object_creation.h"
#include "kernel/model/object_parts.h"

namespace polvex {

namespace {

using Shape = std::vector<TPointD>;

// Each circle has at least 8 points whatever arcPoints asks; an empty ring from EllipseRing is
// dropped.
void AddCircle(std::vector<Shape>& shapes, TPointD c, double r, int32_t n) {
  Shape ring = EllipseRing(c.x - r, c.y - r, c.x + r, c.y + r, std::max(n, 8));
  if (!ring.empty()) shapes.push_back(std::move(ring));
}

// A zero-length or NaN segment adds nothing; e.g. a=(0,0), b=(2,0), d=1 gives the normal (0,1) and
// the closed rectangle (0,1),(2,1),(2,-1),(0,-1).
void AddSegmentBand(std::vector<Shape>& shapes, TPointD a, TPointD b, double d) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
  if (!(length > 0)) return;
  const double nx = -dy / length * d, ny = dx / length * d;  // to the left
  shapes.push_back({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny},
                    {a.x + nx, a.y + ny}});
}

// Map units to Clipper's integers: as fine as the coordinates allow.
struct Scaler {
  double scale;
  // At most 1e9 integer steps per map unit, and no coordinate beyond 1e15 once scaled; e.g. maxAbs
  // 5e6 gives scale 2e8, so 5e6 maps to 1e15.
  explicit Scaler(double maxAbs) : scale(std::min(1e9, 1e15 / std::max(maxAbs, 1.0))) {}
  ClipperLib::Path ToPath(const Shape& shape) const {
    ClipperLib::Path path;
    for (const TPointD& p : shape)
      path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
                        static_cast<ClipperLib::cInt>(std::llround(p.y * scale)));
    return path;
  }
  Shape ToShape(const ClipperLib::Path& path) const {
    Shape shape;
    for (const ClipperLib::IntPoint& p : path) shape.push_back({p.X / scale, p.Y / scale});
    return shape;
  }
};

}  // namespace

int32_t CreateBufferZone(TLayer& layer, const TFeatureM& object, double d, bool roundEnds, int32_t arcPoints) {
  // Negative, zero, NaN or infinite widths give -1.
  if (!(d > 0) || !std::isfinite(d)) return -1;
  const bool area = IsAreaType(object.type);
  // Area objects and the types from FT_NONE to FT_BITMAP_SYMBOL always get round ends.
  if (area || (object.type >= FT_NONE && object.type <= FT_BITMAP_SYMBOL)) roundEnds = true;
  std::vector<Shape> shapes;
  for (const TPartM& part : object.parts) {
    const Shape& p = part.points;
    if (p.empty()) continue;
    if (roundEnds) AddCircle(shapes, p.front(), d, arcPoints);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      AddSegmentBand(shapes, p[i], p[i + 1], d);
      // Inner vertices always get a circle to fill the joins between bands, but the last vertex
      // gets one only with round ends. A one-point part therefore gives a single circle, or
      // nothing without round ends.
      if (i + 2 < p.size() || roundEnds) AddCircle(shapes, p[i + 1], d, arcPoints);
    }
  }
  if (shapes.empty()) return -1;
  double maxAbs = 0;
  for (const Shape& s : shapes)
    for (const TPointD& p : s) maxAbs = std::max({maxAbs, std::abs(p.x), std::abs(p.y)});
  // A non-finite coordinate anywhere gives -1 before scaling.
  if (!std::isfinite(maxAbs)) return -1;
  const Scaler scaler(maxAbs);

  ClipperLib::Paths united;
  {
    ClipperLib::Clipper clipper;
    for (const Shape& s : shapes) {
      // All shapes turn the same way, so that overlaps add up under the non-zero rule.
      ClipperLib::Path path = scaler.ToPath(s);
      if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
      clipper.AddPath(path, ClipperLib::ptSubject, true);
    }
    if (area) {
      // The area with its holes as it is drawn (odd-even), joined to the bands.
      ClipperLib::Clipper own;
      for (const TPartM& part : object.parts)
        if (part.count() >= 3) own.AddPath(scaler.ToPath(part.points), ClipperLib::ptSubject, true);
      ClipperLib::Paths areaPaths;
      own.Execute(ClipperLib::ctUnion, areaPaths, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
      clipper.AddPaths(areaPaths, ClipperLib::ptSubject, true);
    }
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  }
  if (united.empty()) return -1;

  std::vector<std::pair<Shape, bool>> rings;
  // A negative signed area marks a hole, as every shape was added with positive orientation.
  for (const ClipperLib::Path& path : united) rings.emplace_back(scaler.ToShape(path), ClipperLib::Area(path) < 0);
  // Outer rings first keep every hole after the ring that holds it.
  std::stable_partition(rings.begin(), rings.end(), [](const auto& r) { return !r.second; });
  // The first ring creates the region; each later ring becomes part i, flagged as a hole when its
  // area was negative.
  const int32_t id = CreateObjFromPoints(layer, rings[0].first.data(), static_cast<int32_t>(rings[0].first.size()),
                                         FT_REGION, arcPoints);
  TFeatureM* zone = id >= 0 ? layer.GetObjById(id) : nullptr;
  if (!zone) return -1;
  for (size_t i = 1; i < rings.size(); ++i) {
    const int32_t part = SetPartPoints(layer, *zone, static_cast<int32_t>(i), rings[i].first.data(),
                                       static_cast<int32_t>(rings[i].first.size()));
    if (part >= 0) zone->parts[static_cast<size_t>(part)].hole = rings[i].second ? 1 : 0;
  }
  // The layer's extent is widened by the zone's box.
  layer.SetLayExtentAdv(zone->box.xmin, zone->box.ymin, zone->box.xmax, zone->box.ymax, 1);
  return id;
}

}  // namespace polvex
