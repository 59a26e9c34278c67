#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/model/layer.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using testing::AddPoint;
using testing::NewEmptyLayer;

// A layer with a character field 0, a numeric user-id field 1 and one object per value.
class UserIds : public ::testing::Test {
 protected:
  void Fill(const std::vector<std::string>& uiTexts) {
    layer->AddField("NAME", 1, nullptr, 10, 0);
    layer->AddField("UID", 2, nullptr, 0, 0);
    layer->param.uiField = 1;
    for (size_t i = 0; i < uiTexts.size(); ++i) {
      TFeatureM* object = AddPoint(*layer, 0, 0);
      layer->SetFieldValue(*object, 0, "42");
      layer->SetFieldValue(*object, 1, uiTexts[i]);
    }
  }
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer = NewEmptyLayer(counter);
};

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
    EXPECT_EQ(layer->GetUIObjById(static_cast<int32_t>(i)), cases[i].ui);
  }
}

TEST_F(UserIds, ObjectArrivingWithValuesIsFoundWhileTheCacheHolds) {
  Fill({"5"});
  ASSERT_EQ(layer->GetIdObjByUI(5), 0);
  ASSERT_EQ(layer->uiCacheValid, 1);
  // A reader or a copy brings its values along instead of setting them one by one.
  auto object = std::make_unique<TFeatureM>();
  layer->InitNewFeature(*object);
  object->type = FT_FONT_SYMBOL;
  object->parts.resize(1);
  object->parts[0].points = {{1, 1}};
  object->values = {"name", "77"};
  const int32_t id = layer->AppendObject(std::move(object))->id;
  EXPECT_EQ(layer->GetIdObjByUI(77), id);
  EXPECT_EQ(layer->GetUIObjById(id), 77);
}

TEST_F(UserIds, LookupsFillTheCacheOnFirstUse) {
  Fill({"5", "9", "5", "x"});
  EXPECT_EQ(layer->uiCacheValid, 0);
  EXPECT_EQ(layer->GetIdObjByUI(9), 1);
  EXPECT_EQ(layer->uiCacheValid, 1);
  EXPECT_EQ(layer->GetIdObjByUI(5), 0);
  EXPECT_EQ(layer->GetIdObjByUI(-1), 3);
  EXPECT_EQ(layer->GetIdObjByUI(6), -1);
  EXPECT_EQ(layer->HasObjByUI(9), 1);
  EXPECT_EQ(layer->GetCountObjsByUI(5), 2);
  int32_t ids[2] = {-9, -9};
  EXPECT_EQ(layer->GetObjsByUI(5, ids), 1);
  EXPECT_EQ((std::vector<int32_t>{ids[0], ids[1]}), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(layer->GetObjsByUI(6, ids), 0);
  EXPECT_EQ(layer->GetUIObjById(99), -1);

  int32_t all[4] = {};
  EXPECT_EQ(layer->GetUIAllObjects(all), 1);
  EXPECT_EQ((std::vector<int32_t>(all, all + 4)), (std::vector<int32_t>{5, 9, 5, -1}));
  int32_t selected[2] = {};
  EXPECT_EQ(layer->GetUISelectObjects(selected), 0);
  layer->MarkObjSelected(*layer->GetObjById(2), 1);
  layer->MarkObjSelected(*layer->GetObjById(1), 1);
  EXPECT_EQ(layer->GetUISelectObjects(selected), 1);
  EXPECT_EQ((std::vector<int32_t>{selected[0], selected[1]}), (std::vector<int32_t>{5, 9}));
}

TEST_F(UserIds, SettingTheUserIdValueUpdatesTheCachedId) {
  Fill({"5", "6"});
  ASSERT_EQ(layer->CasheUI(1), 1);
  EXPECT_EQ(layer->SetValueFieldObject(1, 1, "77"), 1);
  EXPECT_EQ(layer->GetObjById(1)->uiId, 77);
  EXPECT_EQ(layer->GetIdObjByUI(77), 1);
  EXPECT_EQ(layer->GetIdObjByUI(6), -1);
  // Off: ids are read from the texts on every call.
  EXPECT_EQ(layer->CasheUI(0), 1);
  layer->SetValueFieldObject(0, 1, "8");
  EXPECT_EQ(layer->GetUIObjById(0), 8);
}

TEST_F(UserIds, ACharacterFieldCannotServe) {
  Fill({"1", "2"});
  layer->param.uiField = 0;  // the character field, holding "42"
  EXPECT_EQ(layer->CasheUI(1), 0);
  EXPECT_EQ(layer->uiCacheValid, 0);
  EXPECT_EQ(layer->GetIdObjByUI(42), -1);
  EXPECT_EQ(layer->GetCountObjsByUI(42), 0);
  int32_t out[2] = {};
  EXPECT_EQ(layer->GetUIAllObjects(out), 0);
}

TEST_F(UserIds, RemovingTheUserIdFieldDropsTheCache) {
  Fill({"5", "6"});
  ASSERT_EQ(layer->CasheUI(1), 1);
  ASSERT_EQ(layer->RemoveField(1), 1);
  EXPECT_EQ(layer->param.uiField, -1);
  EXPECT_EQ(layer->GetIdObjByUI(5), -1);
}

TEST_F(UserIds, ChangingTheUserIdField) {
  Fill({"5", "6"});
  layer->AddField("OTHER", 3, "9", 0, 0);
  ASSERT_EQ(layer->CasheUI(1), 1);
  // A character field keeps the previous field; the cache is off until the next lookup.
  layer->ChangeUIField(0);
  EXPECT_EQ(layer->param.uiField, 1);
  EXPECT_EQ(layer->uiCacheValid, 0);
  EXPECT_EQ(layer->GetIdObjByUI(6), 1);
  // An index past the fields is refused the same way.
  layer->ChangeUIField(17);
  EXPECT_EQ(layer->param.uiField, 1);
  // Another numeric field is taken and filled at once.
  layer->ChangeUIField(2);
  EXPECT_EQ(layer->param.uiField, 2);
  EXPECT_EQ(layer->uiCacheValid, 1);
  EXPECT_EQ(layer->GetCountObjsByUI(9), 2);
  // -1 switches user ids off.
  layer->ChangeUIField(-1);
  EXPECT_EQ(layer->param.uiField, -1);
  EXPECT_EQ(layer->GetIdObjByUI(9), -1);
}

}  // namespace
}  // namespace polvex
