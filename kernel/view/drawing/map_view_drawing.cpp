// Bringing the window up to date: a copy when the off-screen bitmap holds the
// window's area, else a render of every layer; the paint handler.
#include "kernel/model/layer.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/view/drawing/canvas_styles.h"
#include "kernel/view/map_view.h"
#include "kernel/view/drawing/render_layers.h"
#include "kernel/view/drawing/view_rects.h"
#include "kernel/view/drawing/window_blit.h"

#include <cmath>

namespace polvex {

void TMapView::FullDraw() {
  // Nothing to draw without a device, layers, an extent, or with drawing off.
  if (!HasDevice() || layers_.empty() || !HasExtent() || !options_.param.DrawingEnabled) return;
  const bool moved = copy_.rendering ? false : CheckViewSize(*this, options_.param.HideSizeExact != 0);
  bool blitTried = false;
  if (!dirty_ && !copy_.rendering) {
    blitTried = true;
    if (BlitHide(*this)) {
      PresentWindow(*this);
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
  hideTransform_ = transform_.Shifted(offScreen_.hideOffsetX, offScreen_.hideOffsetY);
  RenderLayers(*this);
  dirty_ = false;
  mouse_.pannedSinceRender = false;
  if (finalMapCallback_) {
    platform::Canvas* canvas = DrawingCanvas(*this);
    if (canvas) HandStylesToPainter(*canvas);
    finalMapCallback_(reinterpret_cast<PvMapView*>(this), canvas ? canvas->HostPainter() : nullptr);
  }
  if (!copy_.rendering) CopyHideToWindow(*this, WindowExtent(*this), WindowRect(*this));
  if (moved) SendEvent(EV_VIEW_MOVED, 0);
  EndBusyCursor(*this);
  SendEvent(EV_MAP_DRAWN, 0);
  PresentWindow(*this);
}

void TMapView::FullReDraw() {
  if (!HasDevice()) return;
  mouse_.pannedSinceRender = false;
  ClearHideBitmap(*this);
  dirty_ = true;
  FullDraw();
}

bool TMapView::OnPaint(QObject* sender) {
  if (offScreen_.presentingOnly) {
    // Our own repaint after drawing outside a paint event: the image is ready.
    PresentWindow(*this);
    return true;
  }
  if (!active_) return true;
  if (layers_.empty() || !HasExtent()) {
    // Nothing to draw: the window shows the map's background, whatever size
    // it has come to and however often it is shown again.
    if (HasDevice()) ClearWindow(*this);
    return true;
  }
  surface_.paintSender = sender;
  FullDraw();
  return true;
}

const QImage& TMapView::HideBitmap() const {
  // Views are never const objects: only the constness of the accessor is cast away.
  MakeDueHideBitmap(const_cast<TMapView&>(*this));
  return offScreen_.hideBitmap;
}

}  // namespace polvex
