// Copies from the off-screen bitmap to the window, and presenting the window
// image on a host widget (Qt paints a widget only inside its paint event).
#include "kernel/view/map_view.h"
#include "kernel/view/view_rects.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace polvex {

namespace {


bool Inside(const TRectD& inner, const TRectD& outer) {
  return inner.xmin >= outer.xmin && inner.xmax <= outer.xmax && inner.ymin >= outer.ymin &&
         inner.ymax <= outer.ymax;
}

TRectD Common(const TRectD& a, const TRectD& b) {
  return {std::max(a.xmin, b.xmin), std::max(a.ymin, b.ymin), std::min(a.xmax, b.xmax),
          std::min(a.ymax, b.ymax)};
}

// Makes [low, high) as long as `length`: a difference moves the low edge, or
// the high edge when the low one would become negative.
void MatchSpan(int32_t& low, int32_t& high, int32_t length) {
  low = high - length;
  if (low < 0) {
    low = 0;
    high = length;
  }
}

QRect ToQRect(const TRectI& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

TRectI TMapView::WindowRect() const {
  if (surface_.hostless) {
    if (!surface_.clientRectSet) return {0, 0, 0, 0};
    return {surface_.clientLeft, surface_.clientTop, surface_.clientRight, surface_.clientBottom};
  }
  const PvSize s = SurfaceSize();
  return {0, 0, s.width, s.height};
}

QImage* TMapView::WindowSurface() {
  if (surface_.hostless) return surface_.image && !surface_.image->isNull() ? surface_.image : nullptr;
  if (!surface_.host) return nullptr;
  const QSize size(std::max(surface_.host->width(), 1), std::max(surface_.host->height(), 1));
  if (offScreen_.windowImage.size() != size) {
    offScreen_.windowImage = QImage(size, QImage::Format_RGB32);
    offScreen_.windowImage.fill(platform::ColorRefToRgb(bgColor_));
  }
  return &offScreen_.windowImage;
}

void TMapView::FillWindowWithBackground(const TRectI& window) {
  QImage* surface = WindowSurface();
  if (!surface || window.right <= window.left || window.bottom <= window.top) return;
  // The background comes from the overlay, cleared first when a layer used it.
  if (!offScreen_.overlayClean) ClearOverlay();
  QPainter painter(surface);
  painter.fillRect(ToQRect(window), QColor::fromRgb(platform::ColorRefToRgb(bgColor_)));
}

void TMapView::CopyHideToWindow(const TRectD& shown, const TRectI& window) {
  QImage* surface = WindowSurface();
  const int32_t width = window.right - window.left;
  const int32_t height = window.bottom - window.top;
  MakeDueHideBitmap();
  if (!surface || width <= 0 || height <= 0 || offScreen_.hideBitmap.isNull()) return;
  TRectI source = MapRectToHideOuter(*this, shown);
  // The area's place on the window, offset by the window's place on its surface.
  const PvPoint at = MapToWindow(shown.xmin, shown.ymax);
  const PvPoint end = MapToWindow(shown.xmax, shown.ymin);
  TRectI target{window.left + at.x, window.top + at.y, window.left + end.x, window.top + end.y};
  target.left = std::max(target.left, window.left);
  target.top = std::max(target.top, window.top);
  target.right = std::min(target.right, window.right);
  target.bottom = std::min(target.bottom, window.bottom);
  if (target.right <= target.left || target.bottom <= target.top) return;
  MatchSpan(source.left, source.right, target.right - target.left);
  MatchSpan(source.top, source.bottom, target.bottom - target.top);
  if (offScreen_.hideCanvas) offScreen_.hideCanvas->Flush();
  QPainter painter(surface);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(target.left, target.top), offScreen_.hideBitmap, ToQRect(source));
}

bool TMapView::BlitHide() {
  const TRectI window = WindowRect();
  const TRectD shown = WindowExtent(*this);
  const TRectD held = HideExtent(*this);
  if (!RectsMeet(shown, fullMapRect_)) {
    FillWindowWithBackground(window);
    dirty_ = true;
    return true;
  }
  if (Inside(shown, held)) {
    CopyHideToWindow(shown, window);
    return true;
  }
  if (panning_) {
    // During a pan the bitmap shows what it holds; the pan renders on release.
    mouse_.pannedSinceRender = true;
    FillWindowWithBackground(window);
    if (RectsMeet(shown, held)) CopyHideToWindow(Common(shown, held), window);
    return true;
  }
  ClearHideBitmap();
  dirty_ = true;
  return false;
}

void TMapView::PresentWindow() {
  if (surface_.hostless || !surface_.host || copy_.rendering) return;
  if (surface_.host->testAttribute(Qt::WA_WState_InPaintEvent)) {
    QPainter painter(surface_.host);
    painter.drawImage(0, 0, mouse_.xorBuffer.Empty() ? offScreen_.windowImage : mouse_.xorBuffer.InvertedOver(offScreen_.windowImage));
    return;
  }
  // Outside a paint event the widget is asked to paint now; its paint event
  // presents the image first and then runs the host's own handler.
  if (!surface_.host->isVisible()) return;
  presentingOnly_ = true;
  surface_.host->repaint();
  presentingOnly_ = false;
}

}  // namespace polvex
