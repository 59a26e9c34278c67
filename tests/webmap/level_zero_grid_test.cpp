// The level-0 tile grid of a map source, which every user of the grid shares.
#include "webmap/catalog/level_zero_grid.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(LevelZeroGrid, WholeTilesCoverTheExtent) {
  struct Case {
    double xmin, ymin, xmax, ymax, resolution;
    int columns, rows;
    double roundedXmax, roundedYmax;
  };
  const Case cases[] = {
      // The built-in maps: one tile over the unit square.
      {0, 0, 1, 1, 1.0 / 256, 1, 1, 1, 1},
      // Gauss-Krueger metres: 1.2 tiles of rows round up to 2.
      {16000000, 6000000, 17000000, 6600000, 1953.125, 2, 2, 17000000, 7000000},
      // 0.1 * 3 is 0.30000000000000004: rounded to 10 decimals first, so 3 and not 4.
      {0, 0, 0.1 * 3, 0.1, 0.1 / 256, 3, 1, 0.1 * 3, 0.1},
      // The largest grid still accepted.
      {0, 0, 255, 1, 1.0 / 256, 255, 1, 255, 1},
      {-0.5, 0.25, 0.5, 0.75, 1.0 / 512, 2, 1, 0.5, 0.75},
  };
  for (const Case& c : cases) {
    const pv::TLevelZeroGrid grid = pv::ComputeLevelZeroGrid(c.xmin, c.ymin, c.xmax, c.ymax, c.resolution);
    EXPECT_EQ(grid.columns, c.columns) << c.xmax;
    EXPECT_EQ(grid.rows, c.rows) << c.ymax;
    EXPECT_DOUBLE_EQ(grid.roundedXmax, c.roundedXmax) << c.xmax;
    EXPECT_DOUBLE_EQ(grid.roundedYmax, c.roundedYmax) << c.ymax;
    EXPECT_EQ(grid.xmin, c.xmin);
    EXPECT_EQ(grid.ymin, c.ymin);
  }
}

TEST(LevelZeroGrid, ExtentsAndResolutionsThatMakeNoGridAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double xmin, ymin, xmax, ymax, resolution;
  };
  const Case cases[] = {
      {"zero resolution", 0, 0, 1, 1, 0},
      {"negative resolution", 0, 0, 1, 1, -1.0 / 256},
      {"empty x extent", 1, 0, 1, 1, 1.0 / 256},
      {"reversed y extent", 0, 1, 1, 0, 1.0 / 256},
      {"256 columns", 0, 0, 256, 1, 1.0 / 256},
      {"a huge count", 0, 0, 1e300, 1, 1e-300},
      {"no number", 0, 0, nan, 1, 1.0 / 256},
      {"infinite extent", 0, 0, inf, 1, 1.0 / 256},
      {"a sliver of a tile that rounds to none", 0, 0, 1e-13, 1, 1.0 / 256},
  };
  for (const Case& c : cases) {
    try {
      pv::ComputeLevelZeroGrid(c.xmin, c.ymin, c.xmax, c.ymax, c.resolution);
      ADD_FAILURE() << c.what << " accepted";
    } catch (const pv::EGridError& error) {
      EXPECT_STREQ(error.what(), "Недопустимая сетка тайлов карты.") << c.what;
    }
  }
}

}  // namespace
