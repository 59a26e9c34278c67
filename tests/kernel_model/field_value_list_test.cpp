/*
 * Checks that TFieldValueList acts like a vector of strings under each change in a case table, and
 * uses the object memory figures to show that a list is held only while there are values and is
 * given back when the object goes. A second test checks that copies are independent and that a
 * move leaves its source empty.
 */
#include "kernel/model/objects/field_value_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace polvex {
namespace {

using TTexts = std::vector<std::string>;

// Bytes the object memory has handed out and not taken back.
size_t HandedOut() { return ObjectMemoryFigures().handedOut; }

// Every change, from no list and from a list; what is left, and whether a list
// is still held (an object without values must hold none).
TEST(FieldValueList, ChangesLeaveTheValuesAndHoldAListOnlyForValues) {
  // One row of the table: a label for failure output, the starting texts, the change to apply, and
  // the texts expected afterwards.
  struct Case {
    const char* what;
    TTexts start;
    void (*change)(TFieldValueList&);
    TTexts expected;
  };
  const Case cases[] = {
      {"assign onto none", {}, [](TFieldValueList& v) { v.assign(2, "x"); }, {"x", "x"}},
      {"assign no values", {"a"}, [](TFieldValueList& v) { v.assign(0, "x"); }, {}},
      {"resize none", {}, [](TFieldValueList& v) { v.resize(2); }, {"", ""}},
      {"resize to none", {"a", "b"}, [](TFieldValueList& v) { v.resize(0); }, {}},
      {"insert into none", {}, [](TFieldValueList& v) { v.insert(v.end(), "a"); }, {"a"}},
      {"insert before the first", {"b"}, [](TFieldValueList& v) { v.insert(v.begin(), "a"); }, {"a", "b"}},
      {"erase the second", {"a", "b"}, [](TFieldValueList& v) { v.erase(v.begin() + 1); }, {"a"}},
      {"push onto none", {}, [](TFieldValueList& v) { v.push_back("a"); }, {"a"}},
      {"write a value", {"a", "b"}, [](TFieldValueList& v) { v[1] = "c"; }, {"a", "c"}},
      {"set from an empty vector", {"a"}, [](TFieldValueList& v) { v = TTexts(); }, {}},
      {"clear", {"a"}, [](TFieldValueList& v) { v.clear(); }, {}},
      {"reserve nothing", {}, [](TFieldValueList& v) { v.reserve(0); }, {}},
      {"walk none", {}, [](TFieldValueList& v) {
         // An empty list must never run the loop body, so "never" must not appear anywhere.
         for (std::string& text : v) text = "never";
       }, {}},
  };
  // Each case reads the handed-out count before it builds its object, so a list still held after
  // the inner scope ends shows up in the last check.
  for (const Case& c : cases) {
    const size_t before = HandedOut();
    {
      TFieldValueList values(c.start);
      c.change(values);
      EXPECT_EQ(values.Get(), c.expected) << c.what;
      EXPECT_EQ(values.size(), c.expected.size()) << c.what;
      // The left side is true only when no bytes are held. For "assign onto none" two values hold
      // bytes, so it must be false, which matches an expectation that is not empty.
      EXPECT_EQ(HandedOut() == before, c.expected.empty()) << c.what << ": a list is held only for values";
    }
    EXPECT_EQ(HandedOut(), before) << c.what;
  }
}

TEST(FieldValueList, CopiesDoNotShareAndMovesHandOver) {
  TFieldValueList source(TTexts{"a", "b"});
  TFieldValueList copy(source);
  copy[0] = "changed";
  EXPECT_EQ(source.Get(), (TTexts{"a", "b"}));
  TFieldValueList moved(std::move(copy));
  EXPECT_EQ(moved.Get(), (TTexts{"changed", "b"}));
  // The moved-from copy is read on purpose: the hand-over must leave it with no values.
  EXPECT_TRUE(copy.empty());
  moved = source;
  EXPECT_TRUE(moved == source);
}

}  // namespace
}  // namespace polvex
