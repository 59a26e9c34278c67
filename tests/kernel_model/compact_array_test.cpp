#include "kernel/model/objects/compact_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace polvex {
namespace {

// A long random run of every changing operation, including inserts whose
// source is the array itself, keeps the array equal to a std::vector that
// went through the same steps.
TEST(CompactArray, FollowsAVectorThroughEveryChange) {
  std::mt19937 random(11);
  TCompactArray<double> array;
  std::vector<double> expected;
  for (int step = 0; step < 5000; ++step) {
    const double value = static_cast<double>(random() % 1000);
    const size_t n = expected.size();
    const size_t at = n ? random() % (n + 1) : 0;
    switch (random() % 9) {
      case 0:
      case 1:
        array.push_back(value);
        expected.push_back(value);
        break;
      case 2:
        array.insert(array.begin() + at, {value, value + 1});
        expected.insert(expected.begin() + at, {value, value + 1});
        break;
      case 3:
        if (n >= 3) {  // the first three values copied to the end, as closing a ring of triples does
          array.insert(array.end(), array.begin(), array.begin() + 3);
          expected.insert(expected.end(), expected.begin(), expected.begin() + 3);
        }
        break;
      case 4:
        if (at < n) {
          const size_t to = std::min(n, at + random() % 4);
          array.erase(array.begin() + at, array.begin() + to);
          expected.erase(expected.begin() + at, expected.begin() + to);
        }
        break;
      case 5:
        array.resize(random() % 40, value);
        expected.resize(array.size(), value);
        break;
      case 6:
        array.assign(random() % 5, value);
        expected.assign(array.size(), value);
        break;
      case 7:
        if (n) {
          array.pop_back();
          expected.pop_back();
        }
        break;
      default: {
        const TCompactArray<double> copy = array;
        array = copy;
        break;
      }
    }
    ASSERT_EQ(array, expected) << "after step " << step;
  }
}

// An empty array owns no block, however it became empty, and an array set
// whole takes exactly its values' room.
TEST(CompactArray, HoldsNoRoomItDoesNotUse) {
  TCompactArray<int32_t> array(5, -1);
  EXPECT_EQ(array.capacity(), 5u);
  array.erase(array.begin(), array.end());
  EXPECT_EQ(array.capacity(), 0u);
  array = std::vector<int32_t>{1, 2, 3};
  EXPECT_EQ(array.capacity(), 3u);
  array.resize(0);
  EXPECT_EQ(array.capacity(), 0u);
  array.push_back(4);
  array.clear();
  EXPECT_EQ(array.data(), nullptr);
  TCompactArray<int32_t> moved = std::move(array);
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(moved, std::vector<int32_t>{});
}

#if defined(__SANITIZE_ADDRESS__)
// The spare room past the count is poisoned: a read there is reported, not
// silently given a stale value.
TEST(CompactArrayDeathTest, ReadingPastTheCountIsCaughtUnderAddressSanitizer) {
  TCompactArray<int64_t> array{1, 2, 3, 4};
  array.reserve(16);
  EXPECT_DEATH(
      {
        volatile int64_t value = array.data()[5];
        (void)value;
      },
      "use-after-poison");
}
#endif

}  // namespace
}  // namespace polvex
