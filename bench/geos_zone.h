#pragma once
// GEOS's buffer zone of an outline that crosses itself, filled by the
// even-odd rule as the kernel fills areas: GEOS's band along the outline, its
// holes filled where they lie inside the outline. And a region of the kernel
// compared with such a zone.
#include <geos_c.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kernel/model/layer.h"

namespace bench {

class GeosZones {
 public:
  GeosZones() : context_(GEOS_init_r()) {}
  ~GeosZones() { GEOS_finish_r(context_); }
  GeosZones(const GeosZones&) = delete;
  GeosZones& operator=(const GeosZones&) = delete;

  using Geometry = std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry*)>>;

  // The zone of the closed outline at `distance`, `quadrant` points a quarter
  // circle; null when GEOS fails.
  Geometry EvenOddZone(const std::vector<polvex::TPointD>& ring, double distance, int quadrant) const {
    Geometry line = Own(GEOSGeom_createLineString_r(context_, Sequence(ring)));
    Geometry band = line ? Own(GEOSBuffer_r(context_, line.get(), distance, quadrant)) : nullptr;
    if (!band) return nullptr;
    std::vector<GEOSGeometry*> polygons;
    const int count = GEOSGetNumGeometries_r(context_, band.get());
    for (int i = 0; i < count; ++i) {
      const GEOSGeometry* polygon = GEOSGetGeometryN_r(context_, band.get(), i);
      std::vector<GEOSGeometry*> holes;
      for (int h = 0; h < GEOSGetNumInteriorRings_r(context_, polygon); ++h) {
        const GEOSGeometry* hole = GEOSGetInteriorRingN_r(context_, polygon, h);
        Geometry area = Own(GEOSGeom_createPolygon_r(context_, GEOSGeom_clone_r(context_, hole), nullptr, 0));
        Geometry point = Own(GEOSPointOnSurface_r(context_, area.get()));
        double x = 0, y = 0;
        GEOSGeomGetX_r(context_, point.get(), &x);
        GEOSGeomGetY_r(context_, point.get(), &y);
        if (!Inside(ring, x, y)) holes.push_back(GEOSGeom_clone_r(context_, hole));
      }
      polygons.push_back(GEOSGeom_createPolygon_r(context_,
                                                  GEOSGeom_clone_r(context_, GEOSGetExteriorRing_r(context_, polygon)),
                                                  holes.data(), static_cast<unsigned>(holes.size())));
    }
    return Own(GEOSGeom_createCollection_r(context_, GEOS_MULTIPOLYGON, polygons.data(),
                                           static_cast<unsigned>(polygons.size())));
  }

  // A region of the kernel: each outer ring followed by its holes.
  Geometry Region(const polvex::TFeatureM& region) const {
    std::vector<GEOSGeometry*> polygons;
    std::vector<std::vector<GEOSGeometry*>> holes;
    std::vector<GEOSGeometry*> outers;
    for (const polvex::TPartM& part : region.parts) {
      std::vector<polvex::TPointD> ring(part.points.begin(), part.points.end());
      if (ring.front().x != ring.back().x || ring.front().y != ring.back().y) ring.push_back(ring.front());
      GEOSGeometry* linear = GEOSGeom_createLinearRing_r(context_, Sequence(ring));
      if (part.hole && !outers.empty()) {
        holes.back().push_back(linear);
      } else {
        outers.push_back(linear);
        holes.emplace_back();
      }
    }
    for (size_t i = 0; i < outers.size(); ++i)
      polygons.push_back(
          GEOSGeom_createPolygon_r(context_, outers[i], holes[i].data(), static_cast<unsigned>(holes[i].size())));
    return Own(GEOSGeom_createCollection_r(context_, GEOS_MULTIPOLYGON, polygons.data(),
                                           static_cast<unsigned>(polygons.size())));
  }

  struct Difference {
    double hausdorff = 0;  // the Hausdorff distance between the two
    double between = 0;    // the area inside one of them only
    double outline = 0;    // the length of the second's outline
  };
  std::optional<Difference> Compare(const GEOSGeometry* a, const GEOSGeometry* b) const {
    Difference difference;
    Geometry apart = Own(GEOSSymDifference_r(context_, a, b));
    if (!apart || !GEOSHausdorffDistance_r(context_, a, b, &difference.hausdorff) ||
        !GEOSArea_r(context_, apart.get(), &difference.between) || !GEOSLength_r(context_, b, &difference.outline))
      return std::nullopt;
    return difference;
  }

 private:
  // Whether (x, y) lies inside the ring by the even-odd rule.
  static bool Inside(const std::vector<polvex::TPointD>& ring, double x, double y) {
    bool odd = false;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
      const polvex::TPointD &a = ring[i], &b = ring[i + 1];
      if ((a.y > y) != (b.y > y) && x < a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y)) odd = !odd;
    }
    return odd;
  }

  GEOSCoordSequence* Sequence(const std::vector<polvex::TPointD>& points) const {
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context_, static_cast<unsigned>(points.size()), 2);
    for (size_t i = 0; i < points.size(); ++i)
      GEOSCoordSeq_setXY_r(context_, sequence, static_cast<unsigned>(i), points[i].x, points[i].y);
    return sequence;
  }

  Geometry Own(GEOSGeometry* geometry) const {
    return Geometry(geometry, [context = context_](GEOSGeometry* g) { GEOSGeom_destroy_r(context, g); });
  }

  GEOSContextHandle_t context_;
};

}  // namespace bench
