// Undoing the last scale change, the scale as shown, and the 3-D view.
#include "kernel/model/layer.h"
#include "kernel/model/object_parts.h"
#include "kernel/view/map_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace polvex {

namespace {

// The remainder after whole turns, keeping the sign.
double WithinTurn(double angle) {
  const double turns = angle / (2.0 * std::numbers::pi);
  return (turns - std::trunc(turns)) * 2.0 * std::numbers::pi;
}

}  // namespace

void TMapView::RestoreLastScalePos() {
  if (!(savedTransform_.k > 0.0)) return;
  transform_ = savedTransform_;
  dirty_ = true;
  ClampToMapExtent();
  savedTransform_.k = -1.0;
  SendScaleChanged();
}

double TMapView::ChangeScalePresentation(double k) const {
  if (k == 0.0 || !std::isfinite(k)) return 1e308;
  double dpiSum = 0.0;
  if (host_ && !hostless_)
    dpiSum = host_->logicalDpiX() + host_->logicalDpiY();
  else if (hostless_ && surfaceImage_)
    dpiSum = surfaceImage_->logicalDpiX() + surfaceImage_->logicalDpiY();
  const double pixelsPerCm = dpiSum > 0.0 ? dpiSum / 5.08 : 1.0;
  return pixelsPerCm / k;
}

void TMapView::SetView3D(double a, double b, const double centre[3]) {
  if (!centre || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(centre[0]) ||
      !std::isfinite(centre[1]) || !std::isfinite(centre[2]))
    return;
  angleA_ = a;
  angleB_ = b;
  cosA_ = std::cos(a);
  sinA_ = std::sin(a);
  cosB_ = std::cos(b);
  sinB_ = std::sin(b);
  std::copy(centre, centre + 3, centre3D_);
  for (const auto& layer : layers_) Recalc3DView(*layer);
}

void TMapView::SetViewRel3D(double da, double db, const double shift[3]) {
  if (!shift || !std::isfinite(da) || !std::isfinite(db) || !std::isfinite(shift[0]) ||
      !std::isfinite(shift[1]) || !std::isfinite(shift[2]))
    return;
  const double centre[3] = {centre3D_[0] + shift[0], centre3D_[1] + shift[1],
                            centre3D_[2] + shift[2]};
  SetView3D(WithinTurn(angleA_ + da), WithinTurn(angleB_ + db), centre);
}

TPointD TMapView::Project3D(double x, double y, double z) const {
  const double dx = x - centre3D_[0];
  const double dy = y - centre3D_[1];
  const double dz = z - centre3D_[2];
  const double u = dx * cosA_ - dy * sinA_;
  const double v = dx * sinA_ + dy * cosA_;
  return {centre3D_[0] + u, centre3D_[2] + v * sinB_ + dz * cosB_};
}

}  // namespace polvex
