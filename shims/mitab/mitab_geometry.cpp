// Feature geometry taken apart into parts (rings flagged interior, a
// collection's parts marked with their member's type) and built again from the
// parts the calls give.
#include <algorithm>

#include "mitab_state.h"

namespace mitab {

namespace {

// A line or ring whose points stay in GDAL's feature, borrowed as they are.
void AddCurve(Feature& f, const OGRSimpleCurve* curve, bool interior, int member) {
  Ring ring;
  ring.interior = interior;
  ring.member = member;
  ring.borrowed = curve;
  ring.borrowedCount = static_cast<size_t>(std::max(0, curve->getNumPoints()));
  f.parts.push_back(std::move(ring));
}

void AddLine(Feature& f, OGRGeometryH line, bool interior, int member = 0) {
  if (wkbFlatten(OGR_G_GetGeometryType(line)) == wkbLineString) {
    AddCurve(f, OGRGeometry::FromHandle(line)->toSimpleCurve(), interior, member);
    return;
  }
  Ring ring;
  ring.interior = interior;
  ring.member = member;
  const int n = std::max(0, OGR_G_GetPointCount(line));
  ring.x.resize(static_cast<size_t>(n));
  ring.y.resize(static_cast<size_t>(n));
  if (n > 0) OGR_G_GetPoints(line, ring.x.data(), sizeof(double), ring.y.data(), sizeof(double), nullptr, 0);
  f.parts.push_back(std::move(ring));
}

// A polygon's rings, its outer one first: walked through the polygon itself
// rather than asked for one by one through the handle, which checks the
// geometry's kind at every call.
void AddPolygon(Feature& f, OGRGeometryH polygon, int member = 0) {
  bool interior = false;
  for (const OGRLinearRing* ring : *OGRGeometry::FromHandle(polygon)->toPolygon()) {
    AddCurve(f, ring, interior, member);
    interior = true;
  }
}

// The points of a point or multipoint member in one part of their own.
void AddPoints(Feature& f, OGRGeometryH points) {
  Ring ring;
  ring.member = 10;
  const auto add = [&](OGRGeometryH point) {
    if (OGR_G_IsEmpty(point)) return;
    ring.x.push_back(OGR_G_GetX(point, 0));
    ring.y.push_back(OGR_G_GetY(point, 0));
  };
  if (wkbFlatten(OGR_G_GetGeometryType(points)) == wkbPoint)
    add(points);
  else
    for (int i = 0; i < OGR_G_GetGeometryCount(points); ++i) add(OGR_G_GetGeometryRef(points, i));
  f.parts.push_back(std::move(ring));
}

// A collection's members: regions, lines and points (MapInfo keeps at most one
// of each), every part marked with the type of its member.
void AddMembers(Feature& f, OGRGeometryH collection) {
  for (int i = 0; i < OGR_G_GetGeometryCount(collection); ++i) {
    OGRGeometryH member = OGR_G_GetGeometryRef(collection, i);
    switch (wkbFlatten(OGR_G_GetGeometryType(member))) {
      case wkbPolygon:
        AddPolygon(f, member, 7);
        break;
      case wkbMultiPolygon:
        for (int p = 0; p < OGR_G_GetGeometryCount(member); ++p) AddPolygon(f, OGR_G_GetGeometryRef(member, p), 7);
        break;
      case wkbLineString:
        AddLine(f, member, false, 5);
        break;
      case wkbMultiLineString:
        for (int l = 0; l < OGR_G_GetGeometryCount(member); ++l) AddLine(f, OGR_G_GetGeometryRef(member, l), false, 5);
        break;
      case wkbPoint:
      case wkbMultiPoint:
        AddPoints(f, member);
        break;
      default:
        break;
    }
  }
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
    case wkbGeometryCollection:
      AddMembers(f, g);
      break;
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
      // A polygon member most often holds a ring or two: room for two each
      // spares growing the list ring by ring.
      f.parts.reserve(2 * static_cast<size_t>(std::max(0, OGR_G_GetGeometryCount(g))));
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
    case wkbGeometryCollection:
      return 11;
    default:
      return 0;
  }
}

namespace {

OGRGeometryH LineOf(const Ring& ring, OGRwkbGeometryType kind) {
  OGRGeometryH line = OGR_G_CreateGeometry(kind);
  // All vertices in one call: GDAL takes them into its own arrays at once.
  const int count = static_cast<int>(ring.x.size());
  if (count > 0)
    OGR_G_SetPoints(line, count, ring.x.data(), sizeof(double), ring.y.data(), sizeof(double), nullptr, 0);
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
    default:
      return nullptr;
  }
}

}  // namespace mitab
