#include "kernel/model/objects/vertex_array.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kernel/model/objects/object_memory.h"

namespace polvex {
namespace {

using Points = std::vector<TPointD>;

// The vertices the allocator's block for exactly n vertices has room for.
size_t RoomOfExactBlock(size_t n) {
  void* probe = ObjectMemoryAllocate(n * sizeof(TPointD));
  const size_t room = ObjectMemoryUsable(probe) / sizeof(TPointD);
  ObjectMemoryRelease(probe);
  return room;
}

// The capacity an own array reports is the room of the block it holds.
void ExpectCapacityOfItsBlock(const TVertexArray& array) {
  EXPECT_EQ(array.capacity(), ObjectMemoryUsable(array.data()) / sizeof(TPointD));
  EXPECT_GE(array.capacity(), array.size());
}

Points Numbered(size_t n) {
  Points points;
  for (size_t i = 0; i < n; ++i) points.push_back({double(i), -double(i)});
  return points;
}

// Appending one by one keeps every earlier vertex, always within the room of
// the block held, and moves to a new block only a logarithmic number of times.
TEST(VertexArray, AppendingGrowsTheBlockGeometricallyAndKeepsTheVertices) {
  constexpr size_t kCount = 4000;
  const Points expected = Numbered(kCount);
  TVertexArray array;
  size_t moves = 0;
  for (size_t i = 0; i < kCount; ++i) {
    const TPointD* before = array.data();
    array.push_back(expected[i]);
    if (array.data() != before) {
      ++moves;
      ASSERT_TRUE(std::equal(array.begin(), array.end(), expected.begin(), [](const TPointD& a, const TPointD& b) {
        return a.x == b.x && a.y == b.y;
      })) << "after appending vertex " << i;
    }
    ExpectCapacityOfItsBlock(array);
  }
  EXPECT_EQ(array, expected);
  EXPECT_LE(moves, 2 * 12u);  // doubling from 1 to 4096 moves 13 times
}

// Room asked for ahead is there: appending up to it keeps the block.
TEST(VertexArray, ReservedRoomTakesTheAppendedVerticesInPlace) {
  for (size_t n : {size_t{1}, size_t{7}, size_t{100}}) {
    SCOPED_TRACE(n);
    TVertexArray array{{9, 9}};
    array.reserve(n + 1);
    EXPECT_GE(array.capacity(), n + 1);
    ExpectCapacityOfItsBlock(array);
    const TPointD* block = array.data();
    Points expected{{9, 9}};
    for (const TPointD& p : Numbered(n)) {
      array.push_back(p);
      expected.push_back(p);
    }
    EXPECT_EQ(array.data(), block);
    EXPECT_EQ(array, expected);
  }
}

// An array set whole asks for its vertices' room exactly; shrinking gives the
// spare room back, and an array left empty holds no block.
TEST(VertexArray, HoldsNoRoomItDoesNotUse) {
  const Points five = Numbered(5);
  const std::vector<std::function<TVertexArray()>> setWhole = {
      [&] { return TVertexArray(five); },
      [&] { return TVertexArray(five.begin(), five.end()); },
      [&] { return TVertexArray(5, TPointD{1, 2}); },
      [&] {
        TVertexArray array = Numbered(300);
        array = five;
        return array;
      },
      [&] {
        TVertexArray array = Numbered(300);
        array.assign(five.begin(), five.end());
        return array;
      },
  };
  for (size_t i = 0; i < setWhole.size(); ++i) {
    SCOPED_TRACE(i);
    const TVertexArray array = setWhole[i]();
    EXPECT_EQ(array.size(), 5u);
    EXPECT_EQ(array.capacity(), RoomOfExactBlock(5));
    ExpectCapacityOfItsBlock(array);
  }

  TVertexArray array = Numbered(300);
  array.push_back({1, 1});  // grows past 300
  array.erase(array.begin() + 3, array.end());
  array.shrink_to_fit();
  EXPECT_EQ(array, Numbered(3));
  EXPECT_EQ(array.capacity(), RoomOfExactBlock(3));
  ExpectCapacityOfItsBlock(array);

  struct Emptying {
    const char* what;
    std::function<void(TVertexArray&)> make;
  };
  const Emptying emptying[] = {
      {"clear", [](TVertexArray& a) { a.clear(); }},
      {"erase all", [](TVertexArray& a) { a.erase(a.begin(), a.end()); }},
      {"resize 0", [](TVertexArray& a) { a.resize(0); }},
      {"pop the last", [](TVertexArray& a) {
         a.resize(1);
         a.pop_back();
       }},
      {"set to none", [](TVertexArray& a) { a = Points{}; }},
  };
  for (const Emptying& e : emptying) {
    SCOPED_TRACE(e.what);
    TVertexArray emptied = Numbered(40);
    emptied.reserve(100);
    e.make(emptied);
    EXPECT_TRUE(emptied.empty());
    EXPECT_EQ(emptied.data(), nullptr);
    EXPECT_EQ(emptied.capacity(), 0u);
  }
}

// Every operation that changes the count, and every assignment, leaves the
// window for an array of the array's own and leaves the vertices behind the
// window as they were.
TEST(VertexArray, EveryCountChangeAndAssignmentLeavesTheWindow) {
  const Points original = {{1, 1}, {2, 2}, {3, 3}};
  const Points two = {{8, 8}, {9, 9}};
  struct Case {
    const char* what;
    std::function<void(TVertexArray&)> change;
    Points expected;
  };
  const Case cases[] = {
      {"push_back", [](TVertexArray& a) { a.push_back({4, 4}); }, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {"emplace_back", [](TVertexArray& a) { a.emplace_back(a[0]); }, {{1, 1}, {2, 2}, {3, 3}, {1, 1}}},
      {"pop_back", [](TVertexArray& a) { a.pop_back(); }, {{1, 1}, {2, 2}}},
      {"resize smaller", [](TVertexArray& a) { a.resize(1); }, {{1, 1}}},
      {"resize larger", [](TVertexArray& a) { a.resize(4, {5, 5}); }, {{1, 1}, {2, 2}, {3, 3}, {5, 5}}},
      {"resize for overwrite, smaller", [](TVertexArray& a) { a.resize_for_overwrite(2); }, {{1, 1}, {2, 2}}},
      {"resize for overwrite, larger",
       [](TVertexArray& a) {
         TPointD* first = a.resize_for_overwrite(4);
         first[3] = {5, 5};
       },
       {{1, 1}, {2, 2}, {3, 3}, {5, 5}}},
      {"resize for overwrite, to nothing", [](TVertexArray& a) { EXPECT_EQ(a.resize_for_overwrite(0), nullptr); }, {}},
      {"reserve", [](TVertexArray& a) { a.reserve(10); }, original},
      {"shrink_to_fit", [](TVertexArray& a) { a.shrink_to_fit(); }, original},
      {"own copy", [](TVertexArray& a) { a.OwnCopy(); }, original},
      {"insert one", [](TVertexArray& a) { a.insert(a.begin() + 1, {7, 7}); }, {{1, 1}, {7, 7}, {2, 2}, {3, 3}}},
      {"insert copies", [](TVertexArray& a) { a.insert(a.end(), 2, {7, 7}); },
       {{1, 1}, {2, 2}, {3, 3}, {7, 7}, {7, 7}}},
      {"insert its own range", [](TVertexArray& a) { a.insert(a.begin(), a.begin() + 1, a.end()); },
       {{2, 2}, {3, 3}, {1, 1}, {2, 2}, {3, 3}}},
      {"erase one", [](TVertexArray& a) { a.erase(a.begin()); }, {{2, 2}, {3, 3}}},
      {"erase nothing", [](TVertexArray& a) { a.erase(a.begin(), a.begin()); }, original},
      {"assign copies", [](TVertexArray& a) { a.assign(2, a[2]); }, {{3, 3}, {3, 3}}},
      {"assign its own range", [](TVertexArray& a) { a.assign(a.begin() + 1, a.end()); }, {{2, 2}, {3, 3}}},
      {"assign a list", [&](TVertexArray& a) { a.assign({{8, 8}, {9, 9}}); }, two},
      {"set from a vector", [&](TVertexArray& a) { a = two; }, two},
      {"set from a copy", [&](TVertexArray& a) { a = TVertexArray(two); }, two},
      {"copied over", [&](TVertexArray& a) {
         const TVertexArray other(two);
         a = other;
       },
       two},
      {"clear", [](TVertexArray& a) { a.clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Points backing = original;
    TVertexArray array = TVertexArray::Window(backing.data(), backing.size());
    ASSERT_TRUE(array.IsBorrowed());
    c.change(array);
    EXPECT_FALSE(array.IsBorrowed());
    EXPECT_EQ(array, c.expected);
    EXPECT_EQ(TVertexArray(backing), original);
    if (!array.empty()) ExpectCapacityOfItsBlock(array);
    array.push_back({6, 6});  // an own array grows in its own block
    EXPECT_EQ(array.back().x, 6);
    EXPECT_EQ(TVertexArray(backing), original);
  }
}

// A window is moved, not copied, and a moved-from array holds nothing.
TEST(VertexArray, MovingAWindowKeepsItAWindow) {
  Points backing = {{1, 1}, {2, 2}};
  TVertexArray window = TVertexArray::Window(backing.data(), backing.size());
  TVertexArray moved = std::move(window);
  EXPECT_TRUE(moved.IsBorrowed());
  EXPECT_EQ(moved.data(), backing.data());
  EXPECT_TRUE(window.empty());
  EXPECT_FALSE(window.IsBorrowed());
  TVertexArray assigned{{5, 5}};
  assigned = std::move(moved);
  EXPECT_TRUE(assigned.IsBorrowed());
  EXPECT_EQ(assigned, backing);
}

#if defined(__SANITIZE_ADDRESS__)
// The spare room of an own block past the count is poisoned: a read there is
// reported, not silently given a stale value.
TEST(VertexArrayDeathTest, ReadingPastTheCountIsCaughtUnderAddressSanitizer) {
  TVertexArray array{{1, 1}, {2, 2}, {3, 3}};
  array.reserve(16);
  array.push_back({4, 4});
  EXPECT_DEATH(
      {
        volatile double value = array.data()[5].x;
        (void)value;
      },
      "use-after-poison");
}
#endif

}  // namespace
}  // namespace polvex
