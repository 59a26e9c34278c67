#pragma once
// What a view remembers of its window between draws: the surface size last
// seen, the map area shown then, and the area shown at the last EV_VIEW_MOVED.
#include "kernel/view/geometry_types.h"

namespace polvex {

struct TWindowTrack {
  PvSize lastSurfaceSize{0, 0};
  TRectD prevWindowExtent{0, 0, 0, 0};
  TRectD movedWindowExtent{0, 0, 0, 0};
};

}  // namespace polvex
