#pragma once
// What a view remembers of a shape being drawn with the mouse: the edit
// layer it is drawn on, the object of a line built by clicks, the pen and
// brush it is drawn with, and a freehand track.
#include <cstdint>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/styles/style_operations.h"

namespace polvex {

struct TCreationState {
  // The id of the edit layer when the shape was started (-1: none).
  int32_t layerId = -1;
  // The object a line built by clicks grows (-1 until its second point).
  int32_t lineId = -1;
  // The edit layer's drawing pen and brush when the shape was started.
  TPenAttrs pen;
  TBrushAttrs brush;
  // The window points of a freehand track and the last one drawn.
  std::vector<TPointI> track;
  TPointI freehandLast{0, 0};
};

}  // namespace polvex
