// Rendering every layer into the off-screen bitmap: two passes by drawing
// level, each with its layers, their labels and then the host's callbacks; transparent and
// semi-opaque layers go through the overlay bitmap.
#include "kernel/model/labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer_opacity.h"
#include "kernel/view/canvas_styles.h"
#include "kernel/view/map_view.h"
#include "kernel/view/overlay_blend.h"

namespace polvex {

void TMapView::AttachLayer(TLayer& layer, platform::Canvas& canvas, QImage& pixels) {
  TLayerDrawContext context;
  context.canvas = &canvas;
  context.pixels = &pixels;
  context.viewHandle = reinterpret_cast<PvMapView*>(this);
  context.transform = hideTransform_;
  context.surfaceWidth = hideWidth_;
  context.surfaceHeight = hideHeight_;
  context.clientRect = {0, 0, hideWidth_, hideHeight_};
  context.background = bgColor_;
  context.largeMap = largeMap_;
  context.scaleAsWidth = options_.ScaleAsWidth != 0;
  layer.SetDrawContext(context);
}

void TMapView::RenderLayers() {
  if (!hideCanvas_ || hideBitmap_.isNull()) return;
  for (const auto& layer : layers_) AttachLayer(*layer, *hideCanvas_, hideBitmap_);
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
      HandStylesToPainter(*hideCanvas_);
      layer.CallAddDrawFunctions(i);
    }
  }
  hideCanvas_->Flush();
}

void TMapView::RenderLayer(TLayer& layer, int32_t) {
  if (!IsVisibleAtScale(layer) || layer.extentEmpty || !RectsMeet(layer.extent, HideExtent())) return;
  if (!IsAlphaBlend(layer) && !IsTransparent(layer)) {
    layer.Draw();
    return;
  }
  ClearOverlay();
  AttachLayer(layer, *overlayCanvas_, overlayBitmap_);
  overlayDrawing_ = true;
  layer.Draw();
  overlayDrawing_ = false;
  overlayCanvas_->Flush();
  hideCanvas_->Flush();
  CombineOverlay(hideBitmap_, overlayBitmap_, platform::ColorRefToRgb(bgColor_), GetAlpha(layer));
  overlayClean_ = false;
  AttachLayer(layer, *hideCanvas_, hideBitmap_);
}

}  // namespace polvex
