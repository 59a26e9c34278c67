// Rendering every layer into the off-screen bitmap: two passes by drawing
// level, each with its layers, their labels and then the host's callbacks; transparent and
// semi-opaque layers go through the overlay bitmap.
#include "kernel/model/labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer_opacity.h"
#include "kernel/model/selection_markers.h"
#include "kernel/view/canvas_styles.h"
#include "kernel/view/map_view.h"
#include "kernel/view/mouse_modes.h"
#include "kernel/view/overlay_blend.h"
#include "kernel/view/view_rects.h"

namespace polvex {

void TMapView::AttachLayer(TLayer& layer, platform::Canvas& canvas, QImage& pixels) {
  TLayerDrawContext context;
  context.canvas = &canvas;
  context.pixels = &pixels;
  context.viewHandle = reinterpret_cast<PvMapView*>(this);
  context.transform = hideTransform_;
  context.surfaceWidth = offScreen_.hideWidth;
  context.surfaceHeight = offScreen_.hideHeight;
  context.clientRect = {0, 0, offScreen_.hideWidth, offScreen_.hideHeight};
  context.background = bgColor_;
  context.largeMap = scale_.largeMap;
  context.scaleAsWidth = options_.ScaleAsWidth != 0;
  layer.SetDrawContext(context);
}

void TMapView::RenderLayers() {
  MakeDueHideBitmap();
  if (!offScreen_.hideCanvas || offScreen_.hideBitmap.isNull()) return;
  for (const auto& layer : layers_) AttachLayer(*layer, *offScreen_.hideCanvas, offScreen_.hideBitmap);
  for (int32_t pass = 0; pass <= 1; ++pass) {
    for (int32_t i = 0; i < LayerCount(); ++i)
      if (layers_[static_cast<size_t>(i)]->GetDrawLevel() == pass) RenderLayer(*layers_[static_cast<size_t>(i)], i);
    // Labels lie above every layer of their level and below the host's drawing.
    for (const auto& layer : layers_)
      if (layer->GetDrawLevel() == pass && IsVisibleAtScale(*layer) && !layer->extentEmpty) DrawLabels(*layer);
    // By index: a callback may add objects, never layers it then expects drawn.
    for (int32_t i = 0; i < LayerCount(); ++i) {
      TLayer& layer = *layers_[static_cast<size_t>(i)];
      if (layer.GetDrawLevel() != pass) continue;
      HandStylesToPainter(*offScreen_.hideCanvas);
      layer.CallAddDrawFunctions(i);
    }
  }
  // The selection markers of the edit layer lie above everything (not in the info mode).
  if (mode_ != mouse::kInfo)
    if (TLayer* edit = EditLayer()) DrawSelMarkers(*edit);
  offScreen_.hideCanvas->Flush();
}

void TMapView::RenderLayer(TLayer& layer, int32_t) {
  if (!IsVisibleAtScale(layer) || layer.extentEmpty || !RectsMeet(layer.extent, HideExtent(*this))) return;
  if (!IsAlphaBlend(layer) && !IsTransparent(layer)) {
    layer.Draw();
    return;
  }
  MakeOverlay();
  ClearOverlay();
  AttachLayer(layer, *offScreen_.overlayCanvas, offScreen_.overlayBitmap);
  offScreen_.overlayDrawing = true;
  layer.Draw();
  offScreen_.overlayDrawing = false;
  offScreen_.overlayCanvas->Flush();
  offScreen_.hideCanvas->Flush();
  CombineOverlay(offScreen_.hideBitmap, offScreen_.overlayBitmap, platform::ColorRefToRgb(bgColor_),
                 GetAlpha(layer));
  offScreen_.overlayClean = false;
  AttachLayer(layer, *offScreen_.hideCanvas, offScreen_.hideBitmap);
}

}  // namespace polvex
