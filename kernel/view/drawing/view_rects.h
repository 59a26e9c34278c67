#pragma once
// Rectangles and distances between a view's map units and its window and
// off-screen pixels.
#include "kernel/include/polvex.h"
#include "kernel/model/geometry/geometry_types.h"

#include <cstdint>

namespace polvex {

class TMapView;

// Off-screen bitmap pixels to map units and back.
TPointD HideToMap(const TMapView& view, double px, double py);
PvPoint MapToHide(const TMapView& view, double x, double y);
// As MapToHide; false when a coordinate lies outside -65536..65536.
bool MapToHideSafe(const TMapView& view, double x, double y, PvPoint& pixel);
// A window rectangle (left, top, right, bottom) in map units, corners inclusive.
TRectD WindowRectToMap(const TMapView& view, int32_t left, int32_t top, int32_t right, int32_t bottom);
// A map rectangle in off-screen pixels; right and bottom are not pulled in by one.
TRectI MapRectToHideOuter(const TMapView& view, const TRectD& rect);
// The map distance between two window points.
double WindowDistance(const TMapView& view, PvPoint a, PvPoint b);
// The map area under the window and under the off-screen bitmap.
TRectD WindowExtent(const TMapView& view);
TRectD HideExtent(const TMapView& view);

}  // namespace polvex
