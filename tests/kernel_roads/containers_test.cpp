/*
 * Checks three int containers: a pool of int lists stored as chained blocks in one array, a square
 * grid that files ints under the cell of a position or rectangle, and a fixed-size ring queue.
 * Pool and grid lists are read with First and then repeated Next until -1. Serialize moves a pool
 * or grid into caller memory, where it can no longer grow, and Serialize(nullptr) brings it back
 * into memory of its own. The tests check that values survive growth and both moves, and that a
 * full array refuses a write without touching memory, or logs the failure.
 */
#include <gtest/gtest.h>

#include "kernel/roads/grid_index.h"
#include "kernel/roads/int_pool.h"
#include "kernel/roads/ring_queue.h"
#include "support/message_log.h"

#include <cmath>
#include <limits>
#include <vector>

namespace polvex {
namespace {

// Collects a list's values in order. Next is given the list again, and -1 from either call ends
// the walk, so an empty list gives an empty vector.
std::vector<int32_t> Walk(TMemInt& pool, int32_t list) {
  std::vector<int32_t> values;
  for (int32_t v = pool.First(list); v != -1; v = pool.Next(list)) values.push_back(v);
  return values;
}

TEST(IntPool, ListsHoldExactlyTheirValuesAcrossBlocks) {
  struct Case {
    int32_t firstSlots, values;
  };
  // Filled to one short of the block, exactly to it, and well into chained blocks.
  for (const Case c : {Case{4, 3}, Case{4, 4}, Case{4, 25}, Case{1, 1}, Case{5, 0}}) {
    // The 5 ints of the 2-slot list plus the first block of the second list already exceed a
    // capacity of 8, so every case grows the array before any value is added.
    TMemInt pool(8, 1000);
    // Values go into this list alternately with the tested one, so a write into one list's chained
    // blocks must never land in the other.
    const int32_t other = pool.NewList(2);
    const int32_t list = pool.NewList(c.firstSlots);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < c.values; ++i) {
      ASSERT_EQ(pool.Add(list, 100 + i), 1);
      expected.push_back(100 + i);
      ASSERT_EQ(pool.Add(other, -7 - i), 1);  // interleaved lists stay apart
    }
    EXPECT_EQ(Walk(pool, list), expected) << c.firstSlots << " slots, " << c.values << " values";
  }
}

TEST(IntPool, ExactlyFullFirstBlockHasAnEmptySecondBlock) {
  TMemInt pool(100, 1000);
  const int32_t list = pool.NewList(4);
  for (int32_t v : {1, 2, 3, 4}) pool.Add(list, v);
  const int32_t* a = pool.Data();
  // A block's first header int links to the next block. Once the 4 slots are full, a second block
  // is chained right after the first, at list + 3 header ints + 4 slots.
  const int32_t second = a[list];
  ASSERT_EQ(second, list + 3 + 4);
  EXPECT_EQ(a[second], -1);
  // The test expects 10 here, matching the 13 ints the chained block takes: 3 header ints and 10
  // slots, not the first block's 4.
  EXPECT_EQ(a[second + 1], 10);
  EXPECT_EQ(a[second + 2], second + 3);  // nothing in it yet
  // 7 for the first block (3 + 4) and 13 for the chained one (3 + 10).
  EXPECT_EQ(pool.Used(), 7 + 13);
}

TEST(IntPool, PoolThatCannotGrowRefusesWithoutWritingPastItsBlock) {
  TMemInt pool(7 + 4, 1000);  // room for one 4-slot list and a little more
  const int32_t list = pool.NewList(4);
  // Zeroed caller memory of exactly the pool's capacity, which the pool adopts below.
  std::vector<int32_t> memory(pool.Capacity(), 0);
  pool.Serialize(memory.data());  // now lives in caller memory: cannot grow
  ASSERT_FALSE(pool.Owns());
  EXPECT_EQ(pool.Add(list, 1), 1);
  EXPECT_EQ(pool.Add(list, 2), 1);
  EXPECT_EQ(pool.Add(list, 3), 1);
  // Snapshot of the caller's memory: the refused adds below must leave every int of it as it was.
  const std::vector<int32_t> before = memory;
  EXPECT_EQ(pool.Add(list, 4), 0);  // would fill the block and no block can follow
  EXPECT_EQ(pool.Add(list, 5), 0);
  EXPECT_EQ(memory, before);
  // The refusals keep the values already stored readable.
  EXPECT_EQ(Walk(pool, list), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(pool.NewList(5), -1);  // 8 ints, 4 left
}

TEST(IntPool, DropLastWithdrawsTheNewestValueAlsoAcrossABlock) {
  TMemInt pool(100, 1000);
  const int32_t list = pool.NewList(2);
  EXPECT_EQ(pool.DropLast(list), 0);  // empty
  pool.Add(list, 1);
  pool.Add(list, 2);  // fills the block: an empty block is chained
  // The newest value sits in the full first block while the chained block is still empty; dropping
  // it must reach back across the block.
  EXPECT_EQ(pool.DropLast(list), 1);
  EXPECT_EQ(Walk(pool, list), (std::vector<int32_t>{1}));
  pool.Add(list, 3);
  pool.Add(list, 4);
  // New values after the drop continue the order, 3 then 4.
  EXPECT_EQ(Walk(pool, list), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(pool.DropLast(list), 1);
  EXPECT_EQ(Walk(pool, list), (std::vector<int32_t>{1, 3}));
}

TEST(IntPool, SerializeMovesTheArrayBothWays) {
  TMemInt pool(20, 1000);
  const int32_t list = pool.NewList(3);
  for (int32_t v : {5, 6, 7, 8}) pool.Add(list, v);
  const int32_t* ownArray = pool.Data();
  EXPECT_EQ(pool.Serialize(nullptr), 20u * 4);  // owned and null: nothing changes
  EXPECT_EQ(pool.Data(), ownArray);
  EXPECT_TRUE(pool.Owns());

  std::vector<int32_t> outside(pool.Capacity());
  // Serialize returns the array's size in bytes, 20 ints × 4, and the pool now reads from the
  // caller's vector.
  EXPECT_EQ(pool.Serialize(outside.data()), 80u);
  EXPECT_EQ(pool.Data(), outside.data());
  std::vector<int32_t> moved = outside;  // the caller's memory moves
  pool.Serialize(moved.data());
  EXPECT_EQ(pool.Data(), moved.data());
  // From caller memory, Serialize(nullptr) puts the array back into memory the pool owns, at a new
  // address, with the list intact.
  pool.Serialize(nullptr);
  EXPECT_TRUE(pool.Owns());
  EXPECT_NE(pool.Data(), moved.data());
  EXPECT_EQ(Walk(pool, list), (std::vector<int32_t>{5, 6, 7, 8}));
}

// Small arrays come from the allocator, large ones are mapped from the
// system; a pool may grow from one kind into the other and move out and back.
TEST(IntPool, ArraysOfEverySizeComeZeroedAndKeepTheirValuesThroughGrowthAndMoves) {
  struct Case {
    int32_t capacity, step, values;
  };
  // A small array grown in small steps, a small array grown by one large step, and a large array
  // from the start. Each case adds 30 values to a 4-slot list, so the list spans several blocks.
  for (const Case c : {Case{20, 10, 30}, Case{20, 400000, 30}, Case{400000, 10, 30}}) {
    SCOPED_TRACE(c.capacity);
    TMemInt pool(c.capacity, c.step);
    const int32_t list = pool.NewList(4);
    for (int32_t v = 0; v < c.values; ++v) ASSERT_TRUE(pool.Add(list, v * 7));
    // Every int past the used part must read 0, whichever way the array was obtained or grown.
    for (int32_t i = pool.Used(); i < pool.Capacity(); ++i) ASSERT_EQ(pool.Data()[i], 0) << i;
    std::vector<int32_t> outside(static_cast<size_t>(pool.Capacity()));
    pool.Serialize(outside.data());
    pool.Serialize(nullptr);
    ASSERT_TRUE(pool.Owns());
    const std::vector<int32_t> values = Walk(pool, list);
    ASSERT_EQ(values.size(), static_cast<size_t>(c.values));
    for (int32_t v = 0; v < c.values; ++v) ASSERT_EQ(values[static_cast<size_t>(v)], v * 7);
  }
}

TEST(GridIndex, EveryPositionFallsInACell) {
  TQuadTree grid(2, TRectD{0, 0, 4, 4}, 16);  // 4 x 4 cells of 1 x 1
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, y;
    int32_t sameAsX, sameAsY;
  };
  // Each case names the column and row whose cell the position must land in. Positions beyond the
  // box, infinities and values near the double range clamp to an edge column or row, and NaN lands
  // in column 0, row 0.
  const Case cases[] = {
      {2.5, 1.5, 2, 1}, {-3, 1.5, 0, 1}, {9, 9, 3, 3}, {4, 4, 3, 3},
      {-inf, inf, 0, 3}, {inf, -inf, 3, 0}, {nan, nan, 0, 0}, {1e300, -1e300, 3, 0},
  };
  for (const Case& c : cases) {
    // The cell's centre gives the expected index, so the check does not depend on how cells are
    // numbered.
    const int32_t expected = grid.CellOfPoint(c.sameAsX + 0.5, c.sameAsY + 0.5);
    EXPECT_EQ(grid.CellOfPoint(c.x, c.y), expected) << c.x << ", " << c.y;
  }
  EXPECT_EQ(grid.NeighbourCell(1, -1, 0.5, 0.5), grid.CellOfPoint(1.5, 0.5));  // clamped row
  EXPECT_EQ(grid.NeighbourCell(-1, 1, 3.5, 3.5), grid.CellOfPoint(2.5, 3.5));
}

TEST(GridIndex, BoxOfZeroWidthHasOneColumn) {
  // A box with xmin = xmax = 5: every x maps to the same column, while depth 3 still splits the
  // height 8 into 8 rows of 1.
  TQuadTree grid(3, TRectD{5, 0, 5, 8}, 10);
  EXPECT_EQ(grid.CellOfPoint(-100, 2.5), grid.CellOfPoint(100, 2.5));
  EXPECT_NE(grid.CellOfPoint(0, 2.5), grid.CellOfPoint(0, 6.5));
  EXPECT_EQ(grid.CellsPerSide(), 8);
}

TEST(GridIndex, RectanglesGoToTheirOneCellOrNowhere) {
  // Captures log output, so the test can check that refused rectangles write no message.
  pv_test::MessageLog log;
  TQuadTree grid(2, TRectD{0, 0, 4, 4}, 16);
  EXPECT_EQ(grid.AddRect(TRectD{1.2, 1.2, 1.8, 1.8}, 7), 1);
  EXPECT_EQ(grid.AddRect(TRectD{1.5, 1.5, 2.5, 1.8}, 8), 0);  // across a cell border
  EXPECT_EQ(grid.AddRect(TRectD{3.5, 3.5, 4.5, 3.8}, 9), 0);  // past the grid edge
  EXPECT_EQ(grid.AddPoint(1.5, 1.5, 10), 1);
  int32_t cell = grid.CellOfPoint(1.5, 1.5);
  std::vector<int32_t> values;
  // Values come back in the order they were added: the rectangle, then the point.
  for (int32_t v = grid.First(cell); v != -1; v = grid.Next(cell)) values.push_back(v);
  EXPECT_EQ(values, (std::vector<int32_t>{7, 10}));
  EXPECT_TRUE(log.NewLines().empty());
}

TEST(GridIndex, SerializeMovesHeadsAndPoolTogether) {
  TQuadTree grid(1, TRectD{0, 0, 2, 2}, 8);
  grid.AddPoint(0.5, 0.5, 1);
  grid.AddPoint(1.5, 1.5, 2);
  const size_t bytes = grid.ByteSize();
  // 4 heads of 4 bytes, then the pool of 4 × (2 + 3) ints, which is one 3-int header and 2 slots
  // per cell: 16 + 80 = 96 bytes.
  EXPECT_EQ(bytes, 4u * 4 + 4u * (2 + 3) * 4);
  EXPECT_EQ(grid.Serialize(nullptr), bytes);
  std::vector<int32_t> outside(bytes / 4);
  EXPECT_EQ(grid.Serialize(outside.data()), bytes);
  EXPECT_EQ(grid.Heads(), outside.data());
  // In caller memory the heads come first, and the pool's array starts right after the 4 heads.
  EXPECT_EQ(grid.Pool().Data(), outside.data() + 4);
  grid.Serialize(nullptr);
  EXPECT_TRUE(grid.Owns());
  int32_t cell = grid.CellOfPoint(1.5, 1.5);
  EXPECT_EQ(grid.First(cell), 2);
}

TEST(GridIndex, FullPoolIsReportedOnAdd) {
  pv_test::MessageLog log;
  // Depth 0 gives a single cell. Once the grid is in caller memory, its pool cannot grow to make
  // that cell's list.
  TQuadTree grid(0, TRectD{0, 0, 1, 1}, 1);
  std::vector<int32_t> outside(grid.ByteSize() / 4);
  grid.Serialize(outside.data());
  EXPECT_EQ(grid.AddPoint(0.5, 0.5, 1), 0);  // the cell's list cannot be made
  EXPECT_EQ(log.NewLines(), (std::vector<std::string>{"Error | Error on write in LeafMem"}));
}

TEST(RingQueue, CapacityThree) {
  TQueueMy queue(3);
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(queue.Push(1), 1);
  EXPECT_EQ(queue.Push(2), 1);
  EXPECT_EQ(queue.Push(3), 1);
  EXPECT_TRUE(queue.IsFull());
  // Push returns 0 on a full queue; Pop returns -1 on an empty one.
  EXPECT_EQ(queue.Push(4), 0);
  EXPECT_EQ(queue.Pop(), 1);
  EXPECT_EQ(queue.Pop(), 2);
  EXPECT_EQ(queue.Pop(), 3);
  EXPECT_EQ(queue.Pop(), -1);
  EXPECT_TRUE(queue.IsEmpty());
  // Around the end of the ring.
  for (int32_t v : {5, 6}) queue.Push(v);
  EXPECT_EQ(queue.Pop(), 5);
  // After one pop, pushing 7 and 8 fills the queue again as 6, 7, 8; first-in first-out order must
  // hold across the wrap.
  for (int32_t v : {7, 8}) queue.Push(v);
  EXPECT_EQ(queue.Pop(), 6);
  EXPECT_EQ(queue.Pop(), 7);
  EXPECT_EQ(queue.Pop(), 8);
  EXPECT_EQ(queue.Pop(), -1);
}

}  // namespace
}  // namespace polvex
