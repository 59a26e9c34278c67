#pragma once
// The part of a layer's state that only the layer's own members read and
// write: reading flags, the raster table header, and the drawing records and
// type selected last into the canvas.
#include <cstdint>
#include <memory>

#include "kernel/model/layer/tab_info.h"

namespace polvex {

struct TLayerOwnState {
  int32_t noAlphaBlend = 0;
  int32_t ecwOpen = 0;
  int32_t curField = 0;
  int32_t callbackGetsUI = 0;
  std::unique_ptr<TTabInfo> tabInfo;
  int32_t lastPenBmp = -1;
  int32_t lastSymbBmp = -1;
  int32_t lastType = -1;
  int32_t lastPenWidth = 1;
};

}  // namespace polvex
