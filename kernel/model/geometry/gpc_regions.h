#pragma once
// Clipping polygons exchanged with a layer: an area object as a polygon, and a
// polygon made into a new region of the layer.
#include <cstdint>

#include "kernel/model/geometry/gpc_polygon.h"
#include "kernel/model/layer.h"

namespace polvex {

// The area object with that id as a polygon; null for an unknown id, an object
// that is not an area, or when memory runs out.
GpcPolygonPtr GetGPCObjById(TLayer& layer, int32_t objectId);

// A new region with one part per contour holding at least one vertex, in order,
// each with its contour's hole flag; open contours get a copy of their first
// vertex. It takes the layer's drawing styles and one empty value per field and
// widens the layer's extent. The id, or -1 for a polygon without such contours
// or one that cannot be read. The polygon is only read.
int32_t SetGPCObj(TLayer& layer, const PvGpcPolygon& polygon);
// The same, then a part whose box lies inside a later part's box (borders
// included) changes places with it, so containers come first.
int32_t SetGPCObjAdv(TLayer& layer, const PvGpcPolygon& polygon);

}  // namespace polvex
