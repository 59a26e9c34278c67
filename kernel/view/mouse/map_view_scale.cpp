// The view transform between map coordinates and surface pixels, the map
// extent, and keeping the origin within it.
#include "kernel/model/layer.h"
#include "kernel/view/map_view.h"
#include "platform/number_format.h"

#include <algorithm>
#include <cmath>

namespace polvex {

void TMapView::SetTransform(double k, double x0, double y0) {
  if (!(k > 0.0) || !std::isfinite(k) || !std::isfinite(x0) || !std::isfinite(y0)) return;
  transform_ = {k, x0, y0};
}

void TMapView::RecalcMapExtent() {
  if (options_.param.FixedExtent) {
    mapExtent_ = {options_.param.FixedXMin, options_.param.FixedYMin, options_.param.FixedXMax, options_.param.FixedYMax};
  } else {
    mapExtent_ = EmptyRectD();
    for (const auto& layer : layers_)
      if (!layer->Bounds().extentEmpty && IsVisibleAtScale(*this, *layer)) WidenRectD(mapExtent_, layer->Bounds().extent);
  }
  noExtent_ = !IsValid(mapExtent_);
  if (layers_.empty() || noExtent_) {
    transform_.k = 1.0;
    scale_.savedTransform.k = -1.0;
  }
  if (!noExtent_) fullMapRect_ = mapExtent_;
}

void TMapView::ExtendMapExtent(const TRectD& rect) {
  if (options_.param.FixedExtent) return;
  WidenRectD(mapExtent_, rect);
  noExtent_ = !IsValid(mapExtent_);
  if (!noExtent_) fullMapRect_ = mapExtent_;
}

void TMapView::SetMapExtent(const TRectD& extent) {
  mapExtent_ = extent;
  noExtent_ = !IsValid(mapExtent_);
  if (!noExtent_) fullMapRect_ = mapExtent_;
}

void TMapView::ClampToMapExtent() {
  if (!options_.param.ClampToExtent || noExtent_) return;
  const PvSize s = SurfaceSize();
  // The origin stays where the extent's edges are at or beyond the surface's.
  const double k = transform_.k;
  double& x0 = transform_.x0;
  double& y0 = transform_.y0;
  x0 = std::min(x0, std::trunc(-k * mapExtent_.xmin));
  x0 = std::max(x0, std::trunc(s.width - k * mapExtent_.xmax));
  y0 = std::min(y0, std::trunc(k * mapExtent_.ymax));
  y0 = std::max(y0, std::trunc(s.height + k * mapExtent_.ymin));
}

void TMapView::SendScaleChanged() {
  // The parameter is pointer-wide: scales past 2147.48 keep their value
  // instead of wrapping, and only the 64-bit range saturates.
  SendEvent(EV_SCALE_CHANGED, static_cast<intptr_t>(platform::TruncSaturated(transform_.k * 1e6)));
}

}  // namespace polvex
