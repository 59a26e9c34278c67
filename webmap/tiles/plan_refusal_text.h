#pragma once
// Why a level of a pre-load was left out, in the words the pre-load log shows.
#include <string>

#include "webmap/tiles/tile_planner.h"

namespace pv {

// The log line for a level that could not be planned (UTF-8); empty when the
// outcome is no refusal (planned, or nothing of the map in the area).
std::string PlanRefusalText(int level, const TPlanResult& result);

}  // namespace pv
