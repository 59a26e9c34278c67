#pragma once
// The wheel zoom, the Esc key and keyboard scrolling of a view.
#include "kernel/view/map_view/geometry_types.h"

#include <cstdint>

class QObject;

namespace polvex {

class TMapView;

// Zooms by the wheel's delta about the pointer; true when the host's own
// handler is to run afterwards, `handled` false when the wheel was not the map's.
bool OnMouseWheel(TMapView& view, QObject* sender, int32_t shift, int32_t delta, PvPoint pos,
                  bool& handled);
// The zoom factor of a click or a wheel notch (the option, or 1.5 when unusable).
double ZoomBase(const TMapView& view);
// Cancels or finishes the operation in progress.
void EscKey(TMapView& view);
// Scrolls the content by (dx, dy) pixels in steps of `step` pixels, or
// turns the 3-D view when the options say so.
void KeyMoving(TMapView& view, int32_t dx, int32_t dy, int32_t step);

}  // namespace polvex
