// The off-screen bitmaps of a view: their sizes by the view's options, made
// when first used, cleared to the background.
#include "kernel/view/drawing/off_screen.h"

#include "kernel/view/map_view.h"
#include "platform/large_image.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace polvex {

namespace {
constexpr int32_t kMinHideWidth = 2000;
constexpr int32_t kMinHideHeight = 1600;
// No off-screen side beyond what a 32-bit image can address comfortably.
constexpr int32_t kMaxHideDimension = 32767;

// One dimension by the default rule: at least twice the surface, remade only
// when the surface outgrows half of it or shrinks below a quarter.
int32_t DefaultHideDimension(int32_t current, int32_t surface, int32_t minimum) {
  int32_t size = std::max(current, minimum);
  const double twice = 2.0 * surface;
  if (size < twice || (size > 4.0 * surface && size > minimum))
    size = std::max(static_cast<int32_t>(std::min(std::trunc(twice), double{kMaxHideDimension})), minimum);
  return size;
}

// trunc(surface * factor), kept within 1..kMaxHideDimension.
int32_t FactorHideDimension(int32_t surface, double factor) {
  const double size = std::trunc(surface * factor);
  return static_cast<int32_t>(std::clamp(size, 1.0, double{kMaxHideDimension}));
}

QRgb Background(const TMapView& view) { return platform::ColorRefToRgb(view.BGColor()); }

// A host widget not shown yet passes through sizes it never draws at (the
// view's defaults, then its host's settings and layout): a bitmap made ready
// for them would be made and filled for nothing.
bool SizeIsSettled(const TMapView& view) {
  const QWidget* host = view.HostWidget();
  return !host || host->isVisible();
}

}  // namespace

bool CalcHideSize(TMapView& view, PvSize surface, bool exact) {
  TOffScreen& off = view.OffScreen();
  const int32_t oldWidth = off.hideWidth;
  const int32_t oldHeight = off.hideHeight;
  const double f = view.Options().HideSizeFactor;
  if (f == 0.0) {
    off.hideWidth = DefaultHideDimension(off.hideWidth, surface.width, kMinHideWidth);
    off.hideHeight = DefaultHideDimension(off.hideHeight, surface.height, kMinHideHeight);
  } else {
    const int32_t width = FactorHideDimension(surface.width, f);
    const int32_t height = FactorHideDimension(surface.height, f);
    off.hideWidth = exact ? width : std::max(off.hideWidth, width);
    off.hideHeight = exact ? height : std::max(off.hideHeight, height);
  }
  return off.hideWidth != oldWidth || off.hideHeight != oldHeight;
}

void MakeHideBitmaps(TMapView& view) {
  TOffScreen& off = view.OffScreen();
  const bool fromBitmaps = view.Options().HideSizeFromBitmaps != 0;
  // The canvases keep painters on the images: they let go before the images change.
  if (off.hideCanvas) off.hideCanvas->Flush();
  if (off.overlayCanvas) off.overlayCanvas->Flush();
  // Sizes taken from the bitmaps need the bitmap that is due.
  if (fromBitmaps) MakeDueHideBitmap(view);
  if (fromBitmaps && !off.hideBitmap.isNull()) {
    off.hideWidth = off.hideBitmap.width();
    off.hideHeight = off.hideBitmap.height();
  } else {
    // Made when its pixels are first used, so the sizes a start-up passes through cost nothing;
    // the overlay is made again at the new size when a semi-transparent layer needs it.
    // It is made ready meanwhile, filled, off the window thread, once the size is the one drawn at.
    off.hideDue = true;
    if (SizeIsSettled(view))
      platform::PrepareFilledImage(off.hideWidth, off.hideHeight, QImage::Format_RGB32, Background(view));
    off.overlayBitmap = QImage();
  }
  if (!off.hideCanvas) off.hideCanvas = std::make_unique<platform::Canvas>(&off.hideBitmap);
  off.pointBufferSize = (off.hideWidth + off.hideHeight) * 2;
  off.pointBuffer.assign(static_cast<size_t>(off.pointBufferSize), PvPoint{0, 0});
  ClearOverlay(view);
  UpdateHideOffset(view);
}

void MakeDueHideBitmap(TMapView& view) {
  TOffScreen& off = view.OffScreen();
  if (!off.hideDue) return;
  off.hideDue = false;
  if (off.hideCanvas) off.hideCanvas->Flush();
  off.hideBitmap = platform::MakeFilledImage(off.hideWidth, off.hideHeight, QImage::Format_RGB32, Background(view));
}

const QImage& FlushedHideBitmap(TMapView& view) {
  TOffScreen& off = view.OffScreen();
  if (off.hideCanvas) off.hideCanvas->Flush();
  MakeDueHideBitmap(view);
  return off.hideBitmap;
}

void MakeOverlay(TMapView& view) {
  TOffScreen& off = view.OffScreen();
  const QSize size(off.hideWidth, off.hideHeight);
  if (off.overlayBitmap.size() == size) return;
  if (off.overlayCanvas) off.overlayCanvas->Flush();
  off.overlayBitmap = platform::MakeLargeImage(size.width(), size.height(), QImage::Format_RGB32);
  if (!off.overlayCanvas) off.overlayCanvas = std::make_unique<platform::Canvas>(&off.overlayBitmap);
  ClearOverlay(view);
}

void UpdateHideOffset(TMapView& view) {
  TOffScreen& off = view.OffScreen();
  const PvSize surface = view.SurfaceSize();
  off.hideOffsetX = (off.hideWidth - surface.width) / 2.0;
  off.hideOffsetY = (off.hideHeight - surface.height) / 2.0;
}

void AdjustToViewSize(TMapView& view) {
  if (CalcHideSize(view, view.SurfaceSize(), view.Options().HideSizeExact != 0)) MakeHideBitmaps(view);
  UpdateHideOffset(view);
}

void ClearHideBitmap(TMapView& view) {
  TOffScreen& off = view.OffScreen();
  if (!view.Options().DrawingEnabled) return;
  // A bitmap still to be made is made filled with the background when its pixels are first used.
  if (off.hideDue) return;
  if (off.hideBitmap.isNull()) return;
  if (off.hideCanvas) off.hideCanvas->Flush();
  off.hideBitmap.fill(Background(view));
}

void ClearOverlay(TMapView& view) {
  TOffScreen& off = view.OffScreen();
  if (off.overlayBitmap.isNull()) return;
  if (off.overlayCanvas) off.overlayCanvas->Flush();
  off.overlayBitmap.fill(Background(view));
  off.overlayClean = true;
}

platform::Canvas* DrawingCanvas(TMapView& view) {
  MakeDueHideBitmap(view);
  TOffScreen& off = view.OffScreen();
  return off.overlayDrawing ? off.overlayCanvas.get() : off.hideCanvas.get();
}

}  // namespace polvex
