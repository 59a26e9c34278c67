/*
 * Tests TInlineOneArray with TCounted elements, whose shared live count the fixture's TearDown
 * expects back at zero, so any leak or double destruction fails the test. Each case builds an
 * array with Of, applies one change and compares the element texts read back in iteration order by
 * Texts.
 */
#include "kernel/model/objects/inline_one_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace polvex {
namespace {

// An element that counts the living ones, so that every path that moves
// elements between the inline room and a block shows a leak or a double end.
struct TCounted {
  // Rises in every constructor and falls in the destructor; the defaulted assignments neither
  // create nor end an element, so they leave it alone.
  static inline int living = 0;
  std::string text;
  explicit TCounted(std::string t = {}) : text(std::move(t)) { ++living; }
  TCounted(const TCounted& other) : text(other.text) { ++living; }
  TCounted(TCounted&& other) noexcept : text(std::move(other.text)) { ++living; }
  TCounted& operator=(const TCounted&) = default;
  TCounted& operator=(TCounted&&) noexcept = default;
  ~TCounted() { --living; }
};

using TArray = TInlineOneArray<TCounted>;

std::vector<std::string> Texts(const TArray& array) {
  std::vector<std::string> texts;
  for (const TCounted& element : array) texts.push_back(element.text);
  return texts;
}

// Elements arrive one emplace_back at a time, so a start of two or more texts has already grown
// past the single inline slot.
TArray Of(std::initializer_list<const char*> texts) {
  TArray array;
  for (const char* text : texts) array.emplace_back(text);
  return array;
}

class InlineOneArray : public ::testing::Test {
 protected:
  // Runs after the test body, when every array there, being a local, has been destroyed.
  void TearDown() override { EXPECT_EQ(TCounted::living, 0); }
};

// Every change of count, from each starting size across the inline room's edge.
TEST_F(InlineOneArray, ChangesOfCountKeepTheElementsInOrder) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> start;
    // A plain function pointer, so the lambdas below must capture nothing.
    void (*change)(TArray&);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"push onto empty", {}, [](TArray& a) { a.push_back(TCounted("x")); }, {"x"}},
      {"push past the inline room", {"a"}, [](TArray& a) { a.push_back(TCounted("b")); }, {"a", "b"}},
      {"push its own first element", {"a"}, [](TArray& a) { a.push_back(a[0]); }, {"a", "a"}},
      {"push its own element while growing", {"a", "b"}, [](TArray& a) { a.push_back(a[1]); }, {"a", "b", "b"}},
      {"pop to one", {"a", "b"}, [](TArray& a) { a.pop_back(); }, {"a"}},
      {"erase the first of two", {"a", "b"}, [](TArray& a) { a.erase(a.begin()); }, {"b"}},
      {"erase a middle range", {"a", "b", "c", "d"}, [](TArray& a) { a.erase(a.begin() + 1, a.begin() + 3); },
       {"a", "d"}},
      {"erase nothing", {"a"}, [](TArray& a) { a.erase(a.begin(), a.begin()); }, {"a"}},
      {"insert at the front of one", {"b"}, [](TArray& a) { a.insert(a.begin(), TCounted("a")); }, {"a", "b"}},
      {"insert its own elements in the middle", {"a", "b", "c"},
       [](TArray& a) { a.insert(a.begin() + 1, a.begin(), a.end()); }, {"a", "a", "b", "c", "b", "c"}},
      {"grow by resize", {"a"}, [](TArray& a) { a.resize(3, TCounted("z")); }, {"a", "z", "z"}},
      {"shrink by resize", {"a", "b", "c"}, [](TArray& a) { a.resize(1); }, {"a"}},
      {"clear a block", {"a", "b", "c"}, [](TArray& a) { a.clear(); }, {}},
      {"shrink a block to one", {"a", "b"},
       [](TArray& a) {
         // Pop leaves one element in room made for two; shrink_to_fit then brings capacity back to
         // 1, as OneElementLivesInsideTheArray checks.
         a.pop_back();
         a.shrink_to_fit();
       },
       {"a"}},
      {"reserve then fill", {"a"},
       [](TArray& a) {
         a.reserve(5);
         // Reserving 5 and then adding four to the one element reaches exactly 5, so the storage
         // address must stay the same.
         const TCounted* before = a.data();
         for (const char* t : {"b", "c", "d", "e"}) a.emplace_back(t);
         EXPECT_EQ(a.data(), before) << "no new room after reserve";
       },
       {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    // A fresh array for each case, destroyed at the end of the iteration.
    TArray array = Of(c.start);
    c.change(array);
    EXPECT_EQ(Texts(array), c.expected) << c.what;
  }
}

TEST_F(InlineOneArray, OneElementLivesInsideTheArray) {
  TArray one = Of({"a"});
  EXPECT_EQ(one.capacity(), 1u);
  // data() lying within the bytes of the array object means the single element is stored inside
  // the object, not in a separate block.
  EXPECT_GE(reinterpret_cast<const char*>(one.data()), reinterpret_cast<const char*>(&one));
  EXPECT_LT(reinterpret_cast<const char*>(one.data()), reinterpret_cast<const char*>(&one + 1));
  TArray two = Of({"a", "b"});
  two.pop_back();
  two.shrink_to_fit();
  EXPECT_EQ(two.capacity(), 1u);
  EXPECT_EQ(Texts(two), std::vector<std::string>{"a"});
}

// Copies never share, moves leave the source empty, and vectors convert both ways.
TEST_F(InlineOneArray, CopiesMovesAndVectors) {
  // Empty, one element (inline) and three elements (a block).
  for (const auto start : {std::initializer_list<const char*>{}, {"a"}, {"a", "b", "c"}}) {
    TArray source = Of(start);
    const std::vector<std::string> texts = Texts(source);
    TArray copy(source);
    // Changing the copy and then finding the source unchanged shows the copy has its own elements.
    if (!copy.empty()) copy[0].text = "changed";
    EXPECT_EQ(Texts(source), texts);
    TArray assigned = Of({"old", "older"});
    assigned = source;
    EXPECT_EQ(Texts(assigned), texts);
    TArray moved(std::move(assigned));
    EXPECT_EQ(Texts(moved), texts);
    // A move must leave its source empty, whatever its size was.
    EXPECT_TRUE(assigned.empty());
    TArray moveAssigned = Of({"old"});
    moveAssigned = std::move(moved);
    EXPECT_EQ(Texts(moveAssigned), texts);

    // Copies out of source, which the swap below still needs.
    std::vector<TCounted> vector = source;
    EXPECT_EQ(vector.size(), texts.size());
    TArray fromVector = std::move(vector);
    EXPECT_EQ(Texts(fromVector), texts);
    // Moving into a vector takes the elements and leaves fromVector empty.
    std::vector<TCounted> taken = std::move(fromVector);
    EXPECT_EQ(taken.size(), texts.size());
    EXPECT_TRUE(fromVector.empty());

    TArray other = Of({"x", "y"});
    // Unqualified, so the swap is found through TArray's namespace.
    swap(other, source);
    EXPECT_EQ(Texts(other), texts);
    EXPECT_EQ(Texts(source), (std::vector<std::string>{"x", "y"}));
  }
}

}  // namespace
}  // namespace polvex
