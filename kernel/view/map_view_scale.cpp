// The view transform between map coordinates and surface pixels, the map
// extent, and the rules by which the scale may change.
#include "kernel/view/map_view.h"

#include <algorithm>
#include <cmath>

namespace polvex {

namespace {
constexpr double kMinMapPixels = 1e-6;
constexpr double kMaxMapPixels = 1e14;
constexpr double kLargeMapPixels = 10000.0;
constexpr double kMinFitSize = 1e-14;
}  // namespace

double InvertScale(double v, double width) {
  if (v == 0.0) return 1e14;
  if (v == 1e14) return 0.0;
  return width / v;
}

TPointD TMapView::WindowToMap(double px, double py) const {
  return {(px - x0_) / k_, (y0_ - py) / k_};
}

PvPoint TMapView::MapToWindow(double x, double y) const {
  return {static_cast<int32_t>(std::trunc(k_ * x + x0_ + 0.5)),
          static_cast<int32_t>(std::trunc(y0_ - k_ * y + 0.5))};
}

TRectD TMapView::WindowExtent() const {
  const PvSize s = SurfaceSize();
  const TPointD topLeft = WindowToMap(0, 0);
  const TPointD bottomRight = WindowToMap(s.width, s.height);
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

void TMapView::RecalcMapExtent() {
  if (options_.FixedExtent) {
    mapExtent_ = {options_.FixedXMin, options_.FixedYMin, options_.FixedXMax, options_.FixedYMax};
  } else {
    // The union of the layers' extents; the view holds no layer of its own yet.
    mapExtent_ = EmptyRect();
  }
  noExtent_ = !IsValid(mapExtent_);
  if (layers_.empty() || noExtent_) {
    k_ = invK_ = 1.0;
    savedK_ = -1.0;
  }
  if (!noExtent_) fullMapRect_ = mapExtent_;
}

int TMapView::CheckScale(double& k) {
  if (!std::isfinite(k)) return -1;
  const PvSize s = SurfaceSize();
  double lo = options_.ScaleMin;
  double hi = options_.ScaleMax;
  if (options_.ScaleAsWidth) {
    lo = InvertScale(lo, s.width);
    hi = InvertScale(hi, s.width);
  }
  if (k < lo) k = lo;
  if (k > hi) k = hi;
  if (options_.ClampToExtent) {
    RecalcMapExtent();
    const double dx = mapExtent_.xmax - mapExtent_.xmin;
    const double dy = mapExtent_.ymax - mapExtent_.ymin;
    if (dx == 0.0 || dy == 0.0) return -1;
    const double kfit = std::max(s.width / dx, s.height / dy);
    if (k < kfit) k = kfit;
  }
  if (k == k_) return 0;
  if (noExtent_) return -1;
  const double pixels =
      k * std::max(mapExtent_.xmax - mapExtent_.xmin, mapExtent_.ymax - mapExtent_.ymin);
  if (pixels < kMinMapPixels) return -1;
  largeMap_ = pixels > kLargeMapPixels;
  if (pixels > kMaxMapPixels) return -1;
  return 1;
}

bool TMapView::TrySetScale(double& k) {
  const int r = CheckScale(k);
  if (r != 1) {
    SendEvent(EV_SCALE_UNCHANGED, 0);
    return r == 0;
  }
  SaveLastScalePos();
  dirty_ = true;
  k_ = k;
  invK_ = 1.0 / k_;
  return true;
}

bool TMapView::FitRect(const TRectD& rect) {
  const double dx = rect.xmax - rect.xmin;
  const double dy = rect.ymax - rect.ymin;
  if (std::fabs(dx) < kMinFitSize || std::fabs(dy) < kMinFitSize) return false;
  const PvSize s = SurfaceSize();
  double k = std::min(s.width / dx, s.height / dy);
  return TrySetScale(k);
}

void TMapView::CentreRect(const TRectD& rect) {
  const PvSize s = SurfaceSize();
  x0_ = (s.width - (rect.xmin + rect.xmax) * k_) / 2.0;
  y0_ = ((rect.ymin + rect.ymax) * k_ + s.height) / 2.0;
}

void TMapView::ClampToMapExtent() {
  if (!options_.ClampToExtent || noExtent_) return;
  const PvSize s = SurfaceSize();
  x0_ = std::min(x0_, std::trunc(-k_ * mapExtent_.xmin));
  x0_ = std::max(x0_, std::trunc(s.width - k_ * mapExtent_.xmax));
  y0_ = std::min(y0_, std::trunc(k_ * mapExtent_.ymax));
  y0_ = std::max(y0_, std::trunc(s.height + k_ * mapExtent_.ymin));
}

void TMapView::SaveLastScalePos() {
  savedK_ = k_;
  savedX0_ = x0_;
  savedY0_ = y0_;
}

void TMapView::SendScaleChanged() {
  const double scaled = std::trunc(k_ * 1e6);
  // Saturated: a scale beyond the parameter's range reports its limit.
  const double limited = std::clamp(scaled, -2147483648.0, 2147483647.0);
  SendEvent(EV_SCALE_CHANGED, static_cast<intptr_t>(static_cast<int32_t>(limited)));
}

}  // namespace polvex
