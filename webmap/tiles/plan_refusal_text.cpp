#include "webmap/tiles/plan_refusal_text.h"

namespace pv {

std::string PlanRefusalText(int level, const TPlanResult& result) {
  const std::string head = "Уровень " + std::to_string(level) + " пропущен: ";
  switch (result.outcome) {
    case TPlanOutcome::kTooManyTiles:
      return head + "в области " + std::to_string(result.tiles) + " тайлов, за один уровень загружается не больше " +
             std::to_string(kMaxPlannedTiles) + ".";
    case TPlanOutcome::kLevelOutOfRange:
      return head + "уровни тайлов идут от 0 до " + std::to_string(kMaxTileLevel) + ".";
    case TPlanOutcome::kNoArea:
      return head + "область загрузки не задана.";
    case TPlanOutcome::kPlanned:
    case TPlanOutcome::kOutsideExtent:
      break;
  }
  return {};
}

}  // namespace pv
