#pragma once
// Selecting a layer's objects by an area in map units: a rectangle with the
// share rule, the view's rubber rectangle, boxes, and polygons. Without add the
// selection is cleared first, which alone makes the result 1; with add the
// objects found are toggled. Raster layers give 0.
#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// Visible objects whose box lies more than a fifth inside the rectangle (a part's
// box for objects of several parts); objects with a box of no area when touched.
int SelObjByRect(TLayer& layer, int add, const TRectD& rect);
// SelObjByRect with the view's rubber rectangle, under the busy cursor.
int SelObjByDragRect(TLayer& layer, int add);
// Objects whose box meets the rectangle.
int SelFeaByRect(TLayer& layer, int add, const TRectD& rect);
// Objects whose geometry meets the rectangle.
int SelObjByRectStrict(TLayer& layer, int add, const TRectD& rect);
// Objects whose geometry meets the polygon of count points (closed on a copy:
// the caller's points are only read). 0 with nothing changed for a count below 1.
int SelObjByPolygon(TLayer& layer, const TPointD* points, int32_t count, int add);

}  // namespace polvex
