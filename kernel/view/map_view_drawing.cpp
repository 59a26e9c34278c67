// The off-screen bitmaps of a view, their sizing, and bringing the window up
// to date: a copy when the bitmap holds the window's area, else a render.
#include "kernel/model/layer.h"
#include "kernel/view/canvas_styles.h"
#include "kernel/view/map_view.h"
#include "kernel/view/view_rects.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace polvex {

namespace {
constexpr int32_t kMinHideWidth = 2000;
constexpr int32_t kMinHideHeight = 1600;
// No off-screen side beyond what a 32-bit image can address comfortably.
constexpr int32_t kMaxHideDimension = 32767;
// EV_VIEW_MOVED is due once the window's edges moved by this share of the map's width plus height.
constexpr double kViewMovedShare = 0.02;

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

double EdgeShift(const TRectD& a, const TRectD& b) {
  return std::fabs(a.xmin - b.xmin) + std::fabs(a.xmax - b.xmax) + std::fabs(a.ymin - b.ymin) +
         std::fabs(a.ymax - b.ymax);
}


}  // namespace

bool TMapView::CalcHideSize(PvSize surface, bool exact) {
  const int32_t oldWidth = offScreen_.hideWidth;
  const int32_t oldHeight = offScreen_.hideHeight;
  const double f = options_.HideSizeFactor;
  if (f == 0.0) {
    offScreen_.hideWidth = DefaultHideDimension(offScreen_.hideWidth, surface.width, kMinHideWidth);
    offScreen_.hideHeight = DefaultHideDimension(offScreen_.hideHeight, surface.height, kMinHideHeight);
  } else {
    const int32_t width = FactorHideDimension(surface.width, f);
    const int32_t height = FactorHideDimension(surface.height, f);
    offScreen_.hideWidth = exact ? width : std::max(offScreen_.hideWidth, width);
    offScreen_.hideHeight = exact ? height : std::max(offScreen_.hideHeight, height);
  }
  return offScreen_.hideWidth != oldWidth || offScreen_.hideHeight != oldHeight;
}

void TMapView::MakeHideBitmaps() {
  // The canvases keep painters on the images: they let go before the images change.
  if (offScreen_.hideCanvas) offScreen_.hideCanvas->Flush();
  if (offScreen_.overlayCanvas) offScreen_.overlayCanvas->Flush();
  // Sizes taken from the bitmaps need the bitmap that is due.
  if (options_.HideSizeFromBitmaps) MakeDueHideBitmap();
  if (options_.HideSizeFromBitmaps && !offScreen_.hideBitmap.isNull()) {
    offScreen_.hideWidth = offScreen_.hideBitmap.width();
    offScreen_.hideHeight = offScreen_.hideBitmap.height();
  } else {
    // Made when its pixels are first used, so the sizes a start-up passes through cost nothing;
    // the overlay is made again at the new size when a semi-transparent layer needs it.
    offScreen_.hideDue = true;
    offScreen_.overlayBitmap = QImage();
  }
  if (!offScreen_.hideCanvas) offScreen_.hideCanvas = std::make_unique<platform::Canvas>(&offScreen_.hideBitmap);
  offScreen_.pointBufferSize = (offScreen_.hideWidth + offScreen_.hideHeight) * 2;
  offScreen_.pointBuffer.assign(static_cast<size_t>(offScreen_.pointBufferSize), PvPoint{0, 0});
  ClearOverlay();
  UpdateHideOffset();
}

void TMapView::MakeDueHideBitmap() {
  if (!offScreen_.hideDue) return;
  offScreen_.hideDue = false;
  if (offScreen_.hideCanvas) offScreen_.hideCanvas->Flush();
  offScreen_.hideBitmap = QImage(offScreen_.hideWidth, offScreen_.hideHeight, QImage::Format_RGB32);
  if (!offScreen_.hideBitmap.isNull()) offScreen_.hideBitmap.fill(platform::ColorRefToRgb(bgColor_));
}

const QImage& TMapView::FlushedHideBitmap() {
  if (offScreen_.hideCanvas) offScreen_.hideCanvas->Flush();
  MakeDueHideBitmap();
  return offScreen_.hideBitmap;
}

const QImage& TMapView::HideBitmap() const {
  // Views are never const objects: only the constness of the accessor is cast away.
  const_cast<TMapView*>(this)->MakeDueHideBitmap();
  return offScreen_.hideBitmap;
}

void TMapView::MakeOverlay() {
  const QSize size(offScreen_.hideWidth, offScreen_.hideHeight);
  if (offScreen_.overlayBitmap.size() == size) return;
  if (offScreen_.overlayCanvas) offScreen_.overlayCanvas->Flush();
  offScreen_.overlayBitmap = QImage(size, QImage::Format_RGB32);
  if (!offScreen_.overlayCanvas)
    offScreen_.overlayCanvas = std::make_unique<platform::Canvas>(&offScreen_.overlayBitmap);
  ClearOverlay();
}

void TMapView::UpdateHideOffset() {
  const PvSize surface = SurfaceSize();
  hideOffsetX_ = (offScreen_.hideWidth - surface.width) / 2.0;
  hideOffsetY_ = (offScreen_.hideHeight - surface.height) / 2.0;
}

void TMapView::AdjustToViewSize() {
  if (CalcHideSize(SurfaceSize(), options_.HideSizeExact != 0)) MakeHideBitmaps();
  UpdateHideOffset();
}

void TMapView::ClearHideBitmap() {
  if (!options_.DrawingEnabled) return;
  if (offScreen_.hideDue) {
    MakeDueHideBitmap();  // made filled with the background
    return;
  }
  if (offScreen_.hideBitmap.isNull()) return;
  if (offScreen_.hideCanvas) offScreen_.hideCanvas->Flush();
  offScreen_.hideBitmap.fill(platform::ColorRefToRgb(bgColor_));
}

void TMapView::ClearOverlay() {
  if (offScreen_.overlayBitmap.isNull()) return;
  if (offScreen_.overlayCanvas) offScreen_.overlayCanvas->Flush();
  offScreen_.overlayBitmap.fill(platform::ColorRefToRgb(bgColor_));
  offScreen_.overlayClean = true;
}

platform::Canvas* TMapView::DrawingCanvas() {
  MakeDueHideBitmap();
  return offScreen_.overlayDrawing ? offScreen_.overlayCanvas.get() : offScreen_.hideCanvas.get();
}

bool TMapView::MoveCheck() {
  const TRectD shown = WindowExtent(*this);
  const TRectD& full = fullMapRect_;
  const double threshold = kViewMovedShare * std::fabs((full.xmax - full.xmin) + (full.ymax - full.ymin));
  const bool moved = EdgeShift(shown, track_.movedWindowExtent) > threshold;
  if (moved) track_.movedWindowExtent = shown;
  track_.prevWindowExtent = shown;
  return moved;
}

bool TMapView::CheckViewSize(bool exact) {
  const PvSize surface = SurfaceSize();
  if (surface == track_.lastSurfaceSize) return MoveCheck();
  track_.lastSurfaceSize = surface;
  if (CalcHideSize(surface, exact)) MakeHideBitmaps();
  UpdateHideOffset();
  const TRectD previous = track_.prevWindowExtent;
  if (!options_.KeepViewOnResize) {
    // The origin stays: the map keeps its place at the top left corner.
    ClearHideBitmap();
    dirty_ = true;
  } else if (IsValid(previous)) {
    ClearHideBitmap();
    const TRectD shown = WindowExtent(*this);
    const double dw = (shown.xmax - shown.xmin) - (previous.xmax - previous.xmin);
    const double dh = (shown.ymax - shown.ymin) - (previous.ymax - previous.ymin);
    const bool grew = (std::fabs(dw) > std::fabs(dh) ? dw : dh) > 0.0;
    if (grew) {
      // The former area covers the whole, larger surface.
      double k = std::max(surface.width / (previous.xmax - previous.xmin),
                          surface.height / (previous.ymax - previous.ymin));
      TrySetScale(*this, k);
    } else {
      FitRect(*this, previous);
    }
    CentreRect(*this, previous);
    SendScaleChanged();
    dirty_ = true;
  }
  ClampToMapExtent();
  return MoveCheck();
}

void TMapView::FullDraw() {
  // Nothing to draw without a device, layers, an extent, or with drawing off.
  if (!HasDevice() || layers_.empty() || !HasExtent() || !options_.DrawingEnabled) return;
  const bool moved = copy_.rendering ? false : CheckViewSize(options_.HideSizeExact != 0);
  bool blitTried = false;
  if (!dirty_ && !copy_.rendering) {
    blitTried = true;
    if (BlitHide()) {
      PresentWindow();
      if (moved) SendEvent(EV_VIEW_MOVED, 0);
      return;
    }
  }
  if (!blitTried && !RectsMeet(WindowExtent(*this), fullMapRect_)) {
    // The window shows no part of the map: it is left as it is.
    if (moved) SendEvent(EV_VIEW_MOVED, 0);
    return;
  }
  BeginBusyCursor(*this);
  // The window lies at the centre of the off-screen bitmap.
  hideTransform_ = transform_.Shifted(hideOffsetX_, hideOffsetY_);
  RenderLayers();
  dirty_ = false;
  mouse_.pannedSinceRender = false;
  if (finalMapCallback_) {
    platform::Canvas* canvas = DrawingCanvas();
    if (canvas) HandStylesToPainter(*canvas);
    finalMapCallback_(reinterpret_cast<PvMapView*>(this), canvas ? canvas->HostPainter() : nullptr);
  }
  if (!copy_.rendering) CopyHideToWindow(WindowExtent(*this), WindowRect());
  if (moved) SendEvent(EV_VIEW_MOVED, 0);
  EndBusyCursor(*this);
  SendEvent(EV_MAP_DRAWN, 0);
  PresentWindow();
}

void TMapView::FullReDraw() {
  if (!HasDevice()) return;
  mouse_.pannedSinceRender = false;
  ClearHideBitmap();
  dirty_ = true;
  FullDraw();
}

bool TMapView::OnPaint(QObject* sender) {
  if (presentingOnly_) {
    // Our own repaint after drawing outside a paint event: the image is ready.
    PresentWindow();
    return true;
  }
  if (!active_ || !HasExtent()) return true;
  surface_.paintSender = sender;
  FullDraw();
  return true;
}

void TMapView::SetRelSymbolSize(double factor) {
  if (!(factor > 0.0) || !std::isfinite(factor)) return;
  for (const auto& layer : layers_) layer->SetRelSymbolSize(factor);
}

}  // namespace polvex
