#pragma once
// Writing a layer as a shapefile (.shp, .shx and .dbf) through the shapefile calls.
#include <string_view>

namespace polvex {

class TLayer;

// Writes the layer under fileName (its own name when empty; an extension other
// than ".SHP" becomes ".shp"), in its working projection, from converted copies
// of its objects. The .shp, .shx and .dbf (text in Windows-1251, declared so)
// are written under a temporary name and replace the files there only once
// complete. 1 when written, with at most one report of mixed object kinds
// and one of values too wide for their fields (written empty); 0 for a layer
// whose first object has no shape kind (nothing written, no message); 0
// after one reported failure (a value that is no number for a number field,
// or a file that could not be created or written), the files there untouched.
int WriteToShpFile(TLayer& layer, std::string_view fileName);

}  // namespace polvex
