#include <gtest/gtest.h>

#include "kernel/roads/road_graph.h"
#include "support/message_log.h"

#include <cstdio>
#include <vector>

namespace polvex {
namespace {

// The square A (0, 0), B (10, 0), C (10, 10), D (0, 10): roads 1 A-B and
// 2 B-C at 10 each way, 3 A-D and 4 D-C at 5 each way.
class Square : public ::testing::Test {
 protected:
  void SetUp() override { graph = TCommiVoyager::Create(10, TCommiVoyager::DefaultDepth(10), kBox, 0.001); }
  void AddSquare(double road3Forward = 5) {
    graph->AddRoad(1, 0, 0, 10, 0, 10, 10);
    graph->AddRoad(2, 10, 0, 10, 10, 10, 10);
    graph->AddRoad(3, 0, 0, 0, 10, road3Forward, 5);
    graph->AddRoad(4, 0, 10, 10, 10, 5, 5);
  }
  std::vector<int32_t> Path() {
    TCVPathInfo info;
    if (!graph->GetInfoPath(info)) return {-99};
    std::vector<int32_t> ids(info.roadCount);
    EXPECT_EQ(graph->GetPath(ids.data()), 1);
    return ids;
  }

  const TRectD kBox{0, 0, 10, 10};
  std::unique_ptr<TCommiVoyager> graph;
};

TEST_F(Square, LeastPricePathAndItsSummary) {
  AddSquare();
  EXPECT_EQ(graph->GetCountPoints(), 4);
  EXPECT_EQ(graph->GetCountRoads(), 4);
  ASSERT_EQ(graph->FindPath(0, 0, 10, 10), 1);
  TCVPathInfo info;
  ASSERT_EQ(graph->GetInfoPath(info), 1);
  EXPECT_EQ(info.roadCount, 2);
  EXPECT_EQ(info.price, 10);
  EXPECT_EQ(info.length, 20);
  EXPECT_EQ(info.startX, 0);
  EXPECT_EQ(info.startY, 0);
  EXPECT_EQ(info.endX, 10);
  EXPECT_EQ(info.endY, 10);
  EXPECT_EQ(Path(), (std::vector<int32_t>{4, 3}));
  // Road index 2 (id 3) leaves the start; road index 3 (id 4) comes after it.
  EXPECT_EQ(graph->GetNextRoad(2), -1);
  EXPECT_EQ(graph->GetNextRoad(3), 2);
  EXPECT_EQ(graph->GetNextRoad(4), -1);
}

TEST_F(Square, NegativePriceClosesOneDirection) {
  AddSquare(-1);
  ASSERT_EQ(graph->FindPath(0, 0, 10, 10), 1);
  TCVPathInfo info;
  graph->GetInfoPath(info);
  EXPECT_EQ(info.price, 20);
  EXPECT_EQ(Path(), (std::vector<int32_t>{2, 1}));
  ASSERT_EQ(graph->FindPath(10, 10, 0, 0), 1);  // against the closed direction: still open
  graph->GetInfoPath(info);
  EXPECT_EQ(info.price, 10);
  TCVRoad road;
  graph->GetInfoRoad(2, road);
  EXPECT_EQ(road.priceF, kGeoInfinity);
}

TEST_F(Square, RoadPricedZeroIsNeverUsed) {
  graph->AddRoad(1, 0, 0, 10, 0, 0, 0);
  EXPECT_EQ(graph->FindPath(0, 0, 10, 0), 0);
  graph->AddRoad(2, 0, 0, 10, 0, 7, 7);
  EXPECT_EQ(graph->FindPath(0, 0, 10, 0), 1);
  EXPECT_EQ(Path(), (std::vector<int32_t>{2}));
}

TEST_F(Square, BothPositionsNearestTheSamePoint) {
  AddSquare();
  ASSERT_EQ(graph->FindPath(0.3, 0.4, 0.6, 0.8), 1);
  TCVPathInfo info;
  ASSERT_EQ(graph->GetInfoPath(info), 1);
  EXPECT_EQ(info.roadCount, 0);
  EXPECT_EQ(info.price, 0);
  EXPECT_DOUBLE_EQ(info.length, 0.5 + 1.0);
  int32_t untouched = 77;
  EXPECT_EQ(graph->GetPath(&untouched), 1);
  EXPECT_EQ(untouched, 77);
}

TEST_F(Square, NothingToSnapTo) {
  EXPECT_EQ(graph->FindPath(0, 0, 10, 10), 0);  // empty graph
  graph = TCommiVoyager::Create(1000, TCommiVoyager::DefaultDepth(1000), kBox, 0.001);  // cells of 1.25
  graph->AddRoad(1, 9, 9, 10, 10, 1, 1);
  double distance = 0;
  EXPECT_EQ(graph->GetNearestPoint(0, 0, distance), -1);  // more than one cell away
  EXPECT_EQ(distance, 1e154);
  EXPECT_EQ(graph->GetNearestPoint(8, 8, distance), 0);
  EXPECT_EQ(graph->FindPath(0, 0, 10, 10), 0);
}

TEST_F(Square, RoadsBeyondCapacityAreReportedOnce) {
  pv_test::MessageLog log;
  for (int32_t i = 0; i < 12; ++i) graph->AddRoad(i, i * 0.5, 0, i * 0.5, 1, 1, 1);
  EXPECT_EQ(graph->GetCountRoads(), 10);
  EXPECT_EQ(log.NewLines(), (std::vector<std::string>{"Error | Memory of Roads is exhausted"}));
}

TEST_F(Square, ChangedGraphHasNoPathUntilSearchedAgain) {
  AddSquare();
  ASSERT_EQ(graph->FindPath(0, 0, 10, 10), 1);
  graph->AddRoad(5, 0, 0, 10, 10, 1, 1);
  TCVPathInfo info;
  EXPECT_EQ(graph->GetInfoPath(info), 0);
  int32_t id = 0;
  EXPECT_EQ(graph->GetPath(&id), 0);
  ASSERT_EQ(graph->FindPath(0, 0, 10, 10), 1);
  EXPECT_EQ(Path(), (std::vector<int32_t>{5}));
}

TEST_F(Square, SearchWithoutTargetOrSnapLeavesNoPath) {
  AddSquare();
  ASSERT_EQ(graph->FindPath(0, 0, 10, 10), 1);
  ASSERT_EQ(graph->EvalPricePoints(0, 0), 1);
  TCVPathInfo info;
  EXPECT_EQ(graph->GetInfoPath(info), 0);
  TCVPointInfo c;
  graph->GetInfoPoint(2, c);  // C, made by road 2
  EXPECT_EQ(c.label, 10);
  EXPECT_EQ(c.prevCallerId, 4);
  EXPECT_EQ(c.roadCount, 2);

  graph = TCommiVoyager::Create(1000, TCommiVoyager::DefaultDepth(1000), kBox, 0.001);  // cells of 1.25
  AddSquare();
  ASSERT_EQ(graph->FindPath(0, 0, 10, 10), 1);
  EXPECT_EQ(graph->FindPath(0, 0, 5, 5), 0);  // the target snaps to nothing
  EXPECT_EQ(graph->GetInfoPath(info), 0);
}

TEST_F(Square, EndsAcrossACellBorderShareAPoint) {
  // 4 x 4 cells of 2.5: x = 5 is a border.
  graph->AddRoad(1, 0, 1, 4.9999, 1, 1, 1);
  graph->AddRoad(2, 5.0002, 1, 10, 1, 1, 1);
  EXPECT_EQ(graph->GetCountPoints(), 3);
  ASSERT_EQ(graph->FindPath(0, 1, 10, 1), 1);
  EXPECT_EQ(Path(), (std::vector<int32_t>{2, 1}));
}

// In the scratch file the grid's pool cannot grow: the road whose new end the
// grid refuses is not added, and the point its first end joined keeps no
// trace of it (a trace would name the next road added); roads between points
// already made still come.
TEST(RoadGraphInScratchFile, RoadWhoseEndTheGridRefusesLeavesNothing) {
  pv_test::MessageLog log;
  auto graph = TCommiVoyager::Create(10, 0, TRectD{0, 0, 10, 10}, 0.001);  // one cell of 10 slots
  ASSERT_EQ(graph->SetOwner(0), 1);
  for (int32_t i = 0; i < 8; ++i) ASSERT_EQ(graph->AddRoad(i, i, 0, i + 1, 0, 1, 1), 1);
  EXPECT_EQ(graph->AddRoad(8, 8, 0, 9, 0, 1, 1), 0);  // the tenth point
  EXPECT_EQ(log.NewLines(), (std::vector<std::string>{"Error | Error on write in LeafMem"}));
  EXPECT_EQ(graph->GetCountRoads(), 8);
  EXPECT_EQ(graph->GetCountPoints(), 9);

  EXPECT_EQ(graph->AddRoad(9, 0, 0, 8, 0, 1, 1), 1);
  TCVPointInfo joined;
  ASSERT_EQ(graph->GetInfoPoint(8, joined), 1);
  EXPECT_EQ(joined.roadCount, 2);
  int32_t ids[3] = {-1, -1, -1};
  ASSERT_EQ(graph->GetRoads(8, ids), 1);
  EXPECT_EQ(ids[0], 7);
  EXPECT_EQ(ids[1], 9);
  EXPECT_EQ(ids[2], -1);
  ASSERT_EQ(graph->FindPath(0, 0, 8, 0), 1);
  TCVPathInfo info;
  ASSERT_EQ(graph->GetInfoPath(info), 1);
  EXPECT_EQ(info.roadCount, 1);
}

TEST(RoadGraphCreate, GridDepthsAndRefusedSizes) {
  EXPECT_EQ(TCommiVoyager::DefaultDepth(1000), 3);
  EXPECT_EQ(TCommiVoyager::DepthWithOffset(1000, 0), 4);
  const TRectD box{0, 0, 1, 1};
  EXPECT_EQ(TCommiVoyager::Create(1000, TCommiVoyager::DefaultDepth(1000), box, 0.1)->Grid().CellsPerSide(), 8);
  EXPECT_EQ(TCommiVoyager::Create(1000, TCommiVoyager::DepthWithOffset(1000, 0), box, 0.1)->Grid().CellsPerSide(), 16);
  EXPECT_EQ(TCommiVoyager::Create(0, TCommiVoyager::DefaultDepth(0), box, 0.1)->Grid().CellsPerSide(), 1);
  // Roads, points, pool, grid heads and pool, queue: what the scratch file holds.
  EXPECT_EQ(TCommiVoyager::Create(1000, 3, box, 0.1)->BlocksSize(),
            40000u + 80000u + 56000u + 256u + 4608u + 8004u);
  EXPECT_EQ(TCommiVoyager::Create(-1, 0, box, 0.1), nullptr);
  EXPECT_EQ(TCommiVoyager::Create(153391690, 0, box, 0.1), nullptr);  // 14R overflows
  EXPECT_EQ(TCommiVoyager::DepthWithOffset(1000, -30), -1);  // above the grid's limit
  EXPECT_EQ(TCommiVoyager::Create(1000, -1, box, 0.1), nullptr);
}

// Bytes of this process in memory, from the kernel's own count.
size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0, resident = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu %lu", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * 4096;
}

// A host may give the count of roads as an upper bound: a graph declared for
// twenty million roads that holds four takes the pages it writes, not the
// room it was declared for.
TEST(RoadGraphCreate, DeclaredCapacityTakesOnlyWhatIsWritten) {
  const TRectD box{0, 0, 10, 10};
  const size_t before = ResidentBytes();
  auto graph = TCommiVoyager::Create(20'000'000, TCommiVoyager::DefaultDepth(20'000'000), box, 0.001);
  ASSERT_NE(graph, nullptr);
  graph->AddRoad(1, 0, 0, 10, 0, 10, 10);
  graph->AddRoad(2, 10, 0, 10, 10, 10, 10);
  graph->AddRoad(3, 0, 0, 0, 10, 5, 5);
  graph->AddRoad(4, 0, 10, 10, 10, 5, 5);
  ASSERT_EQ(graph->FindPath(0, 0, 10, 10), 1);
  EXPECT_LT(ResidentBytes() - before, size_t{64} << 20);
}

}  // namespace
}  // namespace polvex
