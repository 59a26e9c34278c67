// The search in price order against a plain first-in first-out
// label-correcting search over the road lists, kept here as the reference.
// Every point priced at or below the target (every point, without a target)
// must carry the reference's label. Where all prices differ, the road into
// each such point and so the path are the reference's too; where equal prices
// make several least-price paths, the road into each point must be one that
// gives its label, and the path must add up to the price. Where all prices are
// equal the price order takes points as the first-in first-out queue does, so
// there nothing may differ at all.
#include <gtest/gtest.h>

#include "kernel/roads/road_graph.h"

#include <cmath>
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

struct Search {
  int32_t start, target;
};

// Compares the graph's labels with the reference's at or below the target's
// price; `sameRoads`: also the road into each of those points.
void ExpectReferenceLabels(TCommiVoyager& graph, const Labels& expected, Search search, bool sameRoads) {
  const double cut = search.target < 0 ? kGeoInfinity : expected.label[search.target];
  for (int32_t p = 0; p < graph.GetCountPoints(); ++p) {
    if (expected.label[p] > cut) continue;
    TCVPointInfo info;
    graph.GetInfoPoint(p, info);
    ASSERT_EQ(info.label, expected.label[p]) << "point " << p;
    if (sameRoads) {
      ASSERT_EQ(info.prevCallerId, expected.prevRoad[p]) << "point " << p;
    } else if (p != search.start && info.label < kGeoInfinity) {
      // The road into the point must give its label from its other end.
      TCVRoad road;
      ASSERT_TRUE(graph.GetInfoRoad(info.prevCallerId, road)) << "point " << p;
      const bool forward = road.to == p;
      TCVPointInfo from;
      graph.GetInfoPoint(forward ? road.from : road.to, from);
      ASSERT_EQ(info.label, from.label + (forward ? road.priceF : road.priceB)) << "point " << p;
    }
  }
}

// The path's roads from the start, with prices added in that order, must give
// the target's price; `sameRoads`: and be the reference's path.
void ExpectPath(TCommiVoyager& graph, const Labels& expected, Search search, bool sameRoads) {
  TCVPathInfo info;
  ASSERT_TRUE(graph.GetInfoPath(info));
  EXPECT_EQ(info.price, expected.label[search.target]);
  std::vector<int32_t> ids(static_cast<size_t>(info.roadCount) + 1);  // never empty: null is refused
  ASSERT_TRUE(graph.GetPath(ids.data()));
  ids.pop_back();
  std::vector<int32_t> reference;
  for (int32_t p = search.target; p != search.start;) {
    TCVRoad road;
    graph.GetInfoRoad(expected.prevRoad[p], road);
    reference.push_back(expected.prevRoad[p]);
    p = road.from == p ? road.to : road.from;
  }
  if (sameRoads) {
    EXPECT_EQ(ids, reference);
  }
  double price = 0;
  int32_t at = search.start;
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    TCVRoad road;
    graph.GetInfoRoad(*id, road);
    const bool forward = road.from == at;
    price += forward ? road.priceF : road.priceB;
    at = forward ? road.to : road.from;
  }
  EXPECT_EQ(at, search.target);
  EXPECT_EQ(price, info.price);
}

enum class Prices { kDistinct, kSmallIntegers, kAllOne };

// A 12 x 12 lattice with diagonals, some roads closed one way or priced 0, a
// few roads from a point to itself and a few doubled.
std::unique_ptr<TCommiVoyager> Lattice(Prices prices, unsigned seed) {
  constexpr int k = 12;
  auto graph = TCommiVoyager::Create(4 * k * k, 2, TRectD{0, 0, k, k}, 0.01);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> integer(0, 3), kind(0, 19);
  std::uniform_real_distribution<double> real(0.5, 3.5);
  auto price = [&]() -> double {
    switch (prices) {
      case Prices::kDistinct:
        return kind(random) == 2 ? 0 : real(random);
      case Prices::kSmallIntegers:
        return integer(random);
      case Prices::kAllOne:
        break;
    }
    return 1;
  };
  int32_t id = 0;
  auto add = [&](double x1, double y1, double x2, double y2) {
    const int roll = prices == Prices::kAllOne ? 19 : kind(random);
    const double f = roll == 0 ? -1 : price(), b = roll == 1 ? -1 : price();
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

struct Kind {
  const char* name;
  Prices prices;
  bool sameRoads;
};

const Kind kKinds[] = {{"distinct prices", Prices::kDistinct, true},
                       {"prices 0 to 3", Prices::kSmallIntegers, false},
                       {"all prices 1", Prices::kAllOne, true}};

TEST(RoadSearchOrder, PathsAndLabelsAtOrBelowTheTargetMatchThePlainSearch) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    for (const unsigned seed : {5u, 6u}) {
      auto graph = Lattice(kind.prices, seed);
      std::mt19937 random(seed + 4);
      std::uniform_int_distribution<int32_t> pick(0, graph->GetCountPoints() - 1);
      for (int run = 0; run < 60; ++run) {
        const Search search{pick(random), pick(random)};
        TCVPointInfo a, b;
        graph->GetInfoPoint(search.start, a);
        graph->GetInfoPoint(search.target, b);
        const int found = graph->FindPath(a.x, a.y, b.x, b.y);
        const Labels expected = ReferenceSearch(*graph, search.start, search.target);
        ASSERT_EQ(found, expected.label[search.target] < kGeoInfinity ? 1 : 0);
        ExpectReferenceLabels(*graph, expected, search, kind.sameRoads);
        if (found) ExpectPath(*graph, expected, search, kind.sameRoads);
      }
    }
  }
}

bool AllUnlabelled(TCommiVoyager& graph) {
  for (int32_t p = 0; p < graph.GetCountPoints(); ++p) {
    TCVPointInfo info;
    graph.GetInfoPoint(p, info);
    if (info.label != kGeoInfinity || info.prevCallerId != -1) return false;
  }
  return true;
}

// Between the one-to-all searches, a path search and one that snaps to
// nothing: no label may be left from an earlier search.
TEST(RoadSearchOrder, OneToAllLabelsMatchThePlainSearchAlsoAfterOtherSearchesAndNewRoads) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto graph = Lattice(kind.prices, 5);
    for (const int32_t s : {0, 37, 143}) {
      TCVPointInfo a;
      graph->GetInfoPoint(s, a);
      graph->FindPath(5, 5, a.x, a.y);
      EXPECT_EQ(graph->FindPath(std::nan(""), 0, a.x, a.y), 0);  // snaps to no point
      EXPECT_TRUE(AllUnlabelled(*graph));
      graph->FindPath(a.x, a.y, 2, 7);
      graph->EvalPricePoints(a.x, a.y);
      ExpectReferenceLabels(*graph, ReferenceSearch(*graph, s, -1), Search{s, -1}, kind.sameRoads);
      // A short cut and a far new point: the next search must see both.
      graph->AddRoad(graph->GetCountRoads(), a.x, a.y, 11, 11, 1, 1);
      graph->AddRoad(graph->GetCountRoads(), 11, 11, 11.5, 11.5, 2, 2);
    }
  }
}

}  // namespace
}  // namespace polvex
