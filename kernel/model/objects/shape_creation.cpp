// Objects drawn with the mouse, made from window pixels or map points.
#include "kernel/model/objects/shape_creation.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "kernel/model/layer/edit_events.h"
#include "kernel/model/geometry/geometry.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/layer/view_services.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

// Converts a window pixel to map coordinates through a transform built from the layer's view on
// each call.
TPointD ToMap(const TLayer& layer, double px, double py) { return ViewWindowTransform(layer.View()).ToMap(px, py); }

// A negative id from the creation calls is taken as nothing made.
TFeatureM* Made(TLayer& layer, int32_t objectId) { return objectId >= 0 ? layer.GetObjById(objectId) : nullptr; }

void Report(TLayer& layer, const char* utf8) {
  // The literals in this file are UTF-8, and the message box gets them as CP1251.
  layer.ShowError(platform::Utf8ToCp1251(utf8), "Error", platform::MB_OK);
}

void TakeValues(TFeatureM* object, const std::vector<std::string>* values) {
  // Values are taken only when their count matches the object's field count. Otherwise the object
  // keeps its own values.
  if (object && values && values->size() == object->values.size()) object->values = *values;
}

}  // namespace

// Quadrants 1 and 3 centre the arc at (x1, y2), and quadrants 2 and 4 at (x2, y1). For example,
// (10, 10) to (40, 30) gives rx 30 and ry 20, with the centre at (10, 30) or (40, 10).
TQuarterArc QuarterArcOf(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TQuarterArc arc;
  arc.quadrant = DragQuadrant(x1, y1, x2, y2);
  arc.rx = std::abs(static_cast<double>(x2) - x1);
  arc.ry = std::abs(static_cast<double>(y2) - y1);
  const bool anchorColumn = arc.quadrant == 1 || arc.quadrant == 3;
  arc.cx = anchorColumn ? x1 : x2;
  arc.cy = anchorColumn ? y2 : y1;
  constexpr double pi = std::numbers::pi;
  // Indexed by quadrant: 1 starts at 0, 2 at 3π/2, 3 at π and 4 at π/2. Index 0, no quadrant, is
  // never drawn.
  static constexpr double kStarts[] = {0.0, 0.0, 1.5 * pi, pi, 0.5 * pi};
  arc.start = kStarts[arc.quadrant];
  return arc;
}

TFeatureM* CreateLineFea(TLayer& layer, int32_t x1, int32_t y1, int32_t type, int32_t x2, int32_t y2) {
  const TPointD points[] = {ToMap(layer, x1, y1), ToMap(layer, x2, y2)};
  return Made(layer, CreateObjFromPoints(layer, points, 2, type, 0));
}

TFeatureM* CreateRectFea(TLayer& layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Ordering the corners makes the ring start top-left whichever way the drag went. For example,
  // (50, 20) and (10, 40) give left 10, right 50, top 20 and bottom 40.
  const double left = std::min(x1, x2), right = std::max(x1, x2);
  const double top = std::min(y1, y2), bottom = std::max(y1, y2);
  // The fifth point repeats the first, closing the ring.
  const TPointD ring[] = {ToMap(layer, left, top), ToMap(layer, right, top), ToMap(layer, right, bottom),
                          ToMap(layer, left, bottom), ToMap(layer, left, top)};
  return Made(layer, CreateObjFromPoints(layer, ring, 5, FT_RECTANGLE, 0));
}

TFeatureM* CreateEllipseFea(TLayer& layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) {
  // Only the corners are mapped; CreateEllipseObj builds the outline from the two map points.
  const TPointD a = ToMap(layer, x1, y1), b = ToMap(layer, x2, y2);
  return Made(layer, CreateEllipseObj(layer, a.x, a.y, b.x, b.y, n));
}

TFeatureM* CreateArcFea(TLayer& layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) {
  const TQuarterArc arc = QuarterArcOf(x1, y1, x2, y2);
  // This check comes before the quadrant check, so a drag along a window axis is reported, not
  // silently dropped.
  if (arc.rx == 0 || arc.ry == 0) {
    Report(layer, "Попытка записи дуги с нулевым радиусом");
    return nullptr;
  }
  // No quadrant, or fewer than one point, makes nothing and reports nothing.
  if (arc.quadrant == 0 || n < 1) return nullptr;
  std::vector<TPointD> points;
  points.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // Steps are (π/2)/n and i stops at n - 1, so the end of the quarter is never reached. With n =
    // 4 the angles are start, +π/8, +π/4 and +3π/8. Points are computed in window pixels and
    // mapped afterwards.
    const double t = arc.start + i * (std::numbers::pi / 2) / n;
    points.push_back(ToMap(layer, std::cos(t) * arc.rx + arc.cx, std::sin(t) * arc.ry + arc.cy));
  }
  return Made(layer, CreateObjFromPoints(layer, points.data(), n, FT_POLYLINE, 0));
}

TFeatureM* CreatePointFea(TLayer& layer, const std::vector<std::string>* values, double x, double y) {
  const TPointD at{x, y};
  TFeatureM* object = Made(layer, CreateObjFromPoints(layer, &at, 1, FT_SYMBOL, 0));
  TakeValues(object, values);
  return object;
}

TFeatureM* CreatePolyObj(TLayer& layer, const std::vector<TPointD>& points,
                         const std::vector<std::string>* values, int32_t type) {
  TFeatureM* object =
      Made(layer, CreateObjFromPoints(layer, points.data(), static_cast<int32_t>(points.size()), type, 0));
  TakeValues(object, values);
  return object;
}

int AppendPoint(TLayer& layer, TFeatureM& object, double x, double y) {
  // Only a polyline or region with at least one part accepts the point; anything else returns 0.
  if ((object.type != FT_POLYLINE && object.type != FT_REGION) || object.parts.empty()) {
    Report(layer, "Последний feature ожидался типа TABFC_Polyline / Region");
    return 0;
  }
  TPartM& part = object.parts.front();
  part.points.push_back({x, y});
  // vertices3D holds flat x, y, z triples when present. It is kept in step with the points, using
  // z 0.
  if (!part.vertices3D.empty()) part.vertices3D.insert(part.vertices3D.end(), {x, y, 0.0});
  // The boxes are refreshed because the new point may lie outside them.
  RefreshObjectBoxes(layer, object);
  return 1;
}

void CloseRing(TLayer& layer, TFeatureM& object) {
  if (object.parts.empty() || object.parts.front().points.empty()) return;
  TPartM& part = object.parts.front();
  const TPointD first = part.points.front(), last = part.points.back();
  // Exact equality is required, so a ring already closed is left alone, and calling this twice
  // appends only once.
  if (first.x == last.x && first.y == last.y) return;
  part.points.push_back(first);
  if (!part.vertices3D.empty())
    part.vertices3D.insert(part.vertices3D.end(), part.vertices3D.begin(), part.vertices3D.begin() + 3);
  RefreshObjectBoxes(layer, object);
}

}  // namespace polvex
