#pragma once
// The method records that hand a view's kernel handlers to hosts which wire
// them up themselves (Get...Handler); each record's data is the view.
#include "kernel/include/polvex.h"

namespace polvex {

class TMapView;

PvMethod MouseDownHandler(TMapView& view);
PvMethod MouseMoveHandler(TMapView& view);
PvMethod MouseUpHandler(TMapView& view);
PvMethod MouseWheelHandler(TMapView& view);
PvMethod PaintHandler(TMapView& view);

}  // namespace polvex
