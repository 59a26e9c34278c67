#pragma once
// Whether a shapefile just written holds every byte its headers declare: a
// write that failed inside the library's buffered output leaves files shorter
// than their headers say.
#include <string>

namespace polvex {

// base: the set's path without extension (UTF-8). True when the .shp is as
// long as its header declares, the .shx holds an entry for each of `shapes`,
// and the .dbf declares `records` records and holds all of them.
bool WrittenShapefileComplete(const std::string& base, int shapes, int records);

}  // namespace polvex
