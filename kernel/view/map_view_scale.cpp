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
// Together these bound the map's size in pixels, k times the extent's longer side. CheckScale
// refuses a scale that makes it smaller than kMinMapPixels or larger than kMaxMapPixels, and sets
// largeMap_ above kLargeMapPixels.
constexpr double kMinMapPixels = 1e-6;
constexpr double kMaxMapPixels = 1e14;
constexpr double kLargeMapPixels = 10000.0;
// FitRect refuses a rectangle whose width or height is below this in absolute value, so a
// degenerate rectangle never yields a huge or infinite k.
constexpr double kMinFitSize = 1e-14;
constexpr double kSafePixelRange = 65536.0;
}  // namespace

void TMapView::SetTransform(double k, double x0, double y0) {
  // The negated test also rejects a NaN k. Invalid arguments leave the transform as it was and
  // signal nothing.
  if (!(k > 0.0) || !std::isfinite(k) || !std::isfinite(x0) || !std::isfinite(y0)) return;
  transform_ = {k, x0, y0};
}

TPointD TMapView::WindowToMap(double px, double py) const { return transform_.ToMap(px, py); }

PvPoint TMapView::MapToWindow(double x, double y) const { return transform_.ToPixel(x, y); }

TPointD TMapView::HideToMap(double px, double py) const { return hideTransform_.ToMap(px, py); }

PvPoint TMapView::MapToHide(double x, double y) const { return hideTransform_.ToPixel(x, y); }

// The rounded pixel is always written. The result is false when the unrounded position lies more
// than kSafePixelRange from the bitmap origin on either axis; for example, an exact x of 70000
// still fills pixel but returns false.
bool TMapView::MapToHideSafe(double x, double y, PvPoint& pixel) const {
  const TPointD exact = hideTransform_.ToPixelExact(x, y);
  pixel = hideTransform_.ToPixel(x, y);
  return std::fabs(exact.x) <= kSafePixelRange && std::fabs(exact.y) <= kSafePixelRange;
}

TRectD TMapView::WindowRectToMap(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  const TPointD topLeft = WindowToMap(left, top);
  const TPointD bottomRight = WindowToMap(right, bottom);
  // Window y grows downward and map y upward, so the top-left pixel gives xmin and ymax and the
  // bottom-right pixel gives xmax and ymin.
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

TRectI TMapView::MapRectToWindow(const TRectD& rect) const {
  const PvPoint topLeft = MapToWindow(rect.xmin, rect.ymax);
  const PvPoint bottomRight = MapToWindow(rect.xmax, rect.ymin);
  // Right and bottom become inclusive pixel indices; for example, edges mapping to pixels 10 and
  // 20 give a right of 19.
  return {topLeft.x, topLeft.y, bottomRight.x - 1, bottomRight.y - 1};
}

TRectI TMapView::MapRectToHideOuter(const TRectD& rect) const {
  const PvPoint topLeft = MapToHide(rect.xmin, rect.ymax);
  const PvPoint bottomRight = MapToHide(rect.xmax, rect.ymin);
  // Edges stay exclusive here. MapRectToHide derives the inclusive form from this result.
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
  // The surface's width and height are passed as the far corner, so the extent reaches the
  // surface's outer edge.
  return WindowRectToMap(0, 0, s.width, s.height);
}

TRectD TMapView::HideExtent() const {
  const TPointD topLeft = HideToMap(0, 0);
  const TPointD bottomRight = HideToMap(offScreen_.hideWidth, offScreen_.hideHeight);
  return {topLeft.x, bottomRight.y, bottomRight.x, topLeft.y};
}

void TMapView::RecalcMapExtent() {
  // A fixed extent from the options wins. Otherwise the extent is the union of the non-empty
  // layers visible at the current scale, so it can change when the scale crosses a layer's
  // visibility range.
  if (options_.FixedExtent) {
    mapExtent_ = {options_.FixedXMin, options_.FixedYMin, options_.FixedXMax, options_.FixedYMax};
  } else {
    mapExtent_ = EmptyRectD();
    for (const auto& layer : layers_)
      if (!layer->extentEmpty && IsVisibleAtScale(*layer)) WidenRectD(mapExtent_, layer->extent);
  }
  noExtent_ = !IsValid(mapExtent_);
  // With no layers or no valid extent, k resets to 1 and the saved k becomes -1, which
  // RestoreLastScalePos treats as nothing to restore.
  if (layers_.empty() || noExtent_) {
    transform_.k = 1.0;
    savedTransform_.k = -1.0;
  }
  // An invalid extent leaves fullMapRect_ holding the last valid one.
  if (!noExtent_) fullMapRect_ = mapExtent_;
}

void TMapView::ExtendMapExtent(const TRectD& rect) {
  if (options_.FixedExtent) return;
  WidenRectD(mapExtent_, rect);
  noExtent_ = !IsValid(mapExtent_);
  if (!noExtent_) fullMapRect_ = mapExtent_;
}

// The result is 1 when k may be applied, 0 when it equals the current scale after clamping, and -1
// when it is refused. k is clamped in place, so the caller sees the value it would get.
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
    // The larger ratio is the smallest k at which the extent covers the surface on both axes; for
    // example, a 1000×500 surface on a 100×100 extent gives kfit 10.
    const double kfit = std::max(s.width / dx, s.height / dy);
    if (k < kfit) k = kfit;
  }
  // The comparison comes after clamping and before the extent check. A request that clamps back to
  // the current scale therefore counts as unchanged, not refused.
  if (k == transform_.k) return 0;
  if (noExtent_) return -1;
  const double pixels =
      k * std::max(mapExtent_.xmax - mapExtent_.xmin, mapExtent_.ymax - mapExtent_.ymin);
  // Written negated so a NaN product is refused too.
  if (!(pixels >= kMinMapPixels)) return -1;
  // largeMap_ is set before the upper limit is tested, so it is updated even for a scale refused
  // as too large.
  largeMap_ = pixels > kLargeMapPixels;
  if (pixels > kMaxMapPixels) return -1;
  return 1;
}

bool TMapView::TrySetScale(double& k) {
  // A refusal and an unchanged scale both send EV_SCALE_UNCHANGED, but only the unchanged case
  // returns true.
  const int r = CheckScale(k);
  if (r != 1) {
    SendEvent(EV_SCALE_UNCHANGED, 0);
    return r == 0;
  }
  // The old transform is saved before k changes so RestoreLastScalePos can return to it. Only k is
  // set here; the origin is left as it was.
  SaveLastScalePos();
  dirty_ = true;
  transform_.k = k;
  return true;
}

bool TMapView::FitRect(const TRectD& rect) {
  const double dx = rect.xmax - rect.xmin;
  const double dy = rect.ymax - rect.ymin;
  if (!(std::fabs(dx) >= kMinFitSize) || !(std::fabs(dy) >= kMinFitSize)) return false;
  const PvSize s = SurfaceSize();
  // The smaller ratio fits the whole rectangle on both axes; for example, an 800×600 surface and a
  // 400×100 rectangle give k 2. CheckScale may still clamp that value.
  double k = std::min(s.width / dx, s.height / dy);
  return TrySetScale(k);
}

void TMapView::CentreRect(const TRectD& rect) {
  const PvSize s = SurfaceSize();
  const TPointD centre{(rect.xmin + rect.xmax) / 2.0, (rect.ymin + rect.ymax) / 2.0};
  // k is kept, and the origin moves so the rectangle's centre lands on the surface's middle.
  transform_ = TViewTransform::Placing(transform_.k, centre, {s.width / 2.0, s.height / 2.0});
}

void TMapView::ClampToMapExtent() {
  if (!options_.ClampToExtent || noExtent_) return;
  const PvSize s = SurfaceSize();
  // The origin stays where the extent's edges are at or beyond the surface's.
  const double k = transform_.k;
  double& x0 = transform_.x0;
  double& y0 = transform_.y0;
  // Values are truncated toward zero. The second bound on each axis is applied last, so when the
  // extent is narrower than the surface, its right edge is held at the surface's right edge.
  x0 = std::min(x0, std::trunc(-k * mapExtent_.xmin));
  x0 = std::max(x0, std::trunc(s.width - k * mapExtent_.xmax));
  // The same applies on y: ymax stays at or above row 0, and when the extent is too short, the
  // ymin bound wins.
  y0 = std::min(y0, std::trunc(k * mapExtent_.ymax));
  y0 = std::max(y0, std::trunc(s.height + k * mapExtent_.ymin));
}

void TMapView::SaveLastScalePos() {
  // The whole transform is copied, origin included.
  savedTransform_ = transform_;
}

void TMapView::SendScaleChanged() {
  // The parameter is pointer-wide: scales past 2147.48 keep their value
  // instead of wrapping, and only the 64-bit range saturates.
  SendEvent(EV_SCALE_CHANGED, static_cast<intptr_t>(platform::TruncSaturated(transform_.k * 1e6)));
}

}  // namespace polvex
