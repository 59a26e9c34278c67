#pragma once
// The raster table header of a layer and its control points.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

struct TControlPoint {
  TPointI pixel = {0, 0};  // column, row
  TPointD map = {0, 0};
  std::string label;
};

struct TTabInfo {
  int32_t version = 0;
  int32_t kind = 0;  // 0 not read, 1 native vector table, 2 raster
  std::string file;  // the raster file; for a picture layer the layer's own file name
  std::vector<TControlPoint> controlPoints;
  int32_t coordSys = 0;  // 1 "Earth", 2 "NonEarth", 0 other or absent
  int32_t units = 0;     // MapInfo unit code: 7 m, 6 cm, 5 mm, 1 km, 14 other
};

}  // namespace polvex
