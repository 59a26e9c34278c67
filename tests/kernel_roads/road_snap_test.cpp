// Which point a road end joins: the first point within the tolerance met in
// the end's own grid cell and then in the eight around it row by row, and in
// each cell the oldest. The graph finds it through an index of its own; the
// rule is written out here over the grid's cell numbers and compared end by
// end on crowded ends, on cell borders and off the grid.
#include <gtest/gtest.h>

#include "kernel/roads/road_graph.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace polvex {
namespace {

struct Made {
  double x, y;
};

int32_t ExpectedSnap(const TCommiVoyager& graph, const std::vector<Made>& points, double tolerance, double x,
                     double y) {
  const TQuadTree& grid = graph.Grid();
  for (int32_t dy = -1, ring = 0; ring < 2; ++ring)
    for (dy = -ring; dy <= ring; ++dy)
      for (int32_t dx = -ring; dx <= ring; ++dx) {
        if (ring == 1 && dx == 0 && dy == 0) continue;
        const int32_t cell = grid.CellNumber(dx, dy, x, y);
        for (size_t p = 0; p < points.size(); ++p)
          if (grid.CellNumber(0, 0, points[p].x, points[p].y) == cell &&
              (points[p].x - x) * (points[p].x - x) + (points[p].y - y) * (points[p].y - y) < tolerance * tolerance)
            return static_cast<int32_t>(p);
      }
  return -1;
}

struct Case {
  const char* name;
  double tolerance;
  double spread;  // ends lie within this of a lattice of whole numbers
  double reach;   // and the lattice reaches this far past the box 0 .. 8
};

TEST(RoadSnap, EndsJoinTheSamePointAsTheCellScan) {
  const Case cases[] = {
      {"crowded ends", 0.05, 0.08, 0},  // several points within the tolerance of an end
      {"sparse ends", 0.05, 0.02, 0},
      {"ends all over, more points than the index was sized for", 0.01, 0.5, 0},
      {"off the grid", 0.05, 0.08, 3},
      {"tolerance near a cell", 0.2, 0.3, 1},  // too coarse for the index: the scan itself
      {"tolerance 0", 0, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto graph = TCommiVoyager::Create(3000, 3, TRectD{0, 0, 8, 8}, c.tolerance);  // cells of 1 x 1
    std::mt19937 random(11);
    std::uniform_int_distribution<int> whole(static_cast<int>(-c.reach), static_cast<int>(8 + c.reach));
    std::uniform_real_distribution<double> jitter(-c.spread, c.spread);
    std::vector<Made> points;
    auto end = [&](double x, double y) {
      int32_t p = ExpectedSnap(*graph, points, c.tolerance, x, y);
      if (p < 0) {
        p = static_cast<int32_t>(points.size());
        points.push_back(Made{x, y});
      }
      return p;
    };
    for (int32_t r = 0; r < 3000; ++r) {
      const double x1 = whole(random) + jitter(random), y1 = whole(random) + jitter(random);
      const double x2 = whole(random) + jitter(random), y2 = whole(random) + jitter(random);
      const int32_t a = end(x1, y1), b = end(x2, y2);
      ASSERT_EQ(graph->AddRoad(r, x1, y1, x2, y2, 1, 1), 1);
      TCVRoad road;
      graph->GetInfoRoad(r, road);
      ASSERT_EQ(road.from, a) << "road " << r;
      ASSERT_EQ(road.to, b) << "road " << r;
    }
    EXPECT_EQ(graph->GetCountPoints(), static_cast<int32_t>(points.size()));
  }
}

// Ends with coordinates the index cannot hold are still made into points and
// joined as the scan joins them.
TEST(RoadSnap, EndsFarOffOrNotFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto graph = TCommiVoyager::Create(10, 3, TRectD{0, 0, 8, 8}, 0.05);
  ASSERT_EQ(graph->AddRoad(0, 1e300, 1, 1, 1, 1, 1), 1);
  ASSERT_EQ(graph->AddRoad(1, 1e300, 1.01, nan, 2, 1, 1), 1);
  ASSERT_EQ(graph->AddRoad(2, nan, 2, 1, 1.01, 1, 1), 1);
  TCVRoad road;
  graph->GetInfoRoad(1, road);
  EXPECT_EQ(road.from, 0);  // the same far point
  EXPECT_EQ(road.to, 2);
  graph->GetInfoRoad(2, road);
  EXPECT_EQ(road.from, 3);  // NaN never joins
  EXPECT_EQ(road.to, 1);
}

}  // namespace
}  // namespace polvex
