// The search must leave every point exactly as a plain first-in first-out
// label-correcting search over the road lists does: same labels and, where
// several paths cost the same, the same road into each point. The graphs use
// small integer prices, so equally priced paths are everywhere.
#include <gtest/gtest.h>

#include "kernel/roads/road_graph.h"

#include <deque>
#include <random>
#include <vector>

namespace polvex {
namespace {

struct Labels {
  std::vector<double> label;
  std::vector<int32_t> prevRoad;
};

// The search written out plainly over what the graph reports (road ids are
// road indexes here).
Labels ReferenceSearch(TCommiVoyager& graph, int32_t start, int32_t target) {
  const int32_t n = graph.GetCountPoints();
  Labels out{std::vector<double>(n, kGeoInfinity), std::vector<int32_t>(n, -1)};
  std::vector<bool> queued(n, false);
  std::deque<int32_t> queue{start};
  out.label[start] = 0;
  queued[start] = true;
  bool targetReached = false;
  double targetLabel = kGeoInfinity;
  auto relax = [&](int32_t q, int32_t road, double price) {
    if (price < 0 || (targetReached && price > targetLabel) || !(price < out.label[q])) return;
    if (q == target) {
      targetReached = true;
      targetLabel = price;
    }
    out.label[q] = price;
    out.prevRoad[q] = road;
    if (!queued[q]) {
      queued[q] = true;
      queue.push_back(q);
    }
  };
  while (!queue.empty()) {
    const int32_t p = queue.front();
    queue.pop_front();
    queued[p] = false;
    TCVPointInfo info;
    graph.GetInfoPoint(p, info);
    std::vector<int32_t> roads(info.roadCount);
    graph.GetRoads(p, roads.data());
    for (const int32_t r : roads) {
      if (r == out.prevRoad[p]) continue;
      TCVRoad road;
      graph.GetInfoRoad(r, road);
      if (road.from == p) {
        if (road.priceF > 0) relax(road.to, r, out.label[p] + road.priceF);
      } else if (road.priceB > 0) {
        relax(road.from, r, out.label[p] + road.priceB);
      }
    }
  }
  return out;
}

void ExpectSameLabels(TCommiVoyager& graph, const Labels& expected) {
  for (int32_t p = 0; p < graph.GetCountPoints(); ++p) {
    TCVPointInfo info;
    graph.GetInfoPoint(p, info);
    ASSERT_EQ(info.label, expected.label[p]) << "point " << p;
    ASSERT_EQ(info.prevCallerId, expected.prevRoad[p]) << "point " << p;
  }
}

// A 12 x 12 lattice with diagonals, prices 1 .. 3 (some 0, some closed one
// way), a few roads from a point to itself and a few doubled.
std::unique_ptr<TCommiVoyager> TiedLattice() {
  constexpr int k = 12;
  auto graph = TCommiVoyager::Create(4 * k * k, 2, TRectD{0, 0, k, k}, 0.01);
  std::mt19937 random(5);
  std::uniform_int_distribution<int> price(0, 3), kind(0, 19);
  int32_t id = 0;
  auto add = [&](double x1, double y1, double x2, double y2) {
    const int roll = kind(random);
    const double f = roll == 0 ? -1 : price(random), b = roll == 1 ? -1 : price(random);
    graph->AddRoad(id, x1, y1, x2, y2, f, b);
    ++id;
  };
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i) {
      if (i + 1 < k) add(i, j, i + 1, j);
      if (j + 1 < k) add(i, j, i, j + 1);
      if (i + 1 < k && j + 1 < k && (i + j) % 3 == 0) add(i, j, i + 1, j + 1);
      if ((i * 7 + j) % 23 == 0) add(i, j, i, j);
      if ((i * 5 + j) % 17 == 0 && i + 1 < k) add(i + 1, j, i, j);
    }
  return graph;
}

TEST(RoadSearchOrder, PathSearchesMatchThePlainSearch) {
  auto graph = TiedLattice();
  std::mt19937 random(9);
  std::uniform_int_distribution<int32_t> pick(0, graph->GetCountPoints() - 1);
  for (int run = 0; run < 60; ++run) {
    const int32_t s = pick(random), t = pick(random);
    TCVPointInfo a, b;
    graph->GetInfoPoint(s, a);
    graph->GetInfoPoint(t, b);
    graph->FindPath(a.x, a.y, b.x, b.y);
    ExpectSameLabels(*graph, ReferenceSearch(*graph, s, t));
  }
}

TEST(RoadSearchOrder, OneToAllSearchesMatchThePlainSearchAlsoAfterRoadsAreAdded) {
  auto graph = TiedLattice();
  for (const int32_t s : {0, 37, 143}) {
    TCVPointInfo a;
    graph->GetInfoPoint(s, a);
    graph->EvalPricePoints(a.x, a.y);
    ExpectSameLabels(*graph, ReferenceSearch(*graph, s, -1));
    // A short cut and a far new point: the next search must see both.
    graph->AddRoad(graph->GetCountRoads(), a.x, a.y, 11, 11, 1, 1);
    graph->AddRoad(graph->GetCountRoads(), 11, 11, 11.5, 11.5, 2, 2);
  }
}

}  // namespace
}  // namespace polvex
