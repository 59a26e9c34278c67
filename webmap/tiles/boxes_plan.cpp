/*
 * Plans one level's tiles for a list of boxes into a shared queue, skips tiles already queued by
 * an earlier box, and returns where each box's tiles end along with one refusal per reason.
 * PlanLevel fills a scratch deque for each box, and only new tiles are moved into the queue. Their
 * keys are tracked as views into the queue's own strings. If the count added since the start goes
 * past maxTiles, every added tile is removed and one combined refusal is returned.
 */
#include "webmap/tiles/boxes_plan.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace pv {

namespace {

// Keeps only the first result of each outcome; boxes outside the extent are never reported.
void NoteRefusal(const TPlanResult& result, std::vector<TPlanResult>& refusals) {
  if (result.outcome == TPlanOutcome::kOutsideExtent) return;
  const bool known = std::any_of(refusals.begin(), refusals.end(),
                                 [&](const TPlanResult& r) { return r.outcome == result.outcome; });
  if (!known) refusals.push_back(result);
}

}  // namespace

TBoxesPlan PlanLevelOverBoxes(const TTileGrid& grid, const TPlanSource& source, int z,
                              const std::vector<TMapBox>& boxes, std::deque<TQueueElement>& queue,
                              std::int64_t maxTiles) {
  TBoxesPlan plan;
  plan.boxEnds.reserve(boxes.size());
  // Tiles that were queued before the call stay in the queue and do not count toward maxTiles.
  const std::size_t start = queue.size();
  // The keys of the tiles planned so far, in the queue (a deque keeps its
  // elements in place as it grows at the end).
  std::unordered_set<std::string_view> planned;
  std::deque<TQueueElement> boxTiles;
  for (const TMapBox& box : boxes) {
    boxTiles.clear();
    const TPlanResult result = PlanLevel(grid, source, z, true, box.left, box.bottom, box.right, box.top, boxTiles);
    if (!result.Planned()) NoteRefusal(result, plan.refusals);
    for (TQueueElement& tile : boxTiles) {
      if (planned.contains(tile.key)) continue;
      queue.push_back(std::move(tile));
      // The key is taken from queue.back(), because tile's own string has been moved from.
      planned.insert(queue.back().key);
    }
    if (static_cast<std::int64_t>(queue.size() - start) > maxTiles) {
      TPlanResult together{TPlanOutcome::kTooManyTiles, static_cast<std::int64_t>(queue.size() - start)};
      together.underSeveralBoxes = true;
      std::erase_if(plan.refusals, [](const TPlanResult& r) { return r.outcome == TPlanOutcome::kTooManyTiles; });
      plan.refusals.push_back(together);
      // Erasing the tail invalidates the views in planned, so the function returns at once.
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(start), queue.end());
      plan.boxEnds.clear();
      return plan;
    }
    plan.boxEnds.push_back(queue.size() - start);
  }
  return plan;
}

std::size_t BoxesAfterCurrent(const std::vector<std::size_t>& boxEnds, std::size_t taken) {
  if (boxEnds.empty()) return 0;
  // Example: with boxEnds {3,3,7} and taken 3, upper_bound gives index 2, so 0 boxes follow; with
  // taken 0 it gives index 0, so 2 follow.
  const auto done = std::upper_bound(boxEnds.begin(), boxEnds.end(), taken) - boxEnds.begin();
  const auto current = std::min(static_cast<std::size_t>(done), boxEnds.size() - 1);
  return boxEnds.size() - current - 1;
}

}  // namespace pv
