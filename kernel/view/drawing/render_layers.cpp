// Rendering every layer into the off-screen bitmap: two passes by drawing
// level, each with its layers, their labels and then the host's callbacks; transparent and
// semi-opaque layers go through the overlay bitmap.
#include "kernel/view/drawing/render_layers.h"

#include "kernel/model/drawing/labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/drawing/layer_opacity.h"
#include "kernel/model/selection/selection_markers.h"
#include "kernel/view/drawing/canvas_styles.h"
#include "kernel/view/map_view.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "kernel/view/drawing/overlay_blend.h"
#include "kernel/view/drawing/view_rects.h"

namespace polvex {

namespace {

void AttachLayer(TMapView& view, TLayer& layer, platform::Canvas& canvas, QImage& pixels) {
  const TOffScreen& off = view.OffScreen();
  TLayerDrawContext context;
  context.canvas = &canvas;
  context.pixels = &pixels;
  context.viewHandle = reinterpret_cast<PvMapView*>(&view);
  context.transform = view.HideTransform();
  context.surfaceWidth = off.hideWidth;
  context.surfaceHeight = off.hideHeight;
  context.clientRect = {0, 0, off.hideWidth, off.hideHeight};
  context.background = view.BGColor();
  context.largeMap = view.IsLargeMap();
  context.scaleAsWidth = view.Options().ScaleAsWidth != 0;
  layer.SetDrawContext(context);
}

void RenderLayer(TMapView& view, TLayer& layer) {
  if (!IsVisibleAtScale(view, layer) || layer.Bounds().extentEmpty || !RectsMeet(layer.Bounds().extent, HideExtent(view))) return;
  if (!IsAlphaBlend(layer) && !IsTransparent(layer)) {
    layer.Draw();
    return;
  }
  TOffScreen& off = view.OffScreen();
  MakeOverlay(view);
  ClearOverlay(view);
  AttachLayer(view, layer, *off.overlayCanvas, off.overlayBitmap);
  off.overlayDrawing = true;
  layer.Draw();
  off.overlayDrawing = false;
  off.overlayCanvas->Flush();
  off.hideCanvas->Flush();
  CombineOverlay(off.hideBitmap, off.overlayBitmap, platform::ColorRefToRgb(view.BGColor()), GetAlpha(layer));
  off.overlayClean = false;
  AttachLayer(view, layer, *off.hideCanvas, off.hideBitmap);
}

}  // namespace

void RenderLayers(TMapView& view) {
  MakeDueHideBitmap(view);
  TOffScreen& off = view.OffScreen();
  if (!off.hideCanvas || off.hideBitmap.isNull()) return;
  const int32_t count = view.LayerCount();
  for (int32_t i = 0; i < count; ++i) AttachLayer(view, *view.LayerAt(i), *off.hideCanvas, off.hideBitmap);
  for (int32_t pass = 0; pass <= 1; ++pass) {
    for (int32_t i = 0; i < view.LayerCount(); ++i)
      if (view.LayerAt(i)->GetDrawLevel() == pass) RenderLayer(view, *view.LayerAt(i));
    // Labels lie above every layer of their level and below the host's drawing.
    for (int32_t i = 0; i < view.LayerCount(); ++i) {
      TLayer& layer = *view.LayerAt(i);
      if (layer.GetDrawLevel() == pass && IsVisibleAtScale(view, layer) && !layer.Bounds().extentEmpty) DrawLabels(layer);
    }
    // By index: a callback may add objects, never layers it then expects drawn.
    for (int32_t i = 0; i < view.LayerCount(); ++i) {
      TLayer& layer = *view.LayerAt(i);
      if (layer.GetDrawLevel() != pass || !layer.HasAddDrawFunctions()) continue;
      HandStylesToPainter(*off.hideCanvas);
      layer.CallAddDrawFunctions(i);
    }
  }
  // The selection markers of the edit layer lie above everything (not in the info mode).
  if (view.Mode() != mouse::kInfo)
    if (TLayer* edit = view.EditLayer()) DrawSelMarkers(*edit);
  off.hideCanvas->Flush();
}

bool DrawNewestObject(TMapView& view, TLayer& layer) {
  TOffScreen& off = view.OffScreen();
  if (view.IsDirty() || off.hideDue || !off.hideCanvas || off.hideBitmap.isNull()) return false;
  if (!IsVisibleAtScale(view, layer) || IsAlphaBlend(layer) || IsTransparent(layer)) return false;
  AttachLayer(view, layer, *off.hideCanvas, off.hideBitmap);
  layer.DrawLastObj();
  off.hideCanvas->Flush();
  return true;
}

}  // namespace polvex
