#pragma once
// The parts of a map view's state that its accessors hand out whole: the host
// surface, the event channel, the options, the readers' opening state, the
// scale memory and 3-D angles, the off-screen bitmaps, the drawing flags and
// the mouse. The layer list, the transform and the extents stay with the view.
#include <cstdint>
#include <vector>

#include "kernel/include/polvex.h"
#include "kernel/view/drawing/assoc_bitmaps.h"
#include "kernel/view/map_view/busy_cursor.h"
#include "kernel/view/drawing/copy_screen.h"
#include "kernel/view/map_view/event_channel.h"
#include "kernel/view/layers/format_libraries.h"
#include "kernel/view/map_view/host_surface.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/mouse/mouse_state.h"
#include "kernel/view/drawing/off_screen.h"
#include "kernel/view/drawing/resource_bitmaps.h"
#include "kernel/view/mouse/scale_steps.h"
#include "kernel/view/drawing/view_3d.h"
#include "kernel/view/view_options.h"
#include "kernel/view/drawing/view_projection.h"
#include "kernel/view/mouse/window_track.h"

namespace polvex {

struct TMapViewState {
  THostSurface surface_;
  bool initialised_ = false;
  bool active_ = false;
  TEventChannel events_;
  TCopyState copy_;
  TViewOptions options_;
  TLayerOpening opening_;
  FormatLibraries libraries_;
  std::vector<TAssocBitmap> assocBitmaps_;
  TScaleMemory scale_;
  TView3D view3D_;
  TWindowTrack track_;
  TViewProjection projection_;
  TOffScreen offScreen_;
  std::vector<uint8_t> wkbBuffer_;
  bool dirty_ = false;
  bool panning_ = false;
  TBusyCursor busy_;
  PvFinalMapFn finalMapCallback_ = nullptr;
  ResourceBitmaps resourceBitmaps_;
  TMouseState mouse_;
};

}  // namespace polvex
