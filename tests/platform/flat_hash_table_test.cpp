// The flat table finds every entry of a hash, however many share it, across
// growth, after room was reserved, and nothing once released; entries removed
// one by one leave every other entry found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "platform/flat_hash_table.h"

namespace platform {
namespace {

struct TEntry {
  uint64_t hash;
  int value;
};

TEST(FlatHashTable, FindsEveryEntryOfAHashAsAMultimapDoes) {
  const auto makeBlock = [](size_t count) { return std::vector<TEntry>(count); };
  for (const size_t reserved : {size_t{0}, size_t{50000}}) {
    TFlatHashTable<TEntry, std::vector<TEntry>> table;
    table.Reserve(reserved, makeBlock);
    const size_t placesReserved = table.Places();
    std::multimap<uint64_t, int> expected;
    std::mt19937 random(3);
    // Few keys of many entries and many keys of one: long runs of taken places.
    for (int i = 0; i < 40000; ++i) {
      const uint64_t key = i % 4 == 0 ? random() % 16 : random();
      const uint64_t hash = FlatHash(key, 7);
      ASSERT_NE(hash, 0u);
      table.Insert({hash, i}, makeBlock);
      expected.emplace(hash, i);
    }
    EXPECT_EQ(table.Count(), expected.size());
    EXPECT_LE(table.Count() * 4, table.Places() * 3) << "at most three quarters taken";
    if (reserved > 0) {
      EXPECT_EQ(table.Places(), placesReserved) << "no growth within the room reserved";
    }
    for (auto at = expected.begin(); at != expected.end(); at = expected.upper_bound(at->first)) {
      std::vector<int> found, wanted;
      table.ForEach(at->first, [&](const TEntry& entry) { found.push_back(entry.value); });
      const auto [first, last] = expected.equal_range(at->first);
      for (auto it = first; it != last; ++it) wanted.push_back(it->second);
      std::sort(found.begin(), found.end());
      std::sort(wanted.begin(), wanted.end());
      ASSERT_EQ(found, wanted) << at->first;
    }
    int strays = 0;
    table.ForEach(FlatHash(1ull << 40, 8), [&](const TEntry&) { ++strays; });
    EXPECT_EQ(strays, 0);

    table.Release();
    EXPECT_EQ(table.Places(), 0u);
    table.ForEach(expected.begin()->first, [&](const TEntry&) { ++strays; });
    EXPECT_EQ(strays, 0);
    EXPECT_EQ(table.HomeOf(expected.begin()->first), nullptr);
  }
}

// Homes packed at the end of the block and at its start, so that runs wrap
// around and removals move entries back across the wrap; several entries
// share a hash.
TEST(FlatHashTable, EntriesRemovedOneByOneLeaveTheOthersFound) {
  using TTable = TFlatHashTable<TEntry, std::vector<TEntry>>;
  const auto makeBlock = [](size_t count) { return std::vector<TEntry>(count); };
  TTable table;
  std::multimap<uint64_t, int> expected;
  std::mt19937 random(11);
  const auto hashAt = [&](size_t home) { return (uint64_t{random() % 8 + 1} << 32) | home; };
  for (int i = 0; i < 600; ++i) {
    const size_t home = i % 3 == 0 ? random() % 8 : TTable::kFirstPlaces - 1 - random() % 8;
    const uint64_t hash = hashAt(home);
    table.Insert({hash, i}, makeBlock);
    expected.emplace(hash, i);
  }
  ASSERT_EQ(table.Places(), TTable::kFirstPlaces) << "one block: runs wrap";
  const auto valueIs = [](int value) { return [value](const TEntry& entry) { return entry.value == value; }; };
  while (!expected.empty()) {
    auto gone = expected.begin();
    std::advance(gone, static_cast<long>(random() % expected.size()));
    ASSERT_TRUE(table.Erase(gone->first, valueIs(gone->second)));
    EXPECT_FALSE(table.Erase(gone->first, valueIs(gone->second))) << "removed once";
    EXPECT_EQ(table.Find(gone->first, valueIs(gone->second)), nullptr);
    expected.erase(gone);
    ASSERT_EQ(table.Count(), expected.size());
    for (const auto& [hash, value] : expected) {
      const TEntry* found = table.Find(hash, valueIs(value));
      ASSERT_NE(found, nullptr) << value << " lost after removals, " << expected.size() << " left";
      EXPECT_EQ(found->hash, hash);
    }
  }
}

}  // namespace
}  // namespace platform
