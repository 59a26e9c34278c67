// Copying the map under a window rectangle onto a host's painter, from the
// off-screen bitmap or rendered anew at a higher resolution.
#include "kernel/view/drawing/copy_screen.h"

#include "kernel/model/layer.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/drawing/view_rects.h"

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
  const TRectI r = MapRectToHideOuter(view, area);
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

struct LayerSizes {
  int32_t labelFontSize;
  double relSymbolSize;
};

// Texts and symbols grow with the resolution; returns the sizes to put back.
std::vector<LayerSizes> GrowLayerSizes(TMapView& view, double factor) {
  std::vector<LayerSizes> saved;
  for (int32_t i = 0; i < view.LayerCount(); ++i) {
    TLayer& layer = *view.LayerAt(i);
    saved.push_back({layer.Param().labelFontSize, layer.Param().relSymbolSize});
    layer.SetLabelFontSize(static_cast<int32_t>(std::trunc(layer.Param().labelFontSize * factor)));
    SetRelSymbolSize(layer, layer.Param().relSymbolSize * factor);
  }
  return saved;
}

void RestoreLayerSizes(TMapView& view, const std::vector<LayerSizes>& saved) {
  for (int32_t i = 0; i < view.LayerCount() && static_cast<size_t>(i) < saved.size(); ++i) {
    TLayer& layer = *view.LayerAt(i);
    layer.SetLabelFontSize(saved[static_cast<size_t>(i)].labelFontSize);
    SetRelSymbolSize(layer, saved[static_cast<size_t>(i)].relSymbolSize);
  }
}

void CopyRendered(TMapView& view, QPainter& target, const TRectD& area, PvSize size, double factor) {
  const std::vector<LayerSizes> savedSizes = GrowLayerSizes(view, factor);
  // The transform and the window's tracking are put back exactly afterwards.
  const TViewTransform savedTransform = view.Transform();
  const TWindowTrack savedTrack = view.WindowTrack();

  TMapViewParam p;
  GetMapViewParam(view, p);
  const int32_t savedScaleAsWidth = p.ScaleAsWidth;
  p.ScaleAsWidth = 1;
  SetMapViewParam(view, p);
  GetMapViewParam(view, p);
  const int32_t savedKeep = p.KeepViewOnResize;
  const float savedFactor = p.HideSizeFactor;
  p.KeepViewOnResize = 1;
  p.HideSizeFactor = 1.0f;
  SetMapViewParam(view, p);

  view.Copy() = {true, size};
  // The window's area is fitted into the target size: the scale grows by the factor.
  view.WindowTrack().prevWindowExtent = area;
  view.WindowTrack().lastSurfaceSize = {-1, -1};
  CheckViewSize(view, true);
  view.FullReDraw();
  target.drawImage(QRect(0, 0, size.width, size.height), FlushedHideBitmap(view), HideRectOf(view, area));
  view.Copy().rendering = false;

  GetMapViewParam(view, p);
  p.HideSizeFactor = savedFactor;
  SetMapViewParam(view, p);
  view.WindowTrack().lastSurfaceSize = {-1, -1};
  CheckViewSize(view, false);
  GetMapViewParam(view, p);
  p.KeepViewOnResize = savedKeep;
  SetMapViewParam(view, p);
  GetMapViewParam(view, p);
  p.ScaleAsWidth = savedScaleAsWidth;
  SetMapViewParam(view, p);
  RestoreLayerSizes(view, savedSizes);
  view.PlaceTransform(savedTransform);
  view.WindowTrack() = savedTrack;
  UpdateHideOffset(view);
  view.FullReDraw();
}

}  // namespace

void CopyScreen(TMapView& view, QPainter* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                double factor) {
  if (!target || !target->isActive() || !view.HasDevice() || !(factor > 0.0) || !std::isfinite(factor))
    return;
  if (x2 < x1 || y2 < y1 || x2 == INT32_MAX || y2 == INT32_MAX) return;
  // The map area of the rectangle's pixels, its right and bottom pixels included.
  const TRectD area = WindowRectToMap(view, x1, y1, x2 + 1, y2 + 1);
  if (factor == 1.0) {
    const QImage& hide = FlushedHideBitmap(view);
    const QRect source = HideRectOf(view, area);
    target->drawImage(QPoint(0, 0), hide, QRect(source.topLeft(), QSize(x2 - x1 + 1, y2 - y1 + 1)));
    return;
  }
  const double width = std::trunc((static_cast<double>(x2) - x1 + 1) * factor + 0.5);
  const double height = std::trunc((static_cast<double>(y2) - y1 + 1) * factor + 0.5);
  if (width < 1 || height < 1 || width > kMaxCopySide || height > kMaxCopySide ||
      width * height > kMaxCopyPixels)
    return;
  CopyRendered(view, *target, area, {static_cast<int32_t>(width), static_cast<int32_t>(height)}, factor);
}

}  // namespace polvex
