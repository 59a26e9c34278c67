/*
 * Hit-tests map objects against a point in map coordinates. Each object type goes to a rectangle
 * test, a line-proximity test or an even-odd ray test. Pixel tolerances become map lengths through
 * the scale k, since a map length times k gives pixels. With record set, a hit near a segment
 * stores the part and vertex for node editing. FindObjByPt walks the layer's objects in draw order
 * and either stops at the first hit or, when drawing by class, keeps looking for hits of a smaller
 * class.
 */
#include "kernel/model/hit_test.h"

#include <cmath>
#include <utility>

#include "kernel/model/geometry.h"
#include "kernel/model/labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer_style_tables.h"
#include "kernel/model/style_registry.h"
#include "kernel/model/view_services.h"

namespace polvex {

namespace {

constexpr int32_t kWidestHitPen = 10;
constexpr double kLineSlackPixels = 2.0;
constexpr double kShortestSegmentPixels = 0.1;
constexpr double kRayTolerancePixels = 0.01;

void RecordSegment(TLayer& layer, int32_t part, int32_t vertex) {
  layer.editPart = part;
  layer.editVertex = vertex;
  layer.segmentHit = 1;
}

// The first segment of a part near the point; -1 when none.
int32_t NearSegment(const TPartM& part, int32_t w, double x, double y, double k) {
  for (int32_t i = 0; i + 1 < part.count(); ++i)
    if (PointNearSegment(part.points[i], part.points[i + 1], w, x, y, k)) return i;
  return -1;
}

int32_t OwnPenWidth(TLayer& layer, const TFeatureM& object) {
  const TIdPen* pen = FindPen(layer, object.pen);
  const int32_t w = pen ? pen->width : 1;
  // A pen wider than kWidestHitPen counts as width 1, so it does not widen the hit zone.
  return w > kWidestHitPen ? 1 : w;
}

int HitLine(TLayer& layer, const TFeatureM& object, int record, double x, double y, double k) {
  // Two pixels of slack in map units: at k = 4 the box grows by 0.5 on every side before any
  // segment is tried.
  const double slack = kLineSlackPixels / k;
  const TRectD& b = object.box;
  if (!XYInRectD({b.xmin - slack, b.ymin - slack, b.xmax + slack, b.ymax + slack}, x, y)) return 0;
  const int32_t w = OwnPenWidth(layer, object);
  for (int32_t p = 0; p < object.partCount(); ++p) {
    const int32_t segment = NearSegment(object.parts[p], w, x, y, k);
    if (segment < 0) continue;
    if (record) RecordSegment(layer, p, segment);
    return 1;
  }
  return 0;
}

int HitArea(TLayer& layer, const TFeatureM& object, int record, double x, double y, double k) {
  if (!XYInRectD(object.box, x, y)) return 0;
  const double tolerance = kRayTolerancePixels / k;
  // Parts are tried last to first. The first part that holds the point decides, so a hole returns
  // a miss without the outer ring being tried.
  for (int32_t p = object.partCount() - 1; p >= 0; --p) {
    const TPartM& part = object.parts[p];
    if (record) {
      // When recording, a point near a boundary segment counts as a hit, using width 1, before the
      // inside test is tried.
      const int32_t segment = NearSegment(part, 1, x, y, k);
      if (segment >= 0) {
        RecordSegment(layer, p, segment);
        return 1;
      }
    }
    int left = 0, right = 0;
    for (int32_t i = 0; i + 1 < part.count(); ++i)
      RayCrossing(part.points[i], part.points[i + 1], left, right, x, y, tolerance);
    // Odd crossing counts on both sides of the point mean it lies inside this part's ring.
    if (left % 2 == 1 && right % 2 == 1) return part.hole ? 0 : 1;
  }
  return 0;
}

}  // namespace

// Text objects get class 0 instead of their geometry class.
int32_t GetGeomClassNoText(int32_t type) { return type == FT_TEXT ? 0 : GetGeomClass(type); }

// Swapping makes dx the larger component, so t = along/dx is the share of that axis covered and
// t*dy - across is the offset in the other axis. For a=(0,0), b=(10,2), point (5,2), k=1: t = 0.5,
// offset |1-2| = 1 pixel, a hit when w + 2 >= 1.
int PointNearSegment(TPointD a, TPointD b, int32_t w, double x, double y, double k) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double along = x - a.x, across = y - a.y;
  if (std::fabs(dx) <= std::fabs(dy)) {
    std::swap(dx, dy);
    std::swap(along, across);
  }
  // A segment whose longer axis spans under 0.1 pixel never hits, which also keeps dx away from
  // zero.
  if (std::fabs(dx) * k < kShortestSegmentPixels) return 0;
  const double t = along / dx;
  if (t < 0.0 || t > 1.0) return 0;
  const double distance = std::fabs(t * dy - across) * k;
  return w + kLineSlackPixels >= distance ? 1 : 0;
}

double LayerViewScale(const TLayer& layer) { return ViewWindowTransform(layer.view).k; }

int HitTestObj(TLayer& layer, TFeatureM& object, int record, double x, double y) {
  return HitTestObjAtScale(layer, object, record, x, y, LayerViewScale(layer));
}

int HitTestObjAtScale(TLayer& layer, TFeatureM& object, int record, double x, double y, double k) {
  if (object.type == FT_NONE) return 0;
  // In label-edit mode only the label rectangle counts, whatever the object type.
  if (layer.labelEdit) return XYInRectD(GetLabelRect(layer, object), x, y);
  switch (object.type) {
    case FT_PICTURE:
    case FT_TEXT:
      return XYInRectD(object.box, x, y);
    case FT_SYMBOL:
    case FT_FONT_SYMBOL:
    case FT_BITMAP_SYMBOL:
      return XYInRectD(GetSymbolRect(layer, object), x, y);
    case FT_POLYLINE:
    case FT_ARC:
      return HitLine(layer, object, record, x, y, k);
    default:
      // Types numbered at or above FT_REGION are tested as areas; other unlisted types never hit.
      return object.type >= FT_REGION ? HitArea(layer, object, record, x, y, k) : 0;
  }
}

int PtInObj(TLayer& layer, int32_t objectId, double x, double y) {
  TFeatureM* object = layer.GetObjById(objectId);
  return object ? HitTestObj(layer, *object, 0, x, y) : 0;
}

int TestPointOnNearLine(TLayer& layer, int32_t objectId, double tolerance, double x, double y) {
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object || (object->type != FT_POLYLINE && object->type != FT_ARC)) return 0;
  // A non-finite tolerance is rejected before it is truncated to whole pixels.
  if (!std::isfinite(tolerance)) return 0;
  // The truncated tolerance serves as the pen width, so the reach is that width plus the 2-pixel
  // slack.
  const int32_t w = TViewTransform::TruncPixel(tolerance);
  const double k = ViewWindowTransform(layer.view).k;
  for (const TPartM& part : object->parts)
    if (NearSegment(part, w, x, y, k) >= 0) return 1;
  return 0;
}

TObjectWalk::TObjectWalk(const TLayer& layer) : cycler_(layer.objects, layer.Param().reverseOrder != 0) {}

int32_t FindObjByPt(TLayer& layer, double x, double y) {
  const bool prefer = layer.Param().drawByClass != 0;
  const double k = LayerViewScale(layer);
  TObjectWalk walk(layer);
  int32_t best = kNoClass;
  int32_t found = -1;
  while (TFeatureM* object = walk.Next()) {
    // Objects with a nonzero state are skipped. When drawing by class, FT_NONE objects are skipped
    // too.
    if (object->state != 0 || (prefer && object->type == FT_NONE)) continue;
    // Only an object whose class is strictly below the best hit so far is tested. A point-class
    // hit ends the walk.
    if (prefer && GetGeomClass(object->type) >= best) continue;
    if (!HitTestObjAtScale(layer, *object, 0, x, y, k)) continue;
    found = object->id;
    if (!prefer) break;
    best = GetGeomClass(object->type);
    if (best == kPointClass) break;
  }
  return found;
}

}  // namespace polvex
