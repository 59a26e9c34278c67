/*
 * Measures and tests whole map objects by walking each part's consecutive point pairs and passing
 * them to the plane routines. Areas sum the ring areas with holes subtracted, and lengths sum
 * segment distances. The inside test counts ray crossings part by part, starting from the last
 * part. Distances take the nearest segment and turn negative inside areas.
 */
#include "kernel/model/geometry/geometry_objects.h"

#include <cmath>

namespace polvex {

namespace {

// Types from FT_POLYLINE upward have length, except FT_MULTIPOINT.
bool HasLength(int32_t type) { return type >= FT_POLYLINE && type != FT_MULTIPOINT; }

}  // namespace

double RingArea2(const TPartM& part) { return RingArea2(part.points.data(), part.count()); }

double ObjArea(const TFeatureM& object) {
  if (!IsAreaType(object.type)) return 0.0;
  double sum = 0.0;
  for (const TPartM& part : object.parts) {
    // Each ring's area is taken unsigned, so winding does not matter and holes always subtract;
    // example: a ring of doubled area 200 with a hole of doubled area 50 gives |200 - 50| * 0.5 =
    // 75.
    const double a = std::fabs(RingArea2(part));
    sum += part.hole ? -a : a;
  }
  return std::fabs(sum) * 0.5;
}

double PartLength(const TFeatureM& object, int partIndex) {
  if (!HasLength(object.type) || partIndex < 0 || partIndex >= object.partCount()) return 0.0;
  const TPartM& part = object.parts[partIndex];
  double length = 0.0;
  for (int i = 0; i + 1 < part.count(); ++i) length += Distance(part.points[i], part.points[i + 1]);
  return length;
}

double ObjLength(const TFeatureM& object) {
  double length = 0.0;
  for (int i = 0; i < object.partCount(); ++i) length += PartLength(object, i);
  return length;
}

int PointInAreaObj(double x, double y, const TFeatureM& object) {
  if (!IsAreaType(object.type)) return 0;
  // Parts are tried from the last, and the first ring with odd crossings on both sides of the
  // point decides: a hole gives 0, any other ring gives 1. So a later ring overrides an earlier
  // ring that also holds the point.
  for (int p = object.partCount() - 1; p >= 0; --p) {
    const TPartM& part = object.parts[p];
    int left = 0, right = 0;
    for (int i = 0; i + 1 < part.count(); ++i)
      RayCrossing(part.points[i], part.points[i + 1], left, right, x, y, kSegmentTolerance);
    if (left % 2 == 1 && right % 2 == 1) return part.hole ? 0 : 1;
  }
  return 0;
}

double DistToObjAdv(TPointD point, const TFeatureM& object, double& nearestX, double& nearestY) {
  double best = kGeoInfinity;
  nearestX = 0.0;
  nearestY = 0.0;
  for (const TPartM& part : object.parts) {
    for (int i = 0; i + 1 < part.count(); ++i) {
      const double d = DistToSeg(part.points[i], part.points[i + 1], point.x, point.y);
      // The comparison is strict, so on equal distances the earlier segment and its foot are kept.
      if (d < best) {
        best = d;
        NearestPointOnSeg(point.x, point.y, part.points[i], part.points[i + 1], nearestX, nearestY);
      }
    }
  }
  // Only a point inside an area is negated; without segments, no crossings are counted and
  // kGeoInfinity is returned as it is.
  if (object.type >= FT_REGION && PointInAreaObj(point.x, point.y, object)) best = -best;
  return best;
}

double DistToObj(const TFeatureM& object, TPointD point) {
  double x, y;
  return DistToObjAdv(point, object, x, y);
}

int ObjectsTouch(const TFeatureM& a, const TFeatureM& b, double tol) {
  // Object boxes and then part boxes, each pair tested with tol, prune the segment-by-segment
  // test, which stops at the first touching pair.
  if (!RectsMeetTol(a.box, b.box, tol)) return 0;
  TPointD ignored;
  for (const TPartM& pa : a.parts) {
    for (const TPartM& pb : b.parts) {
      if (!RectsMeetTol(pa.box, pb.box, tol)) continue;
      for (int i = 0; i + 1 < pa.count(); ++i)
        for (int j = 0; j + 1 < pb.count(); ++j)
          if (SegTouchTol(ignored, pa.points[i], pa.points[i + 1], pb.points[j], pb.points[j + 1], tol)) return 1;
    }
  }
  return 0;
}

}  // namespace polvex
