#pragma once
// What a view's mouse handlers remember between events: the press being
// tracked, the drag it became, the last pointer position and the rubber band
// shown on the window.
#include "kernel/include/polvex.h"
#include "kernel/model/geometry/geometry_types.h"
#include "kernel/view/editing/creation_state.h"
#include "kernel/view/editing/edit_outline.h"
#include "kernel/view/map_view/geometry_types.h"
#include "kernel/view/mouse/rubber_band.h"

#include <cstdint>

namespace polvex {

struct TMouseState {
  // A press the kernel has seen and no release yet.
  bool mouseButtonDown = false;
  PvPoint lastMovePoint{0, 0};
  bool mouseTrackingBefore = false;
  // What the current press is doing (0 idle, 1 rubber rectangle, 7 panning, ...).
  int32_t dragState = 0;
  PvPoint pressPoint{0, 0};
  PvPoint anchorPoint{0, 0};
  TPointD anchorMap{0.0, 0.0};
  // The last pointer position seen over the map, in pixels and map units.
  PvPoint lastMousePoint{0, 0};
  TPointD lastMouseMap{0.0, 0.0};
  TRectI rubberRect{0, 0, 0, 0};
  bool pressTracked = false;
  bool rightPan = false;
  bool consumed = false;
  bool noObjectYet = false;
  bool rectShown = false;
  bool clearedAtPress = false;
  bool synthesisingRelease = false;
  // A pan moved the map since the last render (the release renders what it uncovered).
  bool pannedSinceRender = false;
  // The pixels a rubber band inverts on the window.
  XorBuffer xorBuffer;
  // The shape being drawn, and the outline of an edit drag.
  TCreationState creation;
  TEditOutline outline;
};

}  // namespace polvex
