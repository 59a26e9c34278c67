#pragma once
// What a layer needs to draw itself: the surface, the view transform of the
// pass and the host's drawing callbacks. The view fills the context; a pass
// copies the transform, so nothing of it is process-wide.
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

#include "kernel/include/polvex.h"
#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/geometry/view_transform.h"

namespace platform {
class Canvas;
}

namespace polvex {

// Called once per layer pass with the view, the layer's index and a QPainter*
// on the drawing surface.
using TLayerDrawFn = void (*)(PvMapView* view, int32_t layerIndex, void* painter);
// Called once per drawn object with its id (or host id) and its anchor in pixels.
using TObjectDrawFn = void (*)(PvMapView* view, int32_t layerIndex, void* painter, int32_t id, int32_t x,
                               int32_t y, int32_t reserved);

struct TLayerDrawContext {
  platform::Canvas* canvas = nullptr;  // where the layer draws
  QImage* pixels = nullptr;            // the 32-bit image symbol samples are copied into
  PvMapView* viewHandle = nullptr;     // handed to the host's callbacks
  TViewTransform transform;            // map units to the surface's pixels
  int32_t surfaceWidth = 0;
  int32_t surfaceHeight = 0;
  TRectI clientRect = {0, 0, 0, 0};
  uint32_t background = 0x00FFFFFF;  // colour reference of the view's background
  bool largeMap = false;             // check every vertex against the pixel range
  bool scaleAsWidth = false;         // scale limits are given as shown widths
};

// Per-pass state of a layer: the drawing caches and the reused point buffers.
struct TLayerDrawPass {
  TViewTransform transform;
  TRectD extent = EmptyRectD();  // the drawing surface in map units
  std::vector<QPoint> points;
  std::vector<int> partCounts;
};

// Host callbacks of a layer.
struct TLayerDrawCallbacks {
  TLayerDrawFn layer = nullptr;
  TObjectDrawFn object = nullptr;
};

}  // namespace polvex
