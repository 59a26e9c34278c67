#pragma once
// Map objects made or reshaped from a geometry read out of Well-Known Binary.
#include <cstdint>

#include "kernel/layerfiles/wkb_geometry.h"
#include "kernel/model/layer.h"

namespace polvex {

// A new object: a point, a polyline with one part per line string, or a region
// with one part per ring of all polygons (holes flagged). Rings and line
// strings without points are left out. The id, or -1 with nothing created.
int32_t CreateObjFromWkb(TLayer& layer, const WkbGeometry& geometry, int32_t arcPoints);

// Replaces the geometry of the object `id` when the kinds suit each other
// (points for point objects, lines for polylines and arcs, polygons for areas;
// the object then becomes a polyline or region). It keeps its id, styles and
// values. Areas give the id, points and lines 1; 0 when the id is unknown, the
// kinds do not suit or a part could not be set (then nothing was changed).
int32_t UpdateObjFromWkb(TLayer& layer, int32_t id, const WkbGeometry& geometry);

}  // namespace polvex
