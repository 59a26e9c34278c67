#pragma once
// What pre-loading the cache by a table's objects covers: the box of each
// object, brought from the table's coordinate system into the map's, or the
// reason the table gives the map nothing to load.
#include <string>
#include <vector>

#include "webmap/projection/table_to_map.h"
#include "webmap/tiles/tile_planner.h"

namespace pv {

struct TTablePreLoad {
  std::vector<TMapBox> boxes;  // in the map's coordinates, each meeting the map
  std::string refusal;         // UTF-8; empty when the boxes hold work
};

// fileNameUtf8 names the table; mapKind and grid are the current map's
// projection kind and tile grid. Objects off the map are left out.
TTablePreLoad TablePreLoadBoxes(const std::string& fileNameUtf8, int mapKind, const TTileGrid& grid);

}  // namespace pv
