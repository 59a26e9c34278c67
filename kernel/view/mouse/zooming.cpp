// Fitting rectangles into the surface and zooming about a point or a rubber
// rectangle: steps over the view's scale and origin.
#include "kernel/view/mouse/zooming.h"

#include "kernel/model/layer.h"
#include "kernel/model/selection/selection.h"
#include "kernel/view/map_view.h"
#include "kernel/view/mouse/scale_steps.h"
#include "kernel/view/drawing/view_rects.h"

#include <algorithm>
#include <cmath>

namespace polvex {

namespace {

bool IsFinite(const TRectD& r) {
  return std::isfinite(r.xmin) && std::isfinite(r.ymin) && std::isfinite(r.xmax) &&
         std::isfinite(r.ymax);
}

TRectD SelectionExtent(const TLayer& layer) {
  TRectD box = EmptyRectD();
  GetSelExtent(layer, box);
  return box;
}

}  // namespace

void FitCentreAndReport(TMapView& view, const TRectD& rect) {
  if (FitRect(view, rect)) CentreRect(view, rect);
  view.SendScaleChanged();
}

void FixupLayers(TMapView& view) {
  view.RecalcMapExtent();
  if (!view.HasExtent()) return;
  const TRectD& extent = view.MapExtent();
  const double halfGrowX = (extent.xmax - extent.xmin) * 0.005;
  const double halfGrowY = (extent.ymax - extent.ymin) * 0.005;
  const TRectD widened{extent.xmin - halfGrowX, extent.ymin - halfGrowY, extent.xmax + halfGrowX,
                       extent.ymax + halfGrowY};
  if (FitRect(view, widened)) {
    CentreRect(view, extent);
    view.SendScaleChanged();
  }
}

void FixupLayer(TMapView& view, int32_t index) {
  const TLayer* layer = view.LayerAt(index);
  if (!layer || layer->Bounds().extentEmpty) return;
  // An extent of no width or no height (one point, or points on one line)
  // cannot be fitted: it is centred at the scale the view has.
  const TRectD& extent = layer->Bounds().extent;
  const bool flat = !IsValid(extent) && !HoldsNoPoint(extent);
  if (FitRect(view, extent) || flat) CentreRect(view, extent);
  view.SendScaleChanged();
}

void FixupSelObjLayer(TMapView& view, int32_t index) {
  const TLayer* layer = view.LayerAt(index);
  TRectD box;
  if (!layer || !GetSelExtent(*layer, box)) return;
  FitCentreAndReport(view, box);
}

void FixupSelObj(TMapView& view) {
  TRectD box = EmptyRectD();
  for (int32_t i = 0; i < view.LayerCount(); ++i) WidenRectD(box, SelectionExtent(*view.LayerAt(i)));
  if (!IsValid(box)) return;
  FitCentreAndReport(view, box);
}

void FixupScope(TMapView& view, const TRectD& rect) {
  if (!IsFinite(rect)) return;
  FitCentreAndReport(view, rect);
}

void ZoomAt(TMapView& view, int32_t px, int32_t py, double factor) {
  if (!std::isfinite(factor)) return;
  const double oldK = view.Transform().k;
  double k = oldK * factor;
  if (!TrySetScale(view, k) || k == oldK) return;
  // The map point under (px, py) stays there.
  const double ratio = k / oldK;
  view.SetOrigin((view.Transform().x0 - px) * ratio + px, (view.Transform().y0 - py) * ratio + py);
  view.ClampToMapExtent();
  view.SendScaleChanged();
  ClearHideBitmap(view);
  view.FullDraw();
}

void ZoomRect(TMapView& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool invert) {
  // Modes 1 and 17 zoom in unless Alt was down; the other zoom modes the other way round.
  const bool plainZoomIn = view.Mode() == 1 || view.Mode() == 17;
  const bool zoomIn = plainZoomIn ? !invert : invert;
  if (zoomIn) {
    const TRectD rect = WindowRectToMap(view, x1, y1, x2, y2);
    FitCentreAndReport(view, rect);
    return;
  }
  const TRectD shown = WindowExtent(view);
  double k = std::min((x2 - x1) / (shown.xmax - shown.xmin), (y2 - y1) / (shown.ymax - shown.ymin));
  TrySetScale(view, k);
  CentreRect(view, shown);
  view.SendScaleChanged();
}

}  // namespace polvex
