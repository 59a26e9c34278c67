#pragma once
// A layer's drawing state: the pass state, the host's drawing callbacks and
// the pattern rasters of patterned pens and brushes.
#include "kernel/model/drawing/layer_draw_context.h"
#include "kernel/model/patterns/pattern_raster.h"

namespace polvex {

struct TLayerDrawState {
  TLayerDrawPass drawPass;
  TLayerDrawCallbacks drawCallbacks;
  TPatternRaster patternRaster;
};

}  // namespace polvex
