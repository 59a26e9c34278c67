// Fitting rectangles into the surface, zooming about a point or a rubber
// rectangle, undoing the last scale change, and the 3-D view.
#include "kernel/model/layer.h"
#include "kernel/view/map_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace polvex {

namespace {

bool IsFinite(const TRectD& r) {
  return std::isfinite(r.xmin) && std::isfinite(r.ymin) && std::isfinite(r.xmax) &&
         std::isfinite(r.ymax);
}

TRectD SelectionExtent(const TLayer& layer) {
  TRectD box = EmptyRectD();
  for (const TFeatureM* object : layer.GetSelObjList())
    if (object) WidenRectD(box, object->box);
  return box;
}

// The remainder after whole turns, keeping the sign.
double WithinTurn(double angle) {
  const double turns = angle / (2.0 * std::numbers::pi);
  return (turns - std::trunc(turns)) * 2.0 * std::numbers::pi;
}

}  // namespace

void TMapView::FitCentreAndReport(const TRectD& rect) {
  if (FitRect(rect)) CentreRect(rect);
  SendScaleChanged();
}

void TMapView::FixupLayers() {
  RecalcMapExtent();
  if (noExtent_) return;
  const double halfGrowX = (mapExtent_.xmax - mapExtent_.xmin) * 0.005;
  const double halfGrowY = (mapExtent_.ymax - mapExtent_.ymin) * 0.005;
  const TRectD widened{mapExtent_.xmin - halfGrowX, mapExtent_.ymin - halfGrowY,
                       mapExtent_.xmax + halfGrowX, mapExtent_.ymax + halfGrowY};
  if (FitRect(widened)) {
    CentreRect(mapExtent_);
    SendScaleChanged();
  }
}

void TMapView::FixupLayer(int32_t index) {
  const TLayer* layer = LayerAt(index);
  if (!layer || layer->extentEmpty) return;
  FitCentreAndReport(layer->extent);
}

void TMapView::FixupSelObjLayer(int32_t index) {
  const TLayer* layer = LayerAt(index);
  if (!layer || layer->GetSelObjList().empty()) return;
  FitCentreAndReport(SelectionExtent(*layer));
}

void TMapView::FixupSelObj() {
  TRectD box = EmptyRectD();
  for (const auto& layer : layers_) WidenRectD(box, SelectionExtent(*layer));
  if (!IsValid(box)) return;
  FitCentreAndReport(box);
}

void TMapView::FixupScope(const TRectD& rect) {
  if (!IsFinite(rect)) return;
  FitCentreAndReport(rect);
}

void TMapView::ZoomAt(int32_t px, int32_t py, double factor) {
  if (!std::isfinite(factor)) return;
  const double oldK = transform_.k;
  double k = oldK * factor;
  if (!TrySetScale(k) || k == oldK) return;
  // The map point under (px, py) stays there.
  const double ratio = k / oldK;
  transform_.x0 = (transform_.x0 - px) * ratio + px;
  transform_.y0 = (transform_.y0 - py) * ratio + py;
  ClampToMapExtent();
  SendScaleChanged();
  ClearHideBitmap();
  FullDraw();
}

void TMapView::ZoomRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool invert) {
  // Modes 1 and 17 zoom in unless Alt was down; the other zoom modes the other way round.
  const bool plainZoomIn = mode_ == 1 || mode_ == 17;
  const bool zoomIn = plainZoomIn ? !invert : invert;
  if (zoomIn) {
    const TRectD rect = WindowRectToMap(x1, y1, x2, y2);
    FitCentreAndReport(rect);
    return;
  }
  const TRectD shown = WindowExtent();
  double k = std::min((x2 - x1) / (shown.xmax - shown.xmin), (y2 - y1) / (shown.ymax - shown.ymin));
  TrySetScale(k);
  CentreRect(shown);
  SendScaleChanged();
}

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
  for (const auto& layer : layers_) layer->Recalc3DView();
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
