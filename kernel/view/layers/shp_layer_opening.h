#pragma once
// A shapefile opened into a view's layer, limited to a rectangle.
#include <cstdint>
#include <string_view>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TMapView;

// Reads the shapefile into the layer named exactly so (projKind 0; its objects
// are kept and the shapes appended) or into a new layer with the projection
// choice; only shapes whose boxes meet the rectangle when it is valid. The
// first layer fits the view, later ones recompute the map extent. The layer id,
// -1 when the layer cannot be made or the shapefile cannot be read (reported).
int32_t OpenShpLay(TMapView& view, std::string_view fileName, TRectD rect, int32_t projKind, int32_t zone,
                   int32_t units);

}  // namespace polvex
