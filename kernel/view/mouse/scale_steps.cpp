// Checking, setting and undoing a view's scale, and fitting rectangles into
// its surface: steps over the view's transform and extent.
#include "kernel/view/mouse/scale_steps.h"

#include "kernel/model/layer.h"
#include "kernel/model/layer/small_helpers.h"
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

int CheckScale(TMapView& view, double& k) {
  // k is clamped to the option limits, converted by InvertScale when ScaleAsWidth is set.
  if (!std::isfinite(k)) return -1;
  const PvSize s = view.SurfaceSize();
  const TMapViewParam& options = view.Options();
  double lo = options.ScaleMin;
  double hi = options.ScaleMax;
  if (options.ScaleAsWidth) {
    lo = InvertScale(lo, s.width);
    hi = InvertScale(hi, s.width);
  }
  if (k < lo) k = lo;
  if (k > hi) k = hi;
  // This is a reference, so it sees the values RecalcMapExtent produces.
  const TRectD& extent = view.MapExtent();
  if (options.ClampToExtent) {
    view.RecalcMapExtent();
    const double dx = extent.xmax - extent.xmin;
    const double dy = extent.ymax - extent.ymin;
    if (dx == 0.0 || dy == 0.0) return -1;
    // The map must fill the surface: for an 800×600 surface and a 400×100 extent, kfit = max(2, 6)
    // = 6.
    const double kfit = std::max(s.width / dx, s.height / dy);
    if (k < kfit) k = kfit;
  }
  // A scale equal to the current one after clamping returns 0 before the extent checks.
  if (k == view.Transform().k) return 0;
  if (!view.HasExtent()) return -1;
  // pixels is the map's longer side at k; below 1e-6 or NaN the scale is rejected. largeMap is set
  // before the upper test, so an over-limit k still marks the map as large.
  const double pixels = k * std::max(extent.xmax - extent.xmin, extent.ymax - extent.ymin);
  if (!(pixels >= kMinMapPixels)) return -1;
  view.ScaleMemory().largeMap = pixels > kLargeMapPixels;
  if (pixels > kMaxMapPixels) return -1;
  return 1;
}

bool TrySetScale(TMapView& view, double& k) {
  // Both 0 and -1 send the event; the clamped k comes back through the reference.
  const int r = CheckScale(view, k);
  if (r != 1) {
    view.SendEvent(EV_SCALE_UNCHANGED, 0);
    return r == 0;
  }
  // The old transform is saved first, so RestoreLastScalePos can undo this change.
  SaveLastScalePos(view);
  view.MarkDirty();
  view.PlaceTransform({k, view.Transform().x0, view.Transform().y0});
  return true;
}

bool FitRect(TMapView& view, const TRectD& rect) {
  const double dx = rect.xmax - rect.xmin;
  const double dy = rect.ymax - rect.ymin;
  // The negated test also rejects NaN sizes.
  if (!(std::fabs(dx) >= kMinFitSize) || !(std::fabs(dy) >= kMinFitSize)) return false;
  const PvSize s = view.SurfaceSize();
  // The smaller ratio fits the whole rectangle: a 200×300 rectangle on an 800×600 surface gives k
  // = min(4, 2) = 2.
  double k = std::min(s.width / dx, s.height / dy);
  return TrySetScale(view, k);
}

void CentreRect(TMapView& view, const TRectD& rect) {
  const PvSize s = view.SurfaceSize();
  const TPointD centre{(rect.xmin + rect.xmax) / 2.0, (rect.ymin + rect.ymax) / 2.0};
  view.PlaceTransform(TViewTransform::Placing(view.Transform().k, centre, {s.width / 2.0, s.height / 2.0}));
}

void SaveLastScalePos(TMapView& view) { view.ScaleMemory().savedTransform = view.Transform(); }

void RestoreLastScalePos(TMapView& view) {
  TViewTransform& saved = view.ScaleMemory().savedTransform;
  // Nothing is kept while k is -1, and it is set back to -1 after use, so a second restore does
  // nothing.
  if (!(saved.k > 0.0)) return;
  view.PlaceTransform(saved);
  view.MarkDirty();
  view.ClampToMapExtent();
  saved.k = -1.0;
  view.SendScaleChanged();
}

double ChangeScalePresentation(const TMapView& view, double k) {
  if (k == 0.0 || !std::isfinite(k)) return 1e308;
  const THostSurface& surface = view.Surface();
  double dpiSum = 0.0;
  if (surface.host && !surface.hostless)
    dpiSum = surface.host->logicalDpiX() + surface.host->logicalDpiY();
  else if (surface.hostless && surface.image)
    dpiSum = surface.image->logicalDpiX() + surface.image->logicalDpiY();
  // The DPI sum divided by 5.08 is the mean DPI per centimetre: 96+96 gives about 37.8 pixels per
  // cm, so k=2 gives 18.9 map units per cm. Without a DPI it uses 1.
  const double pixelsPerCm = dpiSum > 0.0 ? dpiSum / 5.08 : 1.0;
  return pixelsPerCm / k;
}

bool IsVisibleAtScale(const TMapView& view, const TLayer& layer) {
  const TLayerViewParam& p = layer.Param();
  if (!p.visible) return false;
  if (!p.scaleLimitsOn) return true;
  double lo = p.scaleMin;
  double hi = p.scaleMax;
  if (view.Options().ScaleAsWidth) {
    const int width = view.SurfaceSize().width;
    lo = InvertScale(lo, width);
    hi = InvertScale(hi, width);
  }
  // Both limits are inclusive.
  return lo <= view.Transform().k && view.Transform().k <= hi;
}

}  // namespace polvex
