/*
 * Tests user ids, the integers a layer reads from the numeric field named by uiField, one for each
 * object. Texts that do not parse give -1. A cache from ids to objects starts invalid and is
 * filled on the first lookup. It follows value changes and new objects, and is dropped or refused
 * when the field is removed or is a character field. Lookups by id, by user id, over all objects
 * and over the selected ones go through that cache.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/model/objects/field_values.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/user_ids.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using testing::AddPoint;
using testing::NewEmptyLayer;

// A layer with a character field 0, a numeric user-id field 1 and one object per value.
class UserIds : public ::testing::Test {
 protected:
  // Field 0 is a character field 10 wide and field 1 a numeric one, chosen as the user-id field.
  // Every object gets "42" in field 0. Objects get ids from 0 in the order of the texts, which the
  // first test uses as the index.
  void Fill(const std::vector<std::string>& uiTexts) {
    AddField(*layer, "NAME", 1, nullptr, 10, 0);
    AddField(*layer, "UID", 2, nullptr, 0, 0);
    layer->Param().uiField = 1;
    for (size_t i = 0; i < uiTexts.size(); ++i) {
      TFeatureM* object = AddPoint(*layer, 0, 0);
      SetFieldValue(*layer, *object, 0, "42");
      SetFieldValue(*layer, *object, 1, uiTexts[i]);
    }
  }
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer = NewEmptyLayer(counter);
};

// Surrounding spaces and a leading minus are accepted. A plus sign, a fraction, trailing letters,
// blank text and any value past 2147483647 all give -1.
TEST_F(UserIds, TextsReadAsUserIds) {
  struct Case {
    const char* text;
    int32_t ui;
  };
  const Case cases[] = {{" 42 ", 42},           {"42", 42},  {"-7", -7}, {"0", 0},
                        {"12a", -1},            {"-", -1},   {"", -1},   {"   ", -1},
                        {"2147483647", 2147483647}, {"2147483648", -1}, {"1.5", -1}, {"+3", -1}};
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.emplace_back(c.text);
  Fill(texts);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(GetUIObjById(*layer, static_cast<int32_t>(i)), cases[i].ui);
  }
}

// An object appended with its values already in place is entered into the valid cache, so both
// lookup directions find it at once.
TEST_F(UserIds, ObjectArrivingWithValuesIsFoundWhileTheCacheHolds) {
  Fill({"5"});
  ASSERT_EQ(GetIdObjByUI(*layer, 5), 0);
  ASSERT_EQ(layer->Content().uiCacheValid, 1);
  // A reader or a copy brings its values along instead of setting them one by one.
  auto object = std::make_unique<TFeatureM>();
  layer->InitNewFeature(*object);
  object->type = FT_FONT_SYMBOL;
  object->parts.resize(1);
  object->parts[0].points = {{1, 1}};
  object->values = {"name", "77"};
  const int32_t id = layer->AppendObject(std::move(object))->id;
  EXPECT_EQ(GetIdObjByUI(*layer, 77), id);
  EXPECT_EQ(GetUIObjById(*layer, id), 77);
}

// For user id 5, held by objects 0 and 2, GetIdObjByUI gives the lower id, 0. The -1 of the
// unparseable "x" is found like any other value. GetObjsByUI and GetUIAllObjects return 1 when
// they fill the array, which is listed in id order.
TEST_F(UserIds, LookupsFillTheCacheOnFirstUse) {
  Fill({"5", "9", "5", "x"});
  EXPECT_EQ(layer->Content().uiCacheValid, 0);
  EXPECT_EQ(GetIdObjByUI(*layer, 9), 1);
  EXPECT_EQ(layer->Content().uiCacheValid, 1);
  EXPECT_EQ(GetIdObjByUI(*layer, 5), 0);
  EXPECT_EQ(GetIdObjByUI(*layer, -1), 3);
  EXPECT_EQ(GetIdObjByUI(*layer, 6), -1);
  EXPECT_EQ(HasObjByUI(*layer, 9), 1);
  EXPECT_EQ(GetCountObjsByUI(*layer, 5), 2);
  int32_t ids[2] = {-9, -9};
  EXPECT_EQ(GetObjsByUI(*layer, 5, ids), 1);
  EXPECT_EQ((std::vector<int32_t>{ids[0], ids[1]}), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(GetObjsByUI(*layer, 6, ids), 0);
  EXPECT_EQ(GetUIObjById(*layer, 99), -1);

  int32_t all[4] = {};
  EXPECT_EQ(GetUIAllObjects(*layer, all), 1);
  EXPECT_EQ((std::vector<int32_t>(all, all + 4)), (std::vector<int32_t>{5, 9, 5, -1}));
  int32_t selected[2] = {};
  // With no object selected the call returns 0. After objects 2 and 1 are selected, the ids come
  // back in object order, 5 then 9, not in the order of selection.
  EXPECT_EQ(GetUISelectObjects(*layer, selected), 0);
  layer->MarkObjSelected(*layer->GetObjById(2), 1);
  layer->MarkObjSelected(*layer->GetObjById(1), 1);
  EXPECT_EQ(GetUISelectObjects(*layer, selected), 1);
  EXPECT_EQ((std::vector<int32_t>{selected[0], selected[1]}), (std::vector<int32_t>{5, 9}));
}

// With the cache on, writing "77" into object 1's user-id field updates its stored id. The old
// value 6 then finds nothing.
TEST_F(UserIds, SettingTheUserIdValueUpdatesTheCachedId) {
  Fill({"5", "6"});
  ASSERT_EQ(CasheUI(*layer, 1), 1);
  EXPECT_EQ(SetValueFieldObject(*layer, 1, 1, "77"), 1);
  EXPECT_EQ(layer->GetObjById(1)->uiId, 77);
  EXPECT_EQ(GetIdObjByUI(*layer, 77), 1);
  EXPECT_EQ(GetIdObjByUI(*layer, 6), -1);
  // Off: ids are read from the texts on every call.
  EXPECT_EQ(CasheUI(*layer, 0), 1);
  SetValueFieldObject(*layer, 0, 1, "8");
  EXPECT_EQ(GetUIObjById(*layer, 0), 8);
}

// A character field cannot serve as the user-id field: turning the cache on fails, and every
// lookup finds nothing.
TEST_F(UserIds, ACharacterFieldCannotServe) {
  Fill({"1", "2"});
  layer->Param().uiField = 0;  // the character field, holding "42"
  EXPECT_EQ(CasheUI(*layer, 1), 0);
  EXPECT_EQ(layer->Content().uiCacheValid, 0);
  EXPECT_EQ(GetIdObjByUI(*layer, 42), -1);
  EXPECT_EQ(GetCountObjsByUI(*layer, 42), 0);
  int32_t out[2] = {};
  EXPECT_EQ(GetUIAllObjects(*layer, out), 0);
}

// Removing the user-id field sets uiField to -1, so the cached ids are no longer found.
TEST_F(UserIds, RemovingTheUserIdFieldDropsTheCache) {
  Fill({"5", "6"});
  ASSERT_EQ(CasheUI(*layer, 1), 1);
  ASSERT_EQ(RemoveField(*layer, 1), 1);
  EXPECT_EQ(layer->Param().uiField, -1);
  EXPECT_EQ(GetIdObjByUI(*layer, 5), -1);
}

// Field 2 is added with the default "9", which both objects take, as the count of 2 shows.
TEST_F(UserIds, ChangingTheUserIdField) {
  Fill({"5", "6"});
  AddField(*layer, "OTHER", 3, "9", 0, 0);
  ASSERT_EQ(CasheUI(*layer, 1), 1);
  // A character field keeps the previous field; the cache is off until the next lookup.
  ChangeUIField(*layer, 0);
  EXPECT_EQ(layer->Param().uiField, 1);
  EXPECT_EQ(layer->Content().uiCacheValid, 0);
  EXPECT_EQ(GetIdObjByUI(*layer, 6), 1);
  // An index past the fields is refused the same way.
  ChangeUIField(*layer, 17);
  EXPECT_EQ(layer->Param().uiField, 1);
  // Another numeric field is taken and filled at once.
  ChangeUIField(*layer, 2);
  EXPECT_EQ(layer->Param().uiField, 2);
  EXPECT_EQ(layer->Content().uiCacheValid, 1);
  EXPECT_EQ(GetCountObjsByUI(*layer, 9), 2);
  // -1 switches user ids off.
  ChangeUIField(*layer, -1);
  EXPECT_EQ(layer->Param().uiField, -1);
  EXPECT_EQ(GetIdObjByUI(*layer, 9), -1);
}

}  // namespace
}  // namespace polvex
