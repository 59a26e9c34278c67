// Undoing the last scale change and the scale as shown.
#include "kernel/model/layer.h"
#include "kernel/view/map_view.h"

#include <cmath>

namespace polvex {

// A k that is not above zero means nothing is saved. Since -1 is written after each restore, a
// second call does nothing until TrySetScale saves again.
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
  // The sum of both DPIs over 5.08 is pixels per centimetre, so the result is map units per
  // centimetre. Without a DPI, one pixel counts as one centimetre.
  const double pixelsPerCm = dpiSum > 0.0 ? dpiSum / 5.08 : 1.0;
  return pixelsPerCm / k;
}

}  // namespace polvex
