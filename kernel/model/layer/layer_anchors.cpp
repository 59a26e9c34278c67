// The anchor of an object: where labels and the host's object callbacks are placed.
#include "kernel/model/layer/layer_anchors.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "kernel/model/layer.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// The point half way along a line string, and the direction of its segment there.
void LineMiddle(std::span<const TPointD> points, double& x, double& y, double& angle) {
  // A single point has no segment, so it is its own middle, with angle 0.
  if (points.size() == 1) {
    x = points[0].x;
    y = points[0].y;
    angle = 0;
    return;
  }
  // The first pass sums the segment lengths. The second finds the segment where the running length
  // reaches half: for (0,0),(4,0),(4,2) the total is 6 and the half is 3, so t = 0.75 on the first
  // segment gives (3,0) with angle 0.
  double total = 0;
  for (size_t i = 1; i < points.size(); ++i)
    total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  const double half = total / 2;
  double before = 0;
  size_t i = 1;
  for (; i < points.size(); ++i) {
    const double length = std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    // The last segment is taken even when rounding leaves the sum just short of half.
    if (before + length >= half || i + 1 == points.size()) {
      // A segment shorter than 1e-6 gives its start point instead of dividing by almost nothing.
      const double t = length < 1e-6 ? 0.0 : (half - before) / length;
      const TPointD a = points[i - 1], b = points[i];
      x = a.x + (b.x - a.x) * t;
      y = a.y + (b.y - a.y) * t;
      const double dx = b.x - a.x, dy = b.y - a.y;
      // The arctangent of dy/dx turned by pi for leftward segments, without the
      // division: vertical segments give +-pi/2, zero-length ones 0.
      angle = (dx == 0 && dy == 0) ? 0.0 : std::atan2(dy, dx);
      // Leftward, downward segments are moved from (-pi, -pi/2) into (pi, 3pi/2), so (-1,-1) gives
      // 5pi/4 rather than -3pi/4, and angles run from above -pi/2 up to 3pi/2.
      if (dx < 0 && angle < 0) angle += 2 * std::numbers::pi;
      return;
    }
    before += length;
  }
}

}  // namespace

void GetFeaCenter(const TLayer& /*layer*/, const TFeatureM& object, double& x, double& y, double& angle) {
  // An object of no type leaves x, y and angle as the caller set them.
  if (object.type == FT_NONE) return;
  // Regions, and every type ordered after them, anchor at the centre of the box; the angle is left
  // untouched.
  if (object.type >= FT_REGION) {
    x = (object.box.xmin + object.box.xmax) / 2;
    y = (object.box.ymin + object.box.ymax) / 2;
    return;
  }
  // Without a first part holding points, the outputs keep the caller's values.
  if (object.parts.empty() || object.parts[0].points.empty()) return;
  if (object.type == FT_POLYLINE || object.type == FT_ARC) {
    LineMiddle(object.parts[0].points, x, y, angle);
    return;
  }
  // Every other type anchors at its first vertex, with the angle untouched.
  x = object.parts[0].points[0].x;
  y = object.parts[0].points[0].y;
}

void GetFeaDrawPoint(const TLayer& layer, const TFeatureM& object, int32_t& column, int32_t& row, double& angle) {
  double x = 0, y = 0;
  GetFeaCenter(layer, object, x, y, angle);
  const PvPoint pixel = layer.DrawContext().transform.ToPixel(x, y);
  column = pixel.x;
  row = pixel.y;
}

// Returns 1 with the anchor written when the id is found. Otherwise it returns 0 and leaves x and
// y as they were.
int GetObjCenter(TLayer& layer, int32_t objectId, double& x, double& y) {
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return 0;
  double angle = 0;
  GetFeaCenter(layer, *object, x, y, angle);
  return 1;
}

int32_t GetObjCenters(const TLayer& layer, TPointD* centers, int32_t capacity) {
  if (!centers || capacity <= 0) return 0;
  // At most capacity slots are filled: with 5 objects and capacity 3, only the first three anchors
  // are written. An object of no type leaves its slot unwritten.
  const int32_t n = std::min(capacity, static_cast<int32_t>(layer.Content().objects.size()));
  for (int32_t i = 0; i < n; ++i) {
    double angle = 0;
    GetFeaCenter(layer, *layer.Content().objects[i], centers[i].x, centers[i].y, angle);
  }
  return n;
}

}  // namespace polvex
