// What the graph keeps in process memory beside its blocks (the snap index,
// the search's records and heap) goes when the blocks go into the scratch
// file or its view is unmapped, and is made again when next needed: searches
// and new roads then give what a graph that never moved gives.
#include <gtest/gtest.h>

#include "kernel/roads/road_graph.h"

#include <random>
#include <vector>

namespace polvex {
namespace {

constexpr int kSide = 30;

// A jittered lattice of distinct prices, some roads one way.
std::unique_ptr<TCommiVoyager> Lattice() {
  auto graph = TCommiVoyager::Create(3 * kSide * kSide, 3, TRectD{0, 0, kSide, kSide}, 0.01);
  std::mt19937 random(3);
  std::uniform_real_distribution<double> price(1, 3), jitter(-0.2, 0.2);
  std::vector<double> xs(kSide * kSide), ys(kSide * kSide);
  for (int i = 0; i < kSide * kSide; ++i) {
    xs[i] = i % kSide + jitter(random);
    ys[i] = i / kSide + jitter(random);
  }
  int32_t id = 0;
  auto add = [&](int a, int b) {
    const double back = id % 13 == 0 ? -1 : price(random);
    graph->AddRoad(id++, xs[a], ys[a], xs[b], ys[b], price(random), back);
  };
  for (int i = 0; i < kSide * kSide; ++i) {
    if (i % kSide + 1 < kSide) add(i, i + 1);
    if (i + kSide < kSide * kSide) add(i, i + kSide);
  }
  return graph;
}

// Every label and road in, the path and its summary, as the graph reports them.
struct Result {
  std::vector<double> labels;
  std::vector<int32_t> prevIds;
  std::vector<int32_t> path;
  double price = -1, length = -1;
  bool operator==(const Result&) const = default;
};

Result Observe(TCommiVoyager& graph) {
  Result r;
  for (int32_t p = 0; p < graph.GetCountPoints(); ++p) {
    TCVPointInfo info;
    graph.GetInfoPoint(p, info);
    r.labels.push_back(info.label);
    r.prevIds.push_back(info.prevCallerId);
  }
  TCVPathInfo info;
  if (graph.GetInfoPath(info)) {
    r.path.resize(static_cast<size_t>(info.roadCount));
    graph.GetPath(r.path.data());
    r.price = info.price;
    r.length = info.length;
  }
  return r;
}

Result Search(TCommiVoyager& graph, bool oneToAll) {
  if (oneToAll)
    graph.EvalPricePoints(3, 4);
  else
    graph.FindPath(1, 2, kSide - 3, kSide - 1);
  return Observe(graph);
}

struct Move {
  const char* name;
  bool unmap;     // the view is unmapped and mapped again
  bool comeBack;  // the blocks come back into process memory
};

TEST(RoadWorkingMemory, GivenBackWhenTheBlocksGoIntoTheFileAndMadeAgainForTheSameResults) {
  const Move moves[] = {{"into the file", false, false},
                        {"view unmapped and mapped again", true, false},
                        {"into the file and back", false, true}};
  for (const Move& move : moves) {
    for (const bool oneToAll : {false, true}) {
      SCOPED_TRACE(::testing::Message() << move.name << (oneToAll ? ", one to all" : ", a path"));
      auto graph = Lattice();
      auto unmoved = Lattice();
      const Result before = Search(*graph, oneToAll);
      ASSERT_EQ(before, Search(*unmoved, oneToAll));
      ASSERT_FALSE(before.path.empty() && !oneToAll);
      EXPECT_GT(graph->WorkingMemoryBytes(), 0u);

      ASSERT_EQ(graph->SetOwner(0), 1);
      EXPECT_EQ(graph->WorkingMemoryBytes(), 0u);
      EXPECT_EQ(Observe(*graph), before);  // the labels went into the point records
      if (move.unmap) {
        ASSERT_EQ(Search(*graph, oneToAll), before);
        EXPECT_GT(graph->WorkingMemoryBytes(), 0u);
        ASSERT_EQ(graph->FileMapping(0), 1);
        EXPECT_EQ(graph->WorkingMemoryBytes(), 0u);
        ASSERT_EQ(graph->FileMapping(1), 1);
        EXPECT_EQ(Observe(*graph), before);
      }
      if (move.comeBack) {
        ASSERT_EQ(graph->SetOwner(1), 1);
        EXPECT_EQ(graph->WorkingMemoryBytes(), 0u);
        EXPECT_EQ(Observe(*graph), before);
      }

      EXPECT_EQ(Search(*graph, !oneToAll), Search(*unmoved, !oneToAll));
      EXPECT_EQ(Search(*graph, oneToAll), before);
      // New roads snap to the same points as on the graph that never moved:
      // one end near a lattice point, one end new, and one from near there.
      TCVPointInfo near;
      unmoved->GetInfoPoint(100, near);
      for (TCommiVoyager* g : {graph.get(), unmoved.get()}) {
        g->AddRoad(9001, near.x + 0.004, near.y - 0.003, 14.5, 15.5, 0.5, 0.5);
        g->AddRoad(9002, 14.505, 15.5, kSide - 3, kSide - 1, 0.5, 0.5);
      }
      EXPECT_EQ(graph->GetCountPoints(), unmoved->GetCountPoints());
      EXPECT_EQ(Search(*graph, oneToAll), Search(*unmoved, oneToAll));
    }
  }
}

}  // namespace
}  // namespace polvex
