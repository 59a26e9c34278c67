// The flat table finds every entry of a hash, however many share it, across
// growth, after room was reserved, and nothing once released.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

}  // namespace
}  // namespace platform
