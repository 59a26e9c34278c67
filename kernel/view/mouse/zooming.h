#pragma once
// Fitting rectangles into a view's surface and zooming: the exported fitting
// functions (none of them redraws) and the zoom steps of the mouse.
#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TMapView;

// Fits a rectangle, centres it on success, and reports the scale.
void FitCentreAndReport(TMapView& view, const TRectD& rect);
void FixupLayers(TMapView& view);
void FixupLayer(TMapView& view, int32_t index);
void FixupSelObjLayer(TMapView& view, int32_t index);
void FixupSelObj(TMapView& view);
void FixupScope(TMapView& view, const TRectD& rect);
// Zooms by factor about a window point and redraws.
void ZoomAt(TMapView& view, int32_t px, int32_t py, double factor);
// End of a zoom-rectangle drag (x1 <= x2, y1 <= y2 window pixels): in or out by the mode.
void ZoomRect(TMapView& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool invert);

}  // namespace polvex
