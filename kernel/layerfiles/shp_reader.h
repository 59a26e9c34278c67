#pragma once
// Shapefiles and dBASE tables read into layers through the shapefile calls.
#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

class TLayer;

// The layer's .shp and .dbf as objects, limited to shapes whose boxes meet the
// rectangle when it is valid; reuse keeps the largest-count bookkeeping of the
// objects already held, and its fields; a layer not reused takes its fields
// from the .dbf its values come from. 1, or 0 when the library or the .shp
// cannot be opened.
int ReadShpObjects(TLayer& layer, const TRectD& filter, bool reuse);
// The fields and records of a .dbf layer, as objects without geometry; 1, 0
// when the table cannot be opened.
int ReadDbfAttributes(TLayer& layer);
// The field definitions of the layer's .dbf (an empty list when it cannot be
// opened), taken with the view's field selection.
void ReadDbfFieldDefs(TLayer& layer);

}  // namespace polvex
