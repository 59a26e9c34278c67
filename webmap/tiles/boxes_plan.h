#pragma once
// The tiles of one level under many boxes (a table's objects), each tile
// once: box after box, each box's tiles in the pre-load's column order, a
// tile under an earlier box left out.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "webmap/projection/table_to_map.h"
#include "webmap/tiles/tile_planner.h"

namespace pv {

struct TBoxesPlan {
  // The queue's length after each box's tiles, box by box (an entry does not
  // grow for a box whose tiles all came before it).
  std::vector<std::size_t> boxEnds;
  // Why boxes that could not be planned were left out; one entry per reason.
  // Boxes off the map are no reason. kTooManyTiles for the boxes together
  // (underSeveralBoxes) adds nothing to the queue: the level is not loaded.
  std::vector<TPlanResult> refusals;
};

// Appends the level's tiles under the boxes (map units) to the queue; more
// than maxTiles of them together are refused.
TBoxesPlan PlanLevelOverBoxes(const TTileGrid& grid, const TPlanSource& source, int z,
                              const std::vector<TMapBox>& boxes, std::deque<TQueueElement>& queue,
                              std::int64_t maxTiles = kMaxPlannedTiles);

// The box whose tiles are being fetched once `taken` of the plan's requests
// have been taken from the queue (the first box with a request left; the last
// box when none is left), as the number of boxes after it.
std::size_t BoxesAfterCurrent(const std::vector<std::size_t>& boxEnds, std::size_t taken);

}  // namespace pv
