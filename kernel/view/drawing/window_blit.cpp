// Copies from the off-screen bitmap to the window, and presenting the window
// image on a host widget (Qt paints a widget only inside its paint event).
#include "kernel/view/drawing/window_blit.h"

#include "kernel/view/map_view.h"
#include "kernel/view/drawing/view_rects.h"
#include "platform/large_image.h"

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

TRectI WindowRect(const TMapView& view) {
  const THostSurface& surface = view.Surface();
  if (surface.hostless) {
    if (!surface.clientRectSet) return {0, 0, 0, 0};
    return {surface.clientLeft, surface.clientTop, surface.clientRight, surface.clientBottom};
  }
  const PvSize s = view.SurfaceSize();
  return {0, 0, s.width, s.height};
}

namespace {

// The image the window rectangle lies on. A window image made afresh is
// filled with the background, unless `overwritten`, which the caller is about
// to write over, covers it whole.
QImage* WindowSurfaceFor(TMapView& view, const QRect& overwritten) {
  const THostSurface& surface = view.Surface();
  if (surface.hostless) return surface.image && !surface.image->isNull() ? surface.image : nullptr;
  if (!surface.host) return nullptr;
  const QSize size(std::max(surface.host->width(), 1), std::max(surface.host->height(), 1));
  QImage& image = view.OffScreen().windowImage;
  if (image.size() != size) {
    image = platform::MakeLargeImage(size.width(), size.height(), QImage::Format_RGB32);
    if (!overwritten.contains(image.rect())) image.fill(platform::ColorRefToRgb(view.BGColor()));
  }
  return &image;
}

}  // namespace

QImage* WindowSurface(TMapView& view) { return WindowSurfaceFor(view, QRect()); }

namespace {

void FillWindowWithBackground(TMapView& view, const TRectI& window) {
  QImage* surface = WindowSurface(view);
  if (!surface || window.right <= window.left || window.bottom <= window.top) return;
  // The background comes from the overlay, cleared first when a layer used it.
  if (!view.OffScreen().overlayClean) ClearOverlay(view);
  QPainter painter(surface);
  painter.fillRect(ToQRect(window), QColor::fromRgb(platform::ColorRefToRgb(view.BGColor())));
}

}  // namespace

void CopyHideToWindow(TMapView& view, const TRectD& shown, const TRectI& window) {
  // The area's place on the window, offset by the window's place on its surface.
  const PvPoint at = view.Transform().ToPixel(shown.xmin, shown.ymax);
  const PvPoint end = view.Transform().ToPixel(shown.xmax, shown.ymin);
  TRectI target{window.left + at.x, window.top + at.y, window.left + end.x, window.top + end.y};
  target.left = std::max(target.left, window.left);
  target.top = std::max(target.top, window.top);
  target.right = std::min(target.right, window.right);
  target.bottom = std::min(target.bottom, window.bottom);
  const int32_t width = window.right - window.left;
  const int32_t height = window.bottom - window.top;
  MakeDueHideBitmap(view);
  TOffScreen& off = view.OffScreen();
  const bool copies = width > 0 && height > 0 && !off.hideBitmap.isNull() && target.right > target.left &&
                      target.bottom > target.top;
  TRectI source{};
  bool whole = false;
  if (copies) {
    source = MapRectToHideOuter(view, shown);
    MatchSpan(source.left, source.right, target.right - target.left);
    MatchSpan(source.top, source.bottom, target.bottom - target.top);
    // The copy writes the whole target only when the bitmap holds the whole source.
    whole = off.hideBitmap.rect().contains(ToQRect(source));
  }
  QImage* surface = WindowSurfaceFor(view, whole ? ToQRect(target) : QRect());
  if (!surface || !copies) return;
  if (off.hideCanvas) off.hideCanvas->Flush();
  QPainter painter(surface);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(target.left, target.top), off.hideBitmap, ToQRect(source));
}

bool BlitHide(TMapView& view) {
  const TRectI window = WindowRect(view);
  const TRectD shown = WindowExtent(view);
  const TRectD held = HideExtent(view);
  if (!RectsMeet(shown, view.FullMapRect())) {
    FillWindowWithBackground(view, window);
    view.MarkDirty();
    return true;
  }
  if (Inside(shown, held)) {
    CopyHideToWindow(view, shown, window);
    return true;
  }
  if (view.IsPanning()) {
    // During a pan the bitmap shows what it holds; the pan renders on release.
    view.Mouse().pannedSinceRender = true;
    FillWindowWithBackground(view, window);
    if (RectsMeet(shown, held)) CopyHideToWindow(view, Common(shown, held), window);
    return true;
  }
  ClearHideBitmap(view);
  view.MarkDirty();
  return false;
}

void ClearWindow(TMapView& view) {
  FillWindowWithBackground(view, WindowRect(view));
  PresentWindow(view);
}

void PresentWindow(TMapView& view) {
  const THostSurface& surface = view.Surface();
  if (surface.hostless || !surface.host || view.Copy().rendering) return;
  TOffScreen& off = view.OffScreen();
  if (surface.host->testAttribute(Qt::WA_WState_InPaintEvent)) {
    QPainter painter(surface.host);
    const XorBuffer& xorBuffer = view.Mouse().xorBuffer;
    painter.drawImage(0, 0, xorBuffer.Empty() ? off.windowImage : xorBuffer.InvertedOver(off.windowImage));
    return;
  }
  // Outside a paint event the widget is asked to paint now; its paint event
  // presents the image first and then runs the host's own handler.
  if (!surface.host->isVisible()) return;
  off.presentingOnly = true;
  surface.host->repaint();
  off.presentingOnly = false;
}

}  // namespace polvex
