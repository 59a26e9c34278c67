#pragma once
// The bounds a MapInfo table is written with. A table keeps its coordinates as
// integers on a grid spread over its bounds, so a table read and written again
// is the same file only when it gets the same bounds again, although its
// coordinates came back moved by up to a grid step.
#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

// Square bounds around the box with room on every side, their width and
// centre taken from a coarse set fixed by the box's size: a box moved by far
// less than an eighth of the width (as coordinates read back from a table
// are) gives the same bounds. Never empty.
TRectD TableBounds(const TRectD& box);

}  // namespace polvex
