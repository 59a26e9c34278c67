// The scale a map window snaps to, and where its windows lie in the panel.
#include "app/map_window/map_window_levels.h"
#include "app/map_window/map_window_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(MapLevelsTest, ResolutionsGrowByTheMultiplierFromTheStartResolution) {
  const std::vector<double> levels = pv::LevelResolutions(0.5, 2, 3);
  EXPECT_EQ(levels, (std::vector<double>{2, 4, 8, 16}));
  EXPECT_TRUE(pv::LevelResolutions(1, 2, -1).empty());
}

TEST(MapLevelsTest, SnapChoosesTheNearestLevelAndMovesByTheStep) {
  const std::vector<double> levels{1, 2, 4, 8, 16, 32};
  struct Case {
    double scale;
    int step;
    int expected;
  };
  const Case cases[] = {
      {4, 0, 2},     // exactly on a level
      {3.1, 0, 2},   // nearer to 4
      {3, 0, 1},     // tie between 2 and 4: the first wins
      {12, 0, 3},    // tie between 8 and 16: the first wins
      {0.01, 0, 0},  // below the smallest
      {500, 0, 5},   // above the largest
      {7, -1, 2},    // nearest 8 is larger than a fitted 7: one level down keeps it all in sight
      {9, -1, 3},    // nearest 8 is smaller: stays
      {2.5, -1, 1},  // nearest level 1 is not above 1: stays
      {3.5, -1, 1},  // nearest level 2 above 1 and larger: down to 1
      {7, -2, 1},    // down by the size of the step
      {7, 1, 4},     // a positive step always moves up
      {32, 1, 5},    // never past the last level
      {3.5, -3, 0},  // never below level 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(pv::SnapLevel(levels, c.scale, c.step), c.expected) << "scale " << c.scale << " step " << c.step;
  EXPECT_EQ(pv::SnapLevel({}, 3, 0), -1);
}

TEST(MapLevelsTest, SwitchingTheBaseMapCorrectsTheLevelByKindAndColumns) {
  struct Case {
    int oldKind, newKind, oldColumns, newColumns, expected;
  };
  const Case cases[] = {
      {1, 4, 1, 3, 10},  // onto kind 4, different grids: down 2
      {1, 4, 2, 2, 11},  // onto kind 4, same grid: down 1
      {4, 1, 3, 1, 14},  // off kind 4: up 2
      {4, 2, 1, 1, 13},  // off kind 4, same grid: up 1
      {4, 4, 2, 3, 11},  // more level-0 columns: down 1
      {4, 4, 3, 2, 13},  // fewer: up 1
      {4, 4, 2, 2, 12},
      {1, 2, 1, 1, 12},  // neither is kind 4
      {1, 3, 1, 4, 12},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pv::SwitchedLevel(12, c.oldKind, c.newKind, c.oldColumns, c.newColumns), c.expected)
        << c.oldKind << " -> " << c.newKind << ", columns " << c.oldColumns << " -> " << c.newColumns;
}

TEST(MapWindowLayoutTest, WindowsShareThePanelInTwoBands) {
  struct Case {
    int count, width, height;
    std::vector<QRect> expected;
  };
  const Case cases[] = {
      {0, 800, 600, {}},
      {1, 800, 600, {QRect(0, 0, 800, 600)}},
      {2, 800, 600, {QRect(0, 0, 400, 600), QRect(400, 0, 400, 600)}},
      {2, 600, 800, {QRect(0, 0, 600, 400), QRect(0, 400, 600, 400)}},
      {3, 800, 600, {QRect(0, 0, 400, 600), QRect(400, 0, 400, 300), QRect(400, 300, 400, 300)}},
      {5, 600, 900,
       {QRect(0, 0, 300, 450), QRect(0, 450, 300, 450), QRect(300, 0, 300, 300), QRect(300, 300, 300, 300),
        QRect(300, 600, 300, 300)}},
      {5, 900, 600,
       {QRect(0, 0, 450, 300), QRect(450, 0, 450, 300), QRect(0, 300, 300, 300), QRect(300, 300, 300, 300),
        QRect(600, 300, 300, 300)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pv::MapWindowRects(c.count, c.width, c.height), c.expected) << c.count << " windows";
}

}  // namespace
