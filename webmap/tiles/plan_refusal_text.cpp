/*
 * Builds the Russian log lines that say why a pre-load level was skipped or why the asked levels
 * do not exist on the map.
 */
#include "webmap/tiles/plan_refusal_text.h"

namespace pv {

std::string PlanRefusalText(int level, const TPlanResult& result) {
  const std::string head = "Уровень " + std::to_string(level) + " пропущен: ";
  switch (result.outcome) {
    case TPlanOutcome::kTooManyTiles:
      // The count here is a lower bound summed over several object boxes, hence the different
      // wording.
      if (result.underSeveralBoxes)
        return head + "под объектами вместе не меньше " + std::to_string(result.tiles) +
               " тайлов, за один уровень загружается не больше " + std::to_string(kMaxPlannedTiles) + ".";
      return head + "в области " + std::to_string(result.tiles) + " тайлов, за один уровень загружается не больше " +
             std::to_string(kMaxPlannedTiles) + ".";
    case TPlanOutcome::kLevelOutOfRange:
      return head + "уровни тайлов идут от 0 до " + std::to_string(kMaxTileLevel) + ".";
    case TPlanOutcome::kNoArea:
      return head + "область загрузки не задана.";
    // These outcomes are no refusal, so they fall through to the empty string.
    case TPlanOutcome::kPlanned:
    case TPlanOutcome::kOutsideExtent:
      break;
  }
  return {};
}

std::string MissingLevelsText(int fromLevel, int toLevel, int levelsCount, const std::string& mapTitle) {
  // Only the ends of the range are checked: levels 2 to 5 on a map with 6 levels (0..5) give an
  // empty string.
  if (fromLevel >= 0 && toLevel <= levelsCount - 1) return {};
  const std::string asked = fromLevel == toLevel ? "Уровня " + std::to_string(fromLevel) + " нет"
                                                 : "Уровней " + std::to_string(fromLevel) + "–" +
                                                       std::to_string(toLevel) + " нет";
  const std::string map = mapTitle.empty() ? "карты" : "карты «" + mapTitle + "»";
  // A map without levels gets its own ending, since 0 to levelsCount - 1 would read 0 to -1.
  if (levelsCount < 1) return asked + " у " + map + ": у неё нет уровней.";
  return asked + " у " + map + ": её уровни — от 0 до " + std::to_string(levelsCount - 1) + ".";
}

}  // namespace pv
