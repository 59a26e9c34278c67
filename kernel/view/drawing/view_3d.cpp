// The 3-D view: setting the angles and centre, and projecting a point.
#include "kernel/view/drawing/view_3d.h"

#include "kernel/model/layer.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/view/map_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace polvex {

namespace {

// The remainder after whole turns, keeping the sign.
double WithinTurn(double angle) {
  // 7 radians is about 1.114 turns, leaving 0.114 turns, about 0.717 radians; -7 gives about
  // -0.717.
  const double turns = angle / (2.0 * std::numbers::pi);
  return (turns - std::trunc(turns)) * 2.0 * std::numbers::pi;
}

}  // namespace

// Stores each angle with its cosine and sine so Project3D need not work them out, then has every
// layer recalculate its 3-D view; a refused call touches no layer.
void SetView3D(TMapView& view, double a, double b, const double centre[3]) {
  if (!centre || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(centre[0]) ||
      !std::isfinite(centre[1]) || !std::isfinite(centre[2]))
    return;
  TView3D& v = view.View3D();
  v.angleA = a;
  v.angleB = b;
  v.cosA = std::cos(a);
  v.sinA = std::sin(a);
  v.cosB = std::cos(b);
  v.sinB = std::sin(b);
  std::copy(centre, centre + 3, v.centre);
  for (int32_t i = 0; i < view.LayerCount(); ++i) Recalc3DView(*view.LayerAt(i));
}

// Adds the deltas to the stored angles and the shift to the centre, keeps the angles within one
// turn, then goes through SetView3D so its checks and layer updates apply.
void SetViewRel3D(TMapView& view, double da, double db, const double shift[3]) {
  if (!shift || !std::isfinite(da) || !std::isfinite(db) || !std::isfinite(shift[0]) ||
      !std::isfinite(shift[1]) || !std::isfinite(shift[2]))
    return;
  const TView3D& v = view.View3D();
  const double centre[3] = {v.centre[0] + shift[0], v.centre[1] + shift[1],
                            v.centre[2] + shift[2]};
  SetView3D(view, WithinTurn(v.angleA + da), WithinTurn(v.angleB + db), centre);
}

// Turns the offset from the centre by angle A in the x-y plane, then tilts by B: x is centre x
// plus the turned x, y is centre z plus turned y times sin B plus dz times cos B. With A = B = 0
// and centre at the origin, (5, 3, 2) maps to (5, 2).
TPointD Project3D(const TMapView& view, double x, double y, double z) {
  const TView3D& t = view.View3D();
  const double dx = x - t.centre[0];
  const double dy = y - t.centre[1];
  const double dz = z - t.centre[2];
  const double u = dx * t.cosA - dy * t.sinA;
  const double v = dx * t.sinA + dy * t.cosA;
  return {t.centre[0] + u, t.centre[2] + v * t.sinB + dz * t.cosB};
}

}  // namespace polvex
