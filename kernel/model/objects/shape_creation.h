#pragma once
// Objects drawn with the mouse on a layer: from window pixels of the layer's
// view (two-point lines, rectangles, ellipses, quarter arcs) or from map
// points (points, lines and areas of many points), and the growing of a line
// built by clicks. Each new object is the layer's last one, with the layer's
// drawing styles and one empty value per field; null when nothing was made.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// A polyline (type 5) or region (type 7) of the two window points.
TFeatureM* CreateLineFea(TLayer& layer, int32_t x1, int32_t y1, int32_t type, int32_t x2, int32_t y2);
// The rectangle (type 8) of two window corners, a closed ring of five points
// from the top-left corner clockwise on the window.
TFeatureM* CreateRectFea(TLayer& layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The ellipse (type 9) in the box of two window corners: n points and a copy
// of the first; a zero semi-axis is reported and makes nothing.
TFeatureM* CreateEllipseFea(TLayer& layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n);
// The quarter arc from the anchor (x1, y1) towards (x2, y2) as a polyline of
// n points; a zero radius is reported and makes nothing.
TFeatureM* CreateArcFea(TLayer& layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n);
// A point object at the map point; values (one per field) taken over when given.
TFeatureM* CreatePointFea(TLayer& layer, const std::vector<std::string>* values, double x, double y);
// A line or area object of the map points (areas closed).
TFeatureM* CreatePolyObj(TLayer& layer, const std::vector<TPointD>& points,
                         const std::vector<std::string>* values, int32_t type);
// Appends the map point to the first part of a polyline or region; any other
// type is reported and left as it is. 1 when appended.
int AppendPoint(TLayer& layer, TFeatureM& object, double x, double y);
// Appends the first point of the first part when the last one differs.
void CloseRing(TLayer& layer, TFeatureM& object);

// The window pixels of the quarter arc from the anchor towards the pointer:
// its centre, radii and start angle by the pointer's quadrant (0: none).
struct TQuarterArc {
  int quadrant = 0;
  double cx = 0, cy = 0, rx = 0, ry = 0, start = 0;
};
TQuarterArc QuarterArcOf(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace polvex
