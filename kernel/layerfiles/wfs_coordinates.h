#pragma once
// The coordinates text of a GML 2 geometry: tuples "x,y" or "x,y,z".
#include <string_view>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

// Tuples split at any run of blanks, tabs and line breaks, numbers with '.' as
// the decimal separator; a tuple of three values gives its first two, and a
// tuple that is not two or three numbers makes no vertex.
std::vector<TPointD> ParseCoordinates(std::string_view text);

}  // namespace polvex
