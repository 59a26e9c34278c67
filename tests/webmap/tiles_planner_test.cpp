// Planning the tiles of one level: ring order from the centre, column order
// for pre-loading, keys and rows, and plans that must come out empty.
#include "webmap/tiles/tile_planner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <set>
#include <utility>

namespace {

using pv::TTileIndex;

// Each case checks only the leading tiles of the order. A 5 x 1 row starts at its middle column
// 12, then alternates left and right. An even side starts with the 2 x 2 block from (1, 1). An odd
// side starts with its single centre tile.
TEST(TilePlanner, RingsRunFromTheCentreOutwards) {
  struct Case {
    std::int64_t x0, y0, x1, y1;
    std::vector<TTileIndex> head;  // the first tiles of the order
  };
  const Case cases[] = {
      {7, 3, 7, 3, {{7, 3}}},
      {10, 0, 14, 0, {{12, 0}, {11, 0}, {13, 0}, {10, 0}, {14, 0}}},
      // 4 x 4: the 2 x 2 ring from (1, 1) first, then the outer ring from (0, 0).
      {0, 0, 3, 3, {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}}},
      // 3 x 3: the centre, then the ring of side 3 from (0, 0).
      {0, 0, 2, 2, {{1, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    const auto order = pv::RingOrder(c.x0, c.y0, c.x1, c.y1);
    // This is checked first so that slicing order by head.size() cannot run past its end.
    ASSERT_GE(order.size(), c.head.size());
    EXPECT_EQ(std::vector<TTileIndex>(order.begin(), order.begin() + static_cast<long>(c.head.size())), c.head)
        << c.x0 << ".." << c.x1 << " x " << c.y0 << ".." << c.y1;
  }
}

// Runs ring order over single-row, single-column and oblong ranges that start at (3, 5), not at
// the origin. An order size of w * h shows that no tile is missing, and a set of the same size
// shows that none repeats.
TEST(TilePlanner, EveryTileOfAnOblongRangeComesExactlyOnce) {
  const std::pair<std::int64_t, std::int64_t> sizes[] = {{1, 9}, {9, 1}, {2, 7}, {6, 3}, {5, 5}, {4, 8}};
  for (const auto& [w, h] : sizes) {
    // The bounds are inclusive, so a width of w ends at column 3 + w - 1.
    const auto order = pv::RingOrder(3, 5, 3 + w - 1, 5 + h - 1);
    std::set<std::pair<std::int64_t, std::int64_t>> seen;
    for (const auto& t : order) {
      EXPECT_TRUE(t.x >= 3 && t.x < 3 + w && t.y >= 5 && t.y < 5 + h);
      seen.insert({t.x, t.y});
    }
    EXPECT_EQ(order.size(), static_cast<size_t>(w * h)) << w << "x" << h;
    EXPECT_EQ(seen.size(), order.size());
  }
}

// Within each column the rows run from y = 1 down to y = 0, and the columns run from x = 0 to x =
// 1.
TEST(TilePlanner, ColumnOrderGoesDownEachColumnFromLeftToRight) {
  EXPECT_EQ(pv::ColumnOrder(0, 0, 1, 1), (std::vector<TTileIndex>{{0, 1}, {0, 0}, {1, 1}, {1, 0}}));
}

// The key, column and box always use the planning row 2 of 8. The server row depends on the map.
// Map 101 keeps row 2. Map 1100 gives 7 - 2 = 5. Map 1100 with invertedY sends row 5 but is
// flagged inverted, so CacheRow() turns it back to 7 - 5 = 2.
TEST(TilePlanner, ElementsCarryBoxKeyAndServerRow) {
  const pv::TTileGrid grid{0, 0, 1, 1, 1, 1};
  struct Case {
    int mapId;
    bool invertedY;
    int expectedRow;
    bool expectedInverted;
    int expectedCacheRow;
  };
  // Tile (5, 2) at level 3: 8 rows.
  const Case cases[] = {{101, true, 2, false, 2}, {1100, false, 5, false, 5}, {1100, true, 5, true, 2}};
  for (const Case& c : cases) {
    std::deque<pv::TQueueElement> queue;
    const double tw = 1.0 / 8;
    // A tile is 0.125 wide, so a box from 0.635 to 0.645 lies inside column 5 and row 2 alone, and
    // exactly one tile is planned.
    ASSERT_TRUE(pv::PlanLevel(grid, {c.mapId, c.invertedY, "png"}, 3, false, 5 * tw + 0.01, 2 * tw + 0.01,
                              5 * tw + 0.02, 2 * tw + 0.02, queue)
                    .Planned());
    ASSERT_EQ(queue.size(), 1u);
    const auto& e = queue.front();
    EXPECT_EQ(e.key, "3-5-2.png");
    EXPECT_EQ(e.column, 5);
    EXPECT_EQ(e.rows, 8);
    EXPECT_EQ(e.row, c.expectedRow) << c.mapId;
    EXPECT_EQ(e.invertedY, c.expectedInverted);
    EXPECT_EQ(e.CacheRow(), c.expectedCacheRow);
    // The top of planning row 2 is 3 * tw, which is the upper edge of that row.
    EXPECT_DOUBLE_EQ(e.left, 5 * tw);
    EXPECT_DOUBLE_EQ(e.top, 3 * tw);
  }
}

TEST(TilePlanner, RectangleBeyondTheExtentIsClampedToTheGrid) {
  const pv::TTileGrid grid{0, 0, 2, 1, 2, 1};
  std::deque<pv::TQueueElement> queue;
  // The rectangle reaches far past the extent on every side. It is clamped to the whole grid,
  // which has 4 x 2 tiles at level 1.
  const pv::TPlanResult result = pv::PlanLevel(grid, {101, false, "png"}, 1, false, -5, -5, 5, 5, queue);
  ASSERT_TRUE(result.Planned());
  EXPECT_EQ(result.tiles, 8);
  EXPECT_EQ(queue.size(), 8u);  // 4 x 2 at level 1
}

// Each refusal names its reason, so that a pre-load can tell the user why a
// level was left out; a refused plan leaves the queue untouched.
TEST(TilePlanner, PlansNothingForUnusableRequestsAndSaysWhy) {
  using pv::TPlanOutcome;
  const pv::TTileGrid grid{0, 0, 1, 1, 1, 1};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    int z;
    double l, b, r, t;
    TPlanOutcome outcome;
    std::int64_t tiles;
  };
  // A too-large plan still reports its full tile count. For example, level 11 over the whole
  // extent counts 2048 * 2048 tiles, so the caller can say how many there were.
  const Case cases[] = {
      {"outside the extent", 2, 1.5, 0, 2, 1, TPlanOutcome::kOutsideExtent, 0},
      {"not a number", 2, nan, 0, 1, 1, TPlanOutcome::kNoArea, 0},
      {"right of left reversed", 2, 0.9, 0, 0.1, 1, TPlanOutcome::kNoArea, 0},
      {"negative level", -1, 0, 0, 1, 1, TPlanOutcome::kLevelOutOfRange, 0},
      {"level too deep", pv::kMaxTileLevel + 1, 0, 0, 0.1, 0.1, TPlanOutcome::kLevelOutOfRange, 0},
      {"too many tiles", 11, 0, 0, 1, 1, TPlanOutcome::kTooManyTiles, 2048 * 2048},
      {"the deepest level whole", pv::kMaxTileLevel, 0, 0, 1, 1, TPlanOutcome::kTooManyTiles,
       (std::int64_t{1} << pv::kMaxTileLevel) * (std::int64_t{1} << pv::kMaxTileLevel)},
  };
  for (const Case& c : cases) {
    // The queue starts with one element, so a refused plan that appended or cleared anything would
    // show up as a size other than 1.
    std::deque<pv::TQueueElement> queue(1);
    const pv::TPlanResult result = pv::PlanLevel(grid, {101, false, "png"}, c.z, false, c.l, c.b, c.r, c.t, queue);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(result.tiles, c.tiles) << c.what;
    EXPECT_EQ(queue.size(), 1u) << c.what;
  }
}

}  // namespace
