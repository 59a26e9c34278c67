// The view transform between map coordinates and surface pixels, the map
// extent, and the rules by which the scale may change.
#include "kernel/model/layer.h"
#include "kernel/model/small_helpers.h"
#include "kernel/view/map_view.h"
#include "platform/number_format.h"

#include <algorithm>
#include <cmath>

namespace polvex {

namespace {
constexpr double kMinMapPixels = 1e-6;
constexpr double kMaxMapPixels = 1e14;
constexpr double kLargeMapPixels = 10000.0;
constexpr double kMinFitSize = 1e-14;
constexpr double kSafePixelRange = 65536.0;

// trunc(v + 0.5) toward zero, saturating at the int range (NaN gives 0).
int32_t PixelOf(double v) { return platform::ClampToInt(platform::TruncSaturated(v + 0.5)); }
}  // namespace

void TMapView::SetTransform(double k, double x0, double y0) {
  if (!(k > 0.0) || !std::isfinite(k) || !std::isfinite(x0) || !std::isfinite(y0)) return;
  k_ = k;
  invK_ = 1.0 / k;
  x0_ = x0;
  y0_ = y0;
}

TPointD TMapView::WindowToMap(double px, double py) const {
  return {(px - x0_) / k_, (y0_ - py) / k_};
}

PvPoint TMapView::MapToWindow(double x, double y) const {
  return {PixelOf(k_ * x + x0_), PixelOf(y0_ - k_ * y)};
}

TPointD TMapView::HideToMap(double px, double py) const {
  return {(px - xh_) / k_, (yh_ - py) / k_};
}

PvPoint TMapView::MapToHide(double x, double y) const {
  return {PixelOf(k_ * x + xh_), PixelOf(yh_ - k_ * y)};
}

bool TMapView::MapToHideSafe(double x, double y, PvPoint& pixel) const {
  const double px = k_ * x + xh_;
  const double py = yh_ - k_ * y;
  pixel = {PixelOf(px), PixelOf(py)};
  return std::fabs(px) <= kSafePixelRange && std::fabs(py) <= kSafePixelRange;
}

TRectD TMapView::WindowRectToMap(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  const TPointD topLeft = WindowToMap(left, top);
  const TPointD bottomRight = WindowToMap(right, bottom);
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

TRectI TMapView::MapRectToWindow(const TRectD& rect) const {
  const PvPoint topLeft = MapToWindow(rect.xmin, rect.ymax);
  const PvPoint bottomRight = MapToWindow(rect.xmax, rect.ymin);
  return {topLeft.x, topLeft.y, bottomRight.x - 1, bottomRight.y - 1};
}

TRectI TMapView::MapRectToHideOuter(const TRectD& rect) const {
  const PvPoint topLeft = MapToHide(rect.xmin, rect.ymax);
  const PvPoint bottomRight = MapToHide(rect.xmax, rect.ymin);
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

TRectI TMapView::MapRectToHide(const TRectD& rect) const {
  TRectI r = MapRectToHideOuter(rect);
  r.right -= 1;
  r.bottom -= 1;
  return r;
}

double TMapView::WindowDistance(PvPoint a, PvPoint b) const {
  const TPointD p = WindowToMap(a.x, a.y);
  const TPointD q = WindowToMap(b.x, b.y);
  return std::hypot(q.x - p.x, q.y - p.y);
}

TRectD TMapView::WindowExtent() const {
  const PvSize s = SurfaceSize();
  return WindowRectToMap(0, 0, s.width, s.height);
}

TRectD TMapView::HideExtent() const {
  const TPointD topLeft = HideToMap(0, 0);
  const TPointD bottomRight = HideToMap(hideWidth_, hideHeight_);
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

void TMapView::RecalcMapExtent() {
  if (options_.FixedExtent) {
    mapExtent_ = {options_.FixedXMin, options_.FixedYMin, options_.FixedXMax, options_.FixedYMax};
  } else {
    mapExtent_ = EmptyRectD();
    for (const auto& layer : layers_)
      if (!layer->extentEmpty && IsVisibleAtScale(*layer)) WidenRectD(mapExtent_, layer->extent);
  }
  noExtent_ = !IsValid(mapExtent_);
  if (layers_.empty() || noExtent_) {
    k_ = invK_ = 1.0;
    savedK_ = -1.0;
  }
  if (!noExtent_) fullMapRect_ = mapExtent_;
}

void TMapView::ExtendMapExtent(const TRectD& rect) {
  if (options_.FixedExtent) return;
  WidenRectD(mapExtent_, rect);
  noExtent_ = !IsValid(mapExtent_);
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
  if (!(pixels >= kMinMapPixels)) return -1;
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
  if (!(std::fabs(dx) >= kMinFitSize) || !(std::fabs(dy) >= kMinFitSize)) return false;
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
  // The parameter is pointer-wide: scales past 2147.48 keep their value
  // instead of wrapping, and only the 64-bit range saturates.
  SendEvent(EV_SCALE_CHANGED, static_cast<intptr_t>(platform::TruncSaturated(k_ * 1e6)));
}

}  // namespace polvex
