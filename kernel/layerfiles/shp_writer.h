#pragma once
// Writing a layer as a shapefile (.shp, .shx and .dbf) through the shapefile calls.
#include <string_view>

namespace polvex {

class TLayer;

// Writes the layer under fileName (its own name when empty; an extension other
// than ".SHP" becomes ".shp"), in its working projection, from converted copies
// of its objects. 1 when everything was written; 0 for a layer whose first
// object has no shape kind (nothing written, no message), and 0 after a
// reported failure. A value that does not convert for a number field ends the
// write with the files of this write removed.
int WriteToShpFile(TLayer& layer, std::string_view fileName);

}  // namespace polvex
