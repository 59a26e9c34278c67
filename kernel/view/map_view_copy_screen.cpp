// CopyScreen: the map under a window rectangle onto a host's painter, copied
// from the off-screen bitmap or rendered anew at a higher resolution.
#include "kernel/model/layer.h"
#include "kernel/view/map_view.h"

#include <QPainter>

#include <cmath>
#include <cstdint>
#include <vector>

namespace polvex {

namespace {

// The largest image a copy renders: 16384 x 16384 pixels.
constexpr double kMaxCopyPixels = 16384.0 * 16384.0;
constexpr double kMaxCopySide = 32767.0;

QRect HideRectOf(const TMapView& view, const TRectD& area) {
  const TRectI r = view.MapRectToHideOuter(area);
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

struct LayerSizes {
  int32_t labelFontSize;
  double relSymbolSize;
};

}  // namespace

void TMapView::CopyScreen(QPainter* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          double factor) {
  if (!target || !target->isActive() || !HasDevice() || !(factor > 0.0) || !std::isfinite(factor))
    return;
  if (x2 < x1 || y2 < y1 || x2 == INT32_MAX || y2 == INT32_MAX) return;
  // The map area of the rectangle's pixels, its right and bottom pixels included.
  const TRectD area = WindowRectToMap(x1, y1, x2 + 1, y2 + 1);
  if (factor == 1.0) {
    if (offScreen_.hideCanvas) offScreen_.hideCanvas->Flush();
    const QRect source = HideRectOf(*this, area);
    MakeDueHideBitmap();
    target->drawImage(QPoint(0, 0), offScreen_.hideBitmap, QRect(source.topLeft(), QSize(x2 - x1 + 1, y2 - y1 + 1)));
    return;
  }
  const double width = std::trunc((static_cast<double>(x2) - x1 + 1) * factor + 0.5);
  const double height = std::trunc((static_cast<double>(y2) - y1 + 1) * factor + 0.5);
  if (width < 1 || height < 1 || width > kMaxCopySide || height > kMaxCopySide ||
      width * height > kMaxCopyPixels)
    return;
  CopyScreenRendered(*target, area, {static_cast<int32_t>(width), static_cast<int32_t>(height)}, factor);
}

void TMapView::CopyScreenRendered(QPainter& target, const TRectD& area, PvSize size, double factor) {
  // Texts and symbols grow with the resolution.
  std::vector<LayerSizes> saved;
  for (const auto& layer : layers_) {
    saved.push_back({layer->param.labelFontSize, layer->param.relSymbolSize});
    layer->param.labelFontSize = static_cast<int32_t>(std::trunc(layer->param.labelFontSize * factor));
    layer->SetRelSymbolSize(layer->param.relSymbolSize * factor);
  }
  // The transform and the off-screen size are put back exactly afterwards.
  const TViewTransform savedTransform = transform_;
  const PvSize savedSurface = lastSurfaceSize_;
  const TRectD savedPrevious = prevWindowExtent_, savedMoved = movedWindowExtent_;

  TMapViewParam p;
  GetMapViewParam(p);
  const int32_t savedScaleAsWidth = p.ScaleAsWidth;
  p.ScaleAsWidth = 1;
  SetMapViewParam(p);
  GetMapViewParam(p);
  const int32_t savedKeep = p.KeepViewOnResize;
  const float savedFactor = p.HideSizeFactor;
  p.KeepViewOnResize = 1;
  p.HideSizeFactor = 1.0f;
  SetMapViewParam(p);

  copyRendering_ = true;
  copyTargetSize_ = size;
  // The window's area is fitted into the target size: the scale grows by the factor.
  prevWindowExtent_ = area;
  lastSurfaceSize_ = {-1, -1};
  CheckViewSize(true);
  FullReDraw();
  if (offScreen_.hideCanvas) offScreen_.hideCanvas->Flush();
  MakeDueHideBitmap();
  target.drawImage(QRect(0, 0, size.width, size.height), offScreen_.hideBitmap, HideRectOf(*this, area));
  copyRendering_ = false;

  GetMapViewParam(p);
  p.HideSizeFactor = savedFactor;
  SetMapViewParam(p);
  lastSurfaceSize_ = {-1, -1};
  CheckViewSize(false);
  GetMapViewParam(p);
  p.KeepViewOnResize = savedKeep;
  SetMapViewParam(p);
  GetMapViewParam(p);
  p.ScaleAsWidth = savedScaleAsWidth;
  SetMapViewParam(p);
  for (size_t i = 0; i < layers_.size() && i < saved.size(); ++i) {
    layers_[i]->param.labelFontSize = saved[i].labelFontSize;
    layers_[i]->SetRelSymbolSize(saved[i].relSymbolSize);
  }
  transform_ = savedTransform;
  lastSurfaceSize_ = savedSurface;
  prevWindowExtent_ = savedPrevious;
  movedWindowExtent_ = savedMoved;
  UpdateHideOffset();
  FullReDraw();
}

}  // namespace polvex
