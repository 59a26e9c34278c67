#pragma once
// Copying the map under a window rectangle onto a host's painter: straight
// from the off-screen bitmap, or rendered anew at a higher resolution.
#include "kernel/view/map_view/geometry_types.h"

#include <cstdint>

class QPainter;

namespace polvex {

class TMapView;

// Set while a copy renders: the surface is the target's size, and neither the
// window nor the host hears of the drawing.
struct TCopyState {
  bool rendering = false;
  PvSize targetSize{0, 0};
};

// Any factor but 1 renders the map anew at that many times the resolution.
// Refused (nothing drawn) for a factor that is not a positive finite number,
// unordered corners or a target too large to allocate.
void CopyScreen(TMapView& view, QPainter* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                double factor);

}  // namespace polvex
