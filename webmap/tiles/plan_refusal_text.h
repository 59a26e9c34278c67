#pragma once
// Why a level of a pre-load was left out, in the words the pre-load log shows.
#include <string>

#include "webmap/tiles/tile_planner.h"

namespace pv {

// The log line for a level that could not be planned (UTF-8); empty when the
// outcome is no refusal (planned, or nothing of the map in the area).
std::string PlanRefusalText(int level, const TPlanResult& result);

// Why a pre-load of levels fromLevel..toLevel cannot start on a map that has
// levels 0..levelsCount - 1 (its title in UTF-8); empty when the map has them.
std::string MissingLevelsText(int fromLevel, int toLevel, int levelsCount, const std::string& mapTitle);

}  // namespace pv
