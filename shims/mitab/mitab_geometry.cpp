// Feature geometry taken apart into parts (rings flagged interior) and built
// again from the parts the calls give.
#include <algorithm>

#include "mitab_state.h"

namespace mitab {

namespace {

void AddLine(Feature& f, OGRGeometryH line, bool interior) {
  Ring ring;
  ring.interior = interior;
  if (wkbFlatten(OGR_G_GetGeometryType(line)) == wkbLineString) {
    // Lines and rings keep their points in GDAL's feature.
    ring.borrowed = OGRGeometry::FromHandle(line)->toSimpleCurve();
    ring.borrowedCount = static_cast<size_t>(std::max(0, ring.borrowed->getNumPoints()));
  } else {
    const int n = std::max(0, OGR_G_GetPointCount(line));
    ring.x.resize(static_cast<size_t>(n));
    ring.y.resize(static_cast<size_t>(n));
    if (n > 0) OGR_G_GetPoints(line, ring.x.data(), sizeof(double), ring.y.data(), sizeof(double), nullptr, 0);
  }
  f.parts.push_back(std::move(ring));
}

void AddPolygon(Feature& f, OGRGeometryH polygon) {
  const int rings = OGR_G_GetGeometryCount(polygon);
  for (int r = 0; r < rings; ++r) AddLine(f, OGR_G_GetGeometryRef(polygon, r), r > 0);
}

}  // namespace

void Ring::Own() {
  if (!borrowed) return;
  x.resize(borrowedCount);
  y.resize(borrowedCount);
  for (size_t i = 0; i < borrowedCount; ++i) {
    x[i] = borrowed->getX(static_cast<int>(i));
    y[i] = borrowed->getY(static_cast<int>(i));
  }
  borrowed = nullptr;
  borrowedCount = 0;
}

size_t Ring::CopyPairs(double* xy, size_t most) const {
  const size_t count = std::min(Count(), most);
  if (borrowed && count == borrowedCount) {
    // GDAL keeps a line's points as x, y pairs: one copy.
    static_assert(sizeof(OGRRawPoint) == 2 * sizeof(double));
    borrowed->getPoints(reinterpret_cast<OGRRawPoint*>(xy), nullptr);
    return count;
  }
  for (size_t i = 0; i < count; ++i) {
    xy[2 * i] = X(i);
    xy[2 * i + 1] = Y(i);
  }
  return count;
}

void OwnParts(Feature& f) {
  for (Ring& ring : f.parts) ring.Own();
}

void SplitGeometry(Feature& f, OGRGeometryH g) {
  f.parts.clear();
  if (!g) return;
  switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
    case wkbPoint:
    case wkbLineString:
      AddLine(f, g, false);
      break;
    case wkbPolygon:
      AddPolygon(f, g);
      break;
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
      for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) {
        OGRGeometryH member = OGR_G_GetGeometryRef(g, i);
        if (wkbFlatten(OGR_G_GetGeometryType(member)) == wkbPolygon)
          AddPolygon(f, member);
        else
          AddLine(f, member, false);
      }
      break;
    default:
      break;
  }
}

int FeatureTypeOf(OGRGeometryH g, const Style& style) {
  if (!g) return 0;
  switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
    case wkbPoint:
      if (style.hasLabel) return 4;
      return style.hasSymbol ? style.symbolKind : 1;
    case wkbLineString:
    case wkbMultiLineString:
      return 5;
    case wkbPolygon:
    case wkbMultiPolygon:
      return 7;
    case wkbMultiPoint:
      return 10;
    default:
      return 0;
  }
}

namespace {

OGRGeometryH LineOf(const Ring& ring, OGRwkbGeometryType kind) {
  OGRGeometryH line = OGR_G_CreateGeometry(kind);
  for (size_t i = 0; i < ring.x.size(); ++i) OGR_G_AddPoint_2D(line, ring.x[i], ring.y[i]);
  if (kind == wkbLinearRing) OGR_G_CloseRings(line);
  return line;
}

OGRGeometryH Regions(const std::vector<Ring>& parts) {
  std::vector<OGRGeometryH> polygons;
  for (const Ring& ring : parts) {
    if (!ring.interior || polygons.empty()) polygons.push_back(OGR_G_CreateGeometry(wkbPolygon));
    OGR_G_AddGeometryDirectly(polygons.back(), LineOf(ring, wkbLinearRing));
  }
  if (polygons.size() == 1) return polygons.front();
  OGRGeometryH multi = OGR_G_CreateGeometry(wkbMultiPolygon);
  for (OGRGeometryH p : polygons) OGR_G_AddGeometryDirectly(multi, p);
  return multi;
}

}  // namespace

OGRGeometryH BuildGeometry(const Feature& f) {
  if (f.parts.empty()) return nullptr;
  switch (f.type) {
    case 1:
    case 2:
    case 3:
    case 4: {
      const Ring& r = f.parts.front();
      if (r.x.empty()) return nullptr;
      OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
      OGR_G_SetPoint_2D(point, 0, r.x[0], r.y[0]);
      return point;
    }
    case 5: {
      if (f.parts.size() == 1) return LineOf(f.parts.front(), wkbLineString);
      OGRGeometryH multi = OGR_G_CreateGeometry(wkbMultiLineString);
      for (const Ring& r : f.parts) OGR_G_AddGeometryDirectly(multi, LineOf(r, wkbLineString));
      return multi;
    }
    case 7:
      return Regions(f.parts);
    case 10: {
      OGRGeometryH multi = OGR_G_CreateGeometry(wkbMultiPoint);
      for (const Ring& r : f.parts)
        for (size_t i = 0; i < r.x.size(); ++i) {
          OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
          OGR_G_SetPoint_2D(point, 0, r.x[i], r.y[i]);
          OGR_G_AddGeometryDirectly(multi, point);
        }
      return multi;
    }
    default:
      return nullptr;
  }
}

}  // namespace mitab
