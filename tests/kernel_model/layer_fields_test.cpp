/*
 * Tests the field table of a layer. It covers adding, looking up, removing and describing fields,
 * and checks that every object's value list moves in step with that table, deleted objects
 * included. It also covers taking field definitions from a table file and writing label offsets to
 * fields and reading them back. Most tests build a fresh empty layer through the fixture and fill
 * it with point objects.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/model/objects/field_values.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/layer_fields.h"
#include "layer_fixture.h"
#include "platform/number_format.h"

namespace polvex {
namespace {

using testing::AddPoint;
using testing::NewEmptyLayer;

// Collects every field name in index order, so a whole table can be compared in one expectation.
std::vector<std::string> FieldNames(const TLayer& layer) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < GetFieldCount(layer); ++i) names.emplace_back(GetFieldNameByIndex(layer, i));
  return names;
}

// Each test gets its own empty layer with a counter that starts at 0.
class LayerFields : public ::testing::Test {
 protected:
  // Fields A..E (character, width 10) and objects whose values name field and object.
  void MakeFiveFields(int objects) {
    // AddField takes the name, the type, a default value (null here), the width and the decimals.
    for (const char* name : {"A", "B", "C", "D", "E"}) AddField(*layer, name, 1, nullptr, 10, 0);
    for (int i = 0; i < objects; ++i) {
      TFeatureM* object = AddPoint(*layer, i, i);
      // A value is its field's lower-case letter followed by the object index, for example "c1".
      // The removal test relies on this to find where values ended up.
      for (int f = 0; f < 5; ++f)
        SetFieldValue(*layer, *object, f, std::string(1, static_cast<char>('a' + f)) + std::to_string(i));
    }
  }
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer = NewEmptyLayer(counter);
};

TEST_F(LayerFields, AddingIsIdempotentAndGivesEveryObjectItsValue) {
  AddPoint(*layer, 0, 0);
  // AddField returns the index of the new field.
  EXPECT_EQ(AddField(*layer, "NAME", 1, nullptr, 20, 0), 0);
  EXPECT_EQ(AddField(*layer, "PRICE", 4, "0.00", 8, 2), 1);
  // The same name again: that field's index, whatever the type, and no new value.
  EXPECT_EQ(AddField(*layer, "NAME", 2, "x", 0, 0), 0);
  EXPECT_EQ(GetFieldCount(*layer), 2);
  const TFeatureM& object = *layer->GetObjById(0);
  // The object already in the layer gets each field's default, and a null default gives an empty
  // string.
  EXPECT_EQ(object.values, (std::vector<std::string>{"", "0.00"}));
  // Names are matched exactly, case included.
  EXPECT_EQ(AddField(*layer, "name", 1, nullptr, 5, 0), 2);
  EXPECT_EQ(GetFieldIndexByName(*layer, "PRICE"), 1);
  EXPECT_EQ(GetFieldIndexByName(*layer, "Price"), -1);
  // Indices outside 0..count-1 give a null name, not an exception.
  EXPECT_EQ(GetFieldNameByIndex(*layer, 3), nullptr);
  EXPECT_EQ(GetFieldNameByIndex(*layer, -1), nullptr);
}

TEST_F(LayerFields, LookupStartsAtTheFieldFoundLastAndWrapsAround) {
  MakeFiveFields(0);
  EXPECT_EQ(FindField(*layer, "D"), 3);
  // A hit is stored in the cursor, and a miss resets it to -1. Finding "B" right after "D" works
  // only if the search wraps past the end.
  EXPECT_EQ(layer->Cursor().lastFieldIndex, 3);
  EXPECT_EQ(FindField(*layer, "B"), 1);
  EXPECT_EQ(FindField(*layer, "E"), 4);
  EXPECT_EQ(FindField(*layer, "Z"), -1);
  EXPECT_EQ(layer->Cursor().lastFieldIndex, -1);
  EXPECT_EQ(FindField(*layer, "A"), 0);
}

// One removal scenario: the index to remove, the label and user-id field indices before and after,
// the expected return value, and the names left.
struct RemovalCase {
  const char* what;
  int32_t removed;
  int32_t labelBefore, uiBefore;
  int result;
  int32_t labelAfter, uiAfter;
  std::vector<std::string> namesAfter;
};

// Worked case: removing index 2 with the label field at 4 moves the label field to 3 and leaves
// the user-id field at 1. An index out of range returns 0 and changes nothing.
TEST_F(LayerFields, RemovalShiftsValuesAndTheLabelAndUserIdFields) {
  const RemovalCase cases[] = {
      {"a field between them", 2, 4, 1, 1, 3, 1, {"A", "B", "D", "E"}},
      {"the label field itself", 4, 4, 1, 1, -1, 1, {"A", "B", "C", "D"}},
      {"the user-id field itself", 1, 4, 1, 1, 3, -1, {"A", "C", "D", "E"}},
      {"the first field with none set", 0, -1, -1, 1, -1, -1, {"B", "C", "D", "E"}},
      {"an index past the end", 5, 4, 1, 0, 4, 1, {"A", "B", "C", "D", "E"}},
      {"a negative index", -1, 4, 1, 0, 4, 1, {"A", "B", "C", "D", "E"}},
  };
  for (const RemovalCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    int32_t localCounter = 0;
    // A fresh layer for each case, because every removal changes the field table.
    layer = NewEmptyLayer(localCounter);
    MakeFiveFields(2);
    layer->Param().labelField = tc.labelBefore;
    layer->Param().uiField = tc.uiBefore;
    EXPECT_EQ(RemoveField(*layer, tc.removed), tc.result);
    EXPECT_EQ(layer->Param().labelField, tc.labelAfter);
    EXPECT_EQ(layer->Param().uiField, tc.uiAfter);
    EXPECT_EQ(FieldNames(*layer), tc.namesAfter);
    // Every object's values moved with their fields.
    for (const auto& object : layer->GetObjList()) {
      ASSERT_EQ(object->values.size(), tc.namesAfter.size());
      for (size_t f = 0; f < tc.namesAfter.size(); ++f)
        EXPECT_EQ(object->values[f][0], tc.namesAfter[f][0] - 'A' + 'a');
    }
  }
}

TEST_F(LayerFields, DeletedObjectsComeBackWithTheirValuesInStep) {
  // The deleted object is kept, so it can be restored after the field table has changed under it.
  layer->Param().keepDeleted = 1;
  MakeFiveFields(2);
  layer->DeleteObj(1);
  RemoveField(*layer, 0);
  AddField(*layer, "F", 1, "f", 1, 0);
  ASSERT_EQ(layer->RestoreDelObj(1), 1);
  // Field A's value is gone and the new field F supplies its default "f", so the restored list
  // matches the current fields.
  EXPECT_EQ(layer->GetObjById(1)->values, (std::vector<std::string>{"b1", "c1", "d1", "e1", "f"}));
}

TEST_F(LayerFields, DescriptionsAndTheExchangeForm) {
  AddField(*layer, "NAME", 1, nullptr, 30, 0);
  AddField(*layer, "PRICE", 4, nullptr, 10, 2);
  // The code packs the type into the low bits, the decimals from bit 3 and the width from bit 13:
  // 4 + 16 + 81920. An index past the end gives 0.
  EXPECT_EQ(GetFieldTypeCode(*layer, 1), 4 | 2 << 3 | 10 << 13);
  EXPECT_EQ(GetFieldTypeCode(*layer, 2), 0);
  int32_t type = 0, width = 0, decimals = 0;
  EXPECT_EQ(GetDBTypeInfo(*layer, 1, type, width, decimals), 1);
  EXPECT_EQ((std::vector<int32_t>{type, width, decimals}), (std::vector<int32_t>{4, 10, 2}));
  EXPECT_EQ(GetDBTypeInfo(*layer, 2, type, width, decimals), 0);

  // The array must hold one entry per field, since GetFieldSpecs writes them all.
  TFieldSpec specs[2] = {};
  GetFieldSpecs(*layer, specs);
  EXPECT_STREQ(specs[0].name, "NAME");
  EXPECT_EQ(specs[1].decimals, 2);
  // The names point into the layer itself.
  EXPECT_EQ(specs[0].name, GetFieldNameByIndex(*layer, 0));

  // A spec with a null name makes a field whose name is an empty string.
  const TFieldSpec given[] = {{"ID", 2, 0, 0}, {nullptr, 1, 5, 0}};
  CreateFieldsFromSpecs(*layer, given, 2);
  EXPECT_EQ(FieldNames(*layer), (std::vector<std::string>{"ID", ""}));
  // A null spec array clears all fields, whatever count is passed.
  CreateFieldsFromSpecs(*layer, nullptr, 3);
  EXPECT_EQ(GetFieldCount(*layer), 0);
}

TEST_F(LayerFields, FieldsOfAnOpenedFileAndTheirLabelField) {
  // Two definitions from a table file: an integer ID and a 40-wide string NAME.
  const std::vector<field_DB_struct> dbf = {DbfFieldDef("ID", kDbfInteger, 9, 0),
                                            DbfFieldDef("NAME", kDbfString, 40, 0)};
  AdoptFileFieldDefs(*layer, dbf, nullptr);
  EXPECT_EQ(FieldNames(*layer), (std::vector<std::string>{"ID", "NAME"}));
  // The label field is set to NAME's position.
  EXPECT_EQ(layer->Param().labelField, 1);

  // A requested selection, in its own order, skipping numbers the file lacks.
  const std::vector<int32_t> selection = {1, 7, 0, -2};
  AdoptFileFieldDefs(*layer, dbf, &selection);
  EXPECT_EQ(FieldNames(*layer), (std::vector<std::string>{"NAME", "ID"}));
  EXPECT_EQ(layer->Param().labelField, 0);

  // Only "ID": the label field stays as it was.
  layer->Param().labelField = -1;
  // With no NAME among the definitions, the label field is not touched.
  AdoptFileFieldDefs(*layer, {dbf[0]}, nullptr);
  EXPECT_EQ(layer->Param().labelField, -1);
}

// Each file kind maps to a table type and keeps only some of width and decimals. String keeps the
// width, integer keeps neither, and double keeps both. An unknown kind falls back to a string.
// Names are cut to 11 characters.
TEST(DbfFieldDef, KindsBecomeTableTypes) {
  struct Case {
    int32_t dbfType, width, decimals;
    int32_t type, keptWidth, keptDecimals;
  };
  const Case cases[] = {
      {kDbfString, 12, 3, 1, 12, 0},  {kDbfInteger, 9, 0, 2, 0, 0}, {kDbfDouble, 14, 4, 4, 14, 4},
      {kDbfLogical, 1, 0, 7, 0, 0},   {kDbfDate, 8, 0, 6, 0, 0},      {5 /* invalid */, 3, 0, 1, 3, 0},
  };
  for (const Case& c : cases) {
    const field_DB_struct f = DbfFieldDef("A_LONG_FIELD_NAME", c.dbfType, c.width, c.decimals);
    EXPECT_EQ(f.name, "A_LONG_FIEL");
    EXPECT_EQ((std::vector<int32_t>{f.type, f.width, f.decimals}),
              (std::vector<int32_t>{c.type, c.keptWidth, c.keptDecimals}));
  }
}

// The ',' separator is set for this test's scope, and the offsets are written with 15 significant
// digits in the general format. 1e-5 becomes "1E-5", -2.5 becomes "-2,5", and 1/3 becomes
// "0,333333333333333".
TEST_F(LayerFields, LabelOffsetsGoThroughTheirFieldsInTheGeneralFormat) {
  platform::ScopedDecimalSeparator comma(',');
  TFeatureM* a = AddPoint(*layer, 0, 0);
  TFeatureM* b = AddPoint(*layer, 1, 1);
  // Reading returns 0 while the layer lacks the offset fields.
  EXPECT_EQ(ReadLabelPos(*layer), 0);
  a->EditExtras().labelDx = 1e-5;
  a->EditExtras().labelDy = -2.5;
  b->EditExtras().labelDx = 1.0 / 3.0;
  EXPECT_EQ(WriteLabelPos(*layer), 1);
  EXPECT_EQ(FieldNames(*layer), (std::vector<std::string>{"XLabelPos", "YLabelPos"}));
  // Writing adds the two offset fields with type 5.
  EXPECT_EQ(layer->Content().fields[0].type, 5);
  EXPECT_EQ(a->values, (std::vector<std::string>{"1E-5", "-2,5"}));
  EXPECT_EQ(b->values, (std::vector<std::string>{"0,333333333333333", "0"}));

  SetFieldValue(*layer, *a, 0, "0,75");
  SetFieldValue(*layer, *b, 1, "not a number");
  b->EditExtras().labelDy = 4;
  EXPECT_EQ(ReadLabelPos(*layer), 1);
  EXPECT_EQ(a->Extras().labelDx, 0.75);
  EXPECT_EQ(b->Extras().labelDy, 4);  // kept: the text is no number
}

TEST_F(LayerFields, LabelOffsetsIgnoreTheCLocale) {
  // The C library's numeric locale uses ',' here; the kernel's own separator decides.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) GTEST_SKIP() << "ru_RU.UTF-8 locale missing";
  platform::ScopedDecimalSeparator point('.');
  TFeatureM* a = AddPoint(*layer, 0, 0);
  a->EditExtras().labelDx = 0.5;
  a->EditExtras().labelDy = 1e-5;
  const int written = WriteLabelPos(*layer);
  SetFieldValue(*layer, *a, 0, "2.25");
  const int read = ReadLabelPos(*layer);
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(written, 1);
  EXPECT_EQ(read, 1);
  EXPECT_EQ(a->values[1], "1E-5");
  EXPECT_EQ(a->Extras().labelDx, 2.25);
}

}  // namespace
}  // namespace polvex
