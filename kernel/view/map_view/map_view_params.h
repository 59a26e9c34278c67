#pragma once
// The view's options record as the host reads and sets it, the mouse mode and
// the background colour (view_options.h holds them; view_param_checks.h
// keeps values in range).
#include <cstdint>

#include "kernel/view/map_view.h"

namespace polvex {

// The options with the mode, the scale and the centre shown (0, 0 without a device).
void GetMapViewParam(const TMapView& view, TMapViewParam& param);
// Takes every option with its processing; values it cannot take are written back.
void SetMapViewParam(TMapView& view, TMapViewParam& param);
// False when the mode needs an edit layer (or a node edit) the view lacks.
bool ChangeMode(TMapView& view, uint8_t mode);
// Returns the previous background colour.
pv_colorref SetBGColor(TMapView& view, pv_colorref color);
// Every layer's relative symbol size; refused unless positive and finite.
void SetRelSymbolSize(TMapView& view, double factor);

}  // namespace polvex
