// Planning a level under many boxes: every tile under any box once, box after
// box in column order; the progress names the box being fetched; the limit
// holds for the boxes together; and the texts of levels a pre-load leaves out.
#include "webmap/tiles/boxes_plan.h"
#include "webmap/tiles/plan_refusal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using pv::TMapBox;
using pv::TPlanOutcome;

const pv::TTileGrid kGrid{0, 0, 1, 1, 1, 1};
const pv::TPlanSource kSource{101, false, "png"};

std::vector<std::string> Keys(const std::deque<pv::TQueueElement>& queue) {
  std::vector<std::string> keys;
  for (const auto& e : queue) keys.push_back(e.key);
  return keys;
}

// At level 2 (4 x 4 tiles of 0.25): an outer box over columns 0-2 and rows
// 0-2, boxes nested in it, one across its edge and one apart.
TEST(BoxesPlan, EveryTileUnderAnyBoxComesOnceBoxAfterBox) {
  const TMapBox outer{0.1, 0.1, 0.6, 0.6};
  const TMapBox inner{0.3, 0.3, 0.45, 0.45};
  const TMapBox innermost{0.31, 0.31, 0.32, 0.32};
  const TMapBox across{0.55, 0.05, 0.8, 0.2};
  const TMapBox apart{0.9, 0.9, 0.95, 0.95};
  const TMapBox offMap{2, 2, 3, 3};
  struct Case {
    const char* label;
    std::vector<TMapBox> boxes;
    std::vector<std::string> keys;
    std::vector<std::size_t> ends;
  };
  const std::vector<std::string> outerKeys = {"2-0-2.png", "2-0-1.png", "2-0-0.png", "2-1-2.png", "2-1-1.png",
                                              "2-1-0.png", "2-2-2.png", "2-2-1.png", "2-2-0.png"};
  std::vector<std::string> withAcross = outerKeys;
  withAcross.push_back("2-3-0.png");
  const Case cases[] = {
      {"nested boxes add nothing", {outer, inner, innermost}, outerKeys, {9, 9, 9}},
      {"the nested box first", {inner, outer}, {"2-1-1.png", "2-0-2.png", "2-0-1.png", "2-0-0.png", "2-1-2.png",
                                                "2-1-0.png", "2-2-2.png", "2-2-1.png", "2-2-0.png"}, {1, 9}},
      {"across the edge: only the tile beyond", {outer, across}, withAcross, {9, 10}},
      {"the same box twice, one off the map, one apart", {outer, outer, offMap, apart},
       [&] {
         auto keys = outerKeys;
         keys.push_back("2-3-3.png");
         return keys;
       }(),
       {9, 9, 9, 10}},
  };
  for (const Case& c : cases) {
    std::deque<pv::TQueueElement> queue;
    const pv::TBoxesPlan plan = pv::PlanLevelOverBoxes(kGrid, kSource, 2, c.boxes, queue);
    EXPECT_EQ(Keys(queue), c.keys) << c.label;
    EXPECT_EQ(plan.boxEnds, c.ends) << c.label;
    EXPECT_TRUE(plan.refusals.empty()) << c.label << ": a box off the map is no reason";
  }
}

TEST(BoxesPlan, TheProgressNamesTheBoxWhoseTilesAreFetched) {
  // Four boxes: 3 tiles, none new, 2 new, 1 new.
  const std::vector<std::size_t> ends = {3, 3, 5, 6};
  const std::map<std::size_t, std::size_t> boxesAfter = {{0, 3}, {2, 3}, {3, 1}, {4, 1}, {5, 0}, {6, 0}};
  for (const auto& [taken, after] : boxesAfter) EXPECT_EQ(pv::BoxesAfterCurrent(ends, taken), after) << taken;
  EXPECT_EQ(pv::BoxesAfterCurrent({}, 0), 0u);
}

// Each box within the limit, the boxes together beyond it: the level is left
// out whole, with its own text; a box beyond the limit alone says so as before.
TEST(BoxesPlan, TheLimitHoldsForTheBoxesTogether) {
  // Level 3: the two halves hold 32 tiles each, 64 together.
  const std::vector<TMapBox> halves = {{0, 0, 0.49, 0.99}, {0.51, 0, 0.99, 0.99}};
  std::deque<pv::TQueueElement> queue(1);
  const pv::TBoxesPlan plan = pv::PlanLevelOverBoxes(kGrid, kSource, 3, halves, queue, 40);
  EXPECT_EQ(queue.size(), 1u) << "nothing added";
  ASSERT_EQ(plan.refusals.size(), 1u);
  EXPECT_EQ(plan.refusals[0].outcome, TPlanOutcome::kTooManyTiles);
  EXPECT_TRUE(plan.refusals[0].underSeveralBoxes);
  EXPECT_EQ(pv::PlanRefusalText(3, plan.refusals[0]),
            "Уровень 3 пропущен: под объектами вместе не меньше 64 тайлов, за один уровень загружается не больше "
            "1048576.");
  queue.clear();
  EXPECT_TRUE(pv::PlanLevelOverBoxes(kGrid, kSource, 3, halves, queue, 64).refusals.empty());
  EXPECT_EQ(queue.size(), 64u);

  // Level 11 (2048 x 2048 tiles): the whole map alone is beyond the limit and
  // says so as before; the small box is still loaded.
  queue.clear();
  const pv::TBoxesPlan whole = pv::PlanLevelOverBoxes(kGrid, kSource, 11, {{0, 0, 1, 1}, {0.1, 0.1, 0.2, 0.2}}, queue);
  ASSERT_EQ(whole.refusals.size(), 1u);
  EXPECT_FALSE(whole.refusals[0].underSeveralBoxes);
  EXPECT_EQ(whole.refusals[0].tiles, 2048 * 2048);
  EXPECT_EQ(queue.size(), 206u * 206u);
}

TEST(MissingLevels, TheTextNamesTheLevelsTheMapHas) {
  struct Case {
    int from, to, levels;
    const char* title;
    std::string text;
  };
  const Case cases[] = {
      {0, 19, 20, "Схема", ""},
      {3, 3, 20, "Схема", ""},
      {0, 20, 20, "Схема", "Уровней 0–20 нет у карты «Схема»: её уровни — от 0 до 19."},
      {21, 21, 20, "Схема", "Уровня 21 нет у карты «Схема»: её уровни — от 0 до 19."},
      {-1, 2, 18, "", "Уровней -1–2 нет у карты: её уровни — от 0 до 17."},
      {0, 0, 0, "Пустая", "Уровня 0 нет у карты «Пустая»: у неё нет уровней."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pv::MissingLevelsText(c.from, c.to, c.levels, c.title), c.text) << c.from << ".." << c.to;
}

}  // namespace
