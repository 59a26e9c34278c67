/*
 * Tests the layer's field-value calls by index and by name, on a fixture layer with two fields and
 * one point whose first value is "abcdef". The restrict variants are bound by a buffer size: they
 * write at most size minus one characters and a closing zero. They write nothing and return 0 for
 * a size below one, an unknown object, or a field index out of range. An object made without
 * values gets a list long enough for the field it is set on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/model/objects/field_values.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/layer_fields.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using testing::AddPoint;
using testing::NewEmptyLayer;

class FieldValues : public ::testing::Test {
 protected:
  void SetUp() override {
    AddField(*layer, "NAME", 1, nullptr, 20, 0);
    AddField(*layer, "CODE", 2, nullptr, 0, 0);
    AddPoint(*layer, 0, 0);
    // Every case below reads this six-character value, so its length decides where the restrict
    // table cuts.
    ASSERT_EQ(SetValueFieldObject(*layer, 0, 0, "abcdef"), 1);
  }
  // Declared before layer, because members start in declaration order and layer's initializer
  // takes counter.
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer = NewEmptyLayer(counter);
};

struct RestrictCase {
  const char* what;
  int32_t objectId, field, size;
  int result;
  const char* text;  // what the buffer holds afterwards
};

TEST_F(FieldValues, RestrictCutsToOneLessThanTheBufferAndEndsWithAZero) {
  const RestrictCase cases[] = {
      {"size 5 on six characters: the first four", 0, 0, 5, 1, "abcd"},
      {"size 6: five", 0, 0, 6, 1, "abcde"},
      {"size 7: all six", 0, 0, 7, 1, "abcdef"},
      {"size 1: only the zero", 0, 0, 1, 1, ""},
      {"size 0: nothing written", 0, 0, 0, 0, "########"},
      {"a negative size: nothing written", 0, 0, -4, 0, "########"},
      {"an unknown object", 9, 0, 8, 0, "########"},
      {"a field past the values", 0, 2, 8, 0, "########"},
      {"a negative field", 0, -1, 8, 0, "########"},
  };
  for (const RestrictCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // The zero at index 8 makes the untouched buffer read as eight '#' characters, which is the
    // text the failing cases expect.
    buffer[8] = '\0';
    EXPECT_EQ(GetValueFieldObjectRestrict(*layer, tc.objectId, tc.field, buffer, tc.size), tc.result);
    EXPECT_STREQ(buffer, tc.text);
    // Nothing at or beyond the stated size is touched.
    if (tc.result) {
      // For size 5, "abcd" fills indices 0 to 3 and the zero sits at 4, so index 5 must still hold
      // '#'.
      EXPECT_EQ(buffer[tc.size], '#');
    }
  }
}

TEST_F(FieldValues, ByIndexAndByName) {
  char buffer[32] = {};
  EXPECT_EQ(GetValueFieldObject(*layer, 0, 0, buffer), 1);
  EXPECT_STREQ(buffer, "abcdef");
  EXPECT_EQ(SetValueFieldObjectByName(*layer, 0, "CODE", " 42 "), 1);
  EXPECT_EQ(GetValueFieldObjectByName(*layer, 0, "CODE", buffer), 1);
  EXPECT_STREQ(buffer, " 42 ");
  EXPECT_EQ(GetValueFieldObjectByNameRestrict(*layer, 0, "NAME", buffer, 3), 1);
  EXPECT_STREQ(buffer, "ab");
  // Unknown names, objects and fields.
  EXPECT_EQ(GetValueFieldObjectByName(*layer, 0, "code", buffer), 0);
  EXPECT_EQ(SetValueFieldObjectByName(*layer, 0, "MISSING", "x"), 0);
  EXPECT_EQ(SetValueFieldObject(*layer, 5, 0, "x"), 0);
  EXPECT_EQ(SetValueFieldObject(*layer, 0, 2, "x"), 0);
  EXPECT_EQ(SetValueFieldObject(*layer, 0, -1, "x"), 0);
  // Field 7 of the only object gives an empty string rather than a failure.
  EXPECT_EQ(GetFieldValue(*layer, *layer->GetObjById(0), 7), "");
}

TEST_F(FieldValues, AnObjectWithoutValuesTakesOneForAnyListedField) {
  TFeatureM* bare = AddPoint(*layer, 1, 1);  // made without values
  EXPECT_EQ(SetFieldValue(*layer, *bare, 1, "7"), 1);
  // Setting field 1 gives a list of two values, and index 0 is filled with an empty string.
  EXPECT_EQ(bare->values, (std::vector<std::string>{"", "7"}));
}

}  // namespace
}  // namespace polvex
