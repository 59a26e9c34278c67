/*
 * Builds a new layer's parameter record from zeroed bytes plus its defaults. These turn on
 * visibility, every interaction bit, drawing by class, scale limits, full opacity and styled
 * selection. With scaleAsWidth, 0 and 1e14 trade places in both the label limits and the layer
 * limits.
 */
#include "kernel/model/layer/layer_view_param.h"

#include <bit>
#include <utility>

static_assert(std::endian::native == std::endian::little, "the kernel's records are little-endian");

namespace polvex {

TLayerViewParam DefaultLayerViewParam(bool scaleAsWidth) {
  TLayerViewParam p;
  std::memset(&p, 0, sizeof p);
  p.visible = 1;
  // All 32 bits are set, so every interaction kind the record defines starts switched on.
  p.interaction = 0xFFFFFFFFu;
  p.labelsAlongLines = 1;
  p.labelGap = 2;
  p.labelCharset = 1;
  p.labelFontSize = 11;
  p.labelBgColor = 0x00FFFFFFu;
  p.labelScaleMin = 0.0;
  p.labelScaleMax = 1e14;
  p.uniformBrushPattern = 2;
  p.drawByClass = 1;
  p.scaleLimitsOn = 1;
  p.scaleMin = 0.0;
  p.scaleMax = 1e14;
  p.opacity = 255;
  p.selectedLast = 1;
  p.relSymbolSize = 1.0;
  p.selectionStyled = 1;
  if (scaleAsWidth) {
    // Scales given as shown widths run the other way: the open ends swap.
    std::swap(p.labelScaleMin, p.labelScaleMax);
    std::swap(p.scaleMin, p.scaleMax);
  }
  return p;
}

}  // namespace polvex
