#pragma once
// What a view remembers of its window between draws (the surface size last
// seen, the map area shown then, and the area shown at the last EV_VIEW_MOVED)
// and the check made before each draw.
#include "kernel/view/map_view/geometry_types.h"

namespace polvex {

struct TWindowTrack {
  PvSize lastSurfaceSize{0, 0};
  TRectD prevWindowExtent{0, 0, 0, 0};
  TRectD movedWindowExtent{0, 0, 0, 0};
};

class TMapView;

// Takes a new surface size (exact: the off-screen size follows it down too)
// and returns whether the shown area moved far enough for EV_VIEW_MOVED.
bool CheckViewSize(TMapView& view, bool exact);

}  // namespace polvex
