#pragma once
// The objects of a MapInfo table as the cache pre-load needs them: the
// table's coordinate system, as the MapInfo table library hands it over, and
// the bounding box of each object, in the table's own units.
#include <optional>
#include <string>
#include <vector>

#include "webmap/projection/table_to_map.h"

namespace pv {

struct TTableObjectBoxes {
  std::string coordSys;        // the table's CoordSys clause, without the word CoordSys, as users know it
  std::string projDefinition;  // the same system as PROJ takes it; empty for plain coordinates
  std::vector<TMapBox> boxes;  // one per object that has a vertex
};

// Nothing when the library or the table cannot be opened. fileNameUtf8 names
// the table's .tab file.
std::optional<TTableObjectBoxes> ReadTableObjectBoxes(const std::string& fileNameUtf8);

}  // namespace pv
