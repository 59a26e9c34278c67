#include "kernel/model/objects/object_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace polvex {
namespace {

struct TBlock {
  unsigned char* memory;
  std::size_t bytes;
  unsigned char mark;
};

TBlock Take(std::size_t bytes, unsigned char mark) {
  auto* memory = static_cast<unsigned char*>(ObjectMemoryAllocate(bytes));
  std::memset(memory, mark, bytes);
  return {memory, bytes, mark};
}

bool Intact(const TBlock& block) {
  return std::all_of(block.memory, block.memory + block.bytes, [&](unsigned char c) { return c == block.mark; });
}

// Sizes on both sides of the steps, the largest pooled size and sizes the C
// library's heap serves; each block keeps its bytes while others come and go.
TEST(ObjectMemory, BlocksOfEverySizeKeepTheirBytesAndAlignment) {
  const std::vector<std::size_t> sizes = {0, 1, 7, 8, 9, 16, 24, 56, 152, 336, 344, 4095, 4096, 4097, 70000};
  std::vector<TBlock> blocks;
  for (int round = 0; round < 50; ++round)
    for (std::size_t i = 0; i < sizes.size(); ++i)
      blocks.push_back(Take(sizes[i], static_cast<unsigned char>(round * 16 + i)));
  for (const TBlock& block : blocks) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.memory) % 8, 0u);
    EXPECT_GE(ObjectMemoryUsable(block.memory), block.bytes);
    EXPECT_TRUE(Intact(block)) << block.bytes;
  }
  // Giving back every other block leaves the rest untouched, and the room is used again.
  for (std::size_t i = 0; i < blocks.size(); i += 2) ObjectMemoryRelease(blocks[i].memory);
  for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i] = Take(blocks[i].bytes, 0xA5);
  for (const TBlock& block : blocks) EXPECT_TRUE(Intact(block)) << block.bytes;
  for (const TBlock& block : blocks) ObjectMemoryRelease(block.memory);
  ObjectMemoryRelease(nullptr);
}

// A pooled block is as long as asked to the step, with no header beside it:
// a run of blocks of one size lies back to back.
TEST(ObjectMemory, PooledBlocksCarryNoHeader) {
  EXPECT_EQ(ObjectMemoryUsable(nullptr), 0u);
  const TObjectMemoryFigures before = ObjectMemoryFigures();
  std::vector<void*> blocks;
  for (int i = 0; i < 1000; ++i) blocks.push_back(ObjectMemoryAllocate(336));
  EXPECT_EQ(ObjectMemoryUsable(blocks.front()), 336u);
  void* empty = ObjectMemoryAllocate(0);
  EXPECT_EQ(ObjectMemoryUsable(empty) % 8, 0u);
  ObjectMemoryRelease(empty);
  const TObjectMemoryFigures during = ObjectMemoryFigures();
  EXPECT_GE(during.handedOut - before.handedOut, 336u * 1000);
  EXPECT_LE(during.resident, during.reserved);
  std::sort(blocks.begin(), blocks.end());
  int adjacent = 0;
  for (std::size_t i = 1; i < blocks.size(); ++i)
    if (static_cast<char*>(blocks[i]) - static_cast<char*>(blocks[i - 1]) == 336) ++adjacent;
  EXPECT_GT(adjacent, 900);
  for (void* block : blocks) ObjectMemoryRelease(block);
  EXPECT_EQ(ObjectMemoryFigures().handedOut, during.handedOut - 336u * 1000);
}

// Fills `blocks` (sized beforehand) with written blocks of a layer's object sizes.
void Fill(std::vector<void*>& blocks) {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::size_t bytes = 200 + (i % 7) * 8;
    blocks[i] = ObjectMemoryAllocate(bytes);
    std::memset(blocks[i], 0x5A, bytes);
  }
}

void ReleaseAll(const std::vector<void*>& blocks) {
  for (void* block : blocks) ObjectMemoryRelease(block);
}

// Emptied runs are used again rather than grown, and give their pages back to
// the system, a small layer's as well as a large one's: only the last run of
// each size with room keeps its pages, and with them the pages of the 2 MiB
// stretch it lies in, which go back only whole.
TEST(ObjectMemory, EmptiedRunsAreReusedRatherThanGrown) {
  std::vector<void*> large(200000);
  Fill(large);
  const std::size_t reservedAfterFirst = ObjectMemoryFigures().reserved;
  const std::size_t residentAfterFirst = ObjectMemoryFigures().resident;
  ReleaseAll(large);
  EXPECT_LT(ObjectMemoryFigures().resident, residentAfterFirst / 2);
  Fill(large);
  EXPECT_EQ(ObjectMemoryFigures().reserved, reservedAfterFirst);
  ReleaseAll(large);

  const std::size_t residentBefore = ObjectMemoryFigures().resident;
  std::vector<void*> small(60000);  // about 13 MB
  Fill(small);
  ReleaseAll(small);
  // The sizes' last runs were carved last, side by side: two stretches at most.
  EXPECT_LE(ObjectMemoryFigures().resident, residentBefore + 2 * (std::size_t{2} << 20));
}

// A batch keeps the pages of runs emptied within it: blocks taken meanwhile
// use them and keep their bytes when the batch ends, and the pages of runs
// still empty then go back as they would have without the batch.
TEST(ObjectMemory, ABatchGivesBackOnlyThePagesStillUnusedWhenItEnds) {
  std::vector<void*> first(100000);
  const std::size_t residentBefore = ObjectMemoryFigures().resident;
  std::vector<TBlock> second;
  {
    const TObjectMemoryBatch batch;
    Fill(first);
    const std::size_t residentFilled = ObjectMemoryFigures().resident;
    ReleaseAll(first);
    EXPECT_EQ(ObjectMemoryFigures().resident, residentFilled);  // kept while the batch lives
    for (int i = 0; i < 20000; ++i) second.push_back(Take(248, static_cast<unsigned char>(i)));
    // The kept pages served them; only the run kept for their size may grow.
    EXPECT_LE(ObjectMemoryFigures().resident, residentFilled + (std::size_t{64} << 10));
  }
  for (const TBlock& block : second) ASSERT_TRUE(Intact(block));
  const std::size_t secondBytes = 20000 * 248;
  // Pages go back a whole 2 MiB stretch at a time: the stretch shared with
  // blocks still in use (the runs kept for their sizes) keeps its pages.
  const std::size_t sharedStretch = std::size_t{2} << 20;
  EXPECT_LE(ObjectMemoryFigures().resident, residentBefore + secondBytes + 8 * (std::size_t{64} << 10) + sharedStretch);
  for (const TBlock& block : second) ObjectMemoryRelease(block.memory);
  EXPECT_LE(ObjectMemoryFigures().resident, residentBefore + 8 * (std::size_t{64} << 10) + sharedStretch);

  // Blocks made and then all dropped within a batch leave no page behind,
  // not even in the run kept for their size (one no other test uses).
  const std::size_t residentBeforeOdd = ObjectMemoryFigures().resident;
  {
    const TObjectMemoryBatch batch;
    std::vector<void*> odd(2000);
    for (void*& block : odd) block = Take(2984, 3).memory;
    ReleaseAll(odd);
  }
  EXPECT_LE(ObjectMemoryFigures().resident, residentBeforeOdd);
}

// Several threads making and dropping blocks at once never share a block.
TEST(ObjectMemory, ThreadsNeverShareABlock) {
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  std::vector<int> faults(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &faults] {
      std::mt19937 random(static_cast<unsigned>(t));
      std::vector<TBlock> held;
      for (int step = 0; step < 20000; ++step) {
        if (!held.empty() && random() % 3 == 0) {
          const std::size_t at = random() % held.size();
          if (!Intact(held[at])) ++faults[t];
          ObjectMemoryRelease(held[at].memory);
          held[at] = held.back();
          held.pop_back();
        } else {
          held.push_back(Take(8 + random() % 600, static_cast<unsigned char>(t + 1)));
        }
      }
      for (const TBlock& block : held) {
        if (!Intact(block)) ++faults[t];
        ObjectMemoryRelease(block.memory);
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace polvex
