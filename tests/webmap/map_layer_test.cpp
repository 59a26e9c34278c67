// The program's handle on a kernel layer: creation with the standard fields,
// every call reaching the layer by its id, numbered parameters, field values
// and the report of a layer the kernel refuses.
#include "webmap/layer/map_layer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "support/byte_fields.h"
#include "support/message_log.h"

namespace {

using pv::TMapLayer;
using pv::test::ValueAt;

// The object mask passed to CreateObj for the one-point objects these tests make.
constexpr int32_t kPointMask = 1 << 1;

// Reads a layer's view-parameter record by its current index into 512 zeroed bytes, so whole
// records can be compared byte for byte.
std::array<std::byte, 512> ParamsOf(PvMapView* view, int32_t index) {
  std::array<std::byte, 512> record{};
  GetViewParam(view, index, record.data());
  return record;
}

class MapLayer : public ::testing::Test {
 protected:
  // Each test gets a fresh view of its own.
  void SetUp() override { view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1})); }
  // The wrapper is dropped first because its destructor deletes its layer from the view, which
  // must still exist then.
  void TearDown() override {
    layer.reset();
    MapFree(view);
  }

  // A layer made by another part of the program before ours.
  int32_t InsertOtherLayerFirst() {
    // Creates a second layer and moves it to index 0, so a wrapper made earlier now sits at index
    // 1 without being told.
    const int32_t other = CreateLay(view, "other", 0, 0, 1, 1, 2, 0, 0, nullptr, 0);
    MoveLayerBeforeExt(view, GetLayIndexById(view, other), 0);
    return other;
  }

  int32_t AddPoint() {
    const TPointD point{10, 20};
    // The object goes on whatever index the wrapper reports at that moment.
    return CreateObj(view, layer->Index(), &point, 1, kPointMask);
  }

  PvMapView* view = nullptr;
  std::unique_ptr<TMapLayer> layer;
};

TEST_F(MapLayer, AnEmptyLayerGetsTheStandardFieldsAndIsVisible) {
  // The true flag asks for the standard fields, and the layer's name starts with the given WMS
  // text.
  layer = std::make_unique<TMapLayer>(view, true, "", "WMS");
  ASSERT_GE(layer->LayerId(), 0);
  const int32_t index = layer->Index();
  EXPECT_EQ(std::string(GetLayName(view, index)).rfind("WMS", 0), 0u);
  // There are exactly two fields: object_ID of type 2, and object_Title of type 1 and width 256.
  ASSERT_EQ(Get_DB_Field_CountExt(view, index), 2);
  int32_t type = 0, width = 0, decimals = 0;
  EXPECT_STREQ(GetFieldNameByIndex(view, index, 0), "object_ID");
  ASSERT_TRUE(GetDBTypeInfo(view, index, 0, &type, &width, &decimals));
  EXPECT_EQ(type, 2);
  EXPECT_STREQ(GetFieldNameByIndex(view, index, 1), "object_Title");
  ASSERT_TRUE(GetDBTypeInfo(view, index, 1, &type, &width, &decimals));
  EXPECT_EQ(type, 1);
  EXPECT_EQ(width, 256);
  // The int32 at offset 0 of the record follows the layer's visibility, and it is on after
  // creation.
  EXPECT_NE(ValueAt<int32_t>(ParamsOf(view, index).data(), 0), 0);

  // The user id of an object is its object_ID.
  const int32_t object = AddPoint();
  ASSERT_GE(object, 0);
  // GetObjectUI reads the object's object_ID field back as a number.
  EXPECT_TRUE(layer->SetFieldValue(0, object, "42"));
  EXPECT_EQ(layer->GetObjectUI(object), 42);

  // With false, no fields are added.
  auto bare = std::make_unique<TMapLayer>(view, false, "", "dist");
  EXPECT_EQ(Get_DB_Field_CountExt(view, bare->Index()), 0);
}

TEST_F(MapLayer, EveryCallFindsTheLayerAfterOthersMoveIt) {
  layer = std::make_unique<TMapLayer>(view, true, "", "WMS");
  const int32_t object = AddPoint();
  const int32_t other = InsertOtherLayerFirst();
  // Index reports 1 after the move because the wrapper finds its layer by id on each call.
  ASSERT_EQ(layer->Index(), 1);

  EXPECT_TRUE(layer->SetFieldValue(1, object, "Загрузка"));
  EXPECT_EQ(layer->GetFieldValue(1, object), "Загрузка");
  layer->SetParam(3, 1);  // labels on
  // Number 3 is the int32 at offset 20. Only the record of the wrapper's layer at index 1 changes,
  // not the other layer's at 0.
  EXPECT_EQ(ValueAt<int32_t>(ParamsOf(view, 1).data(), 20), 1);
  EXPECT_EQ(ValueAt<int32_t>(ParamsOf(view, 0).data(), 20), 0);
  layer->SetAsEditLayer();
  // The edit layer is reported by index, which is now 1.
  EXPECT_EQ(GetEditLay(view), 1);

  // Destroying the wrapper deletes only its own layer, leaving the other as the view's only layer.
  layer.reset();
  ASSERT_EQ(GetAmountLays(view), 1);
  EXPECT_EQ(GetLayId(view, 0), other);
}

TEST_F(MapLayer, SetParamChangesOneFieldAndKeepsTheRestAsTheKernelHoldsIt) {
  layer = std::make_unique<TMapLayer>(view, true, "", "WMS");
  const int32_t index = layer->Index();
  // Changed behind the wrapper's back after it last read the record.
  SetVisibleLay(view, index, 1);
  std::array<std::byte, 512> changed = ParamsOf(view, index);
  const int32_t labelSize = 17;
  std::memcpy(changed.data() + 56, &labelSize, sizeof labelSize);
  SetViewParam(view, index, changed.data());

  // SetParam has to start from the kernel's current record: only offset 0 may change, and the
  // value at 56 must survive.
  layer->SetParam(1, false);
  std::array<std::byte, 512> after = ParamsOf(view, index);
  EXPECT_EQ(ValueAt<int32_t>(after.data(), 0), 0);
  EXPECT_EQ(ValueAt<int32_t>(after.data(), 56), labelSize);
  // Bytes 4 to 511 still match the record as changed, so nothing but offset 0 was written.
  EXPECT_EQ(std::memcmp(after.data() + 4, changed.data() + 4, 508), 0);
}

TEST_F(MapLayer, NumbersReachTheirFields) {
  layer = std::make_unique<TMapLayer>(view, true, "", "WMS");
  const int32_t index = layer->Index();
  struct Case {
    int number;
    double value;
    size_t offset;
    bool isDouble;
  };
  // Numbers 17, 30 and 106 hold doubles. The rest are int32 fields, rounded to nearest, so 2.5 for
  // number 2 is stored as 2 under the default ties-to-even rounding. Numbers 104 and 25 share
  // offset 100.
  const Case cases[] = {
      {17, 2500.5, 72, true},    {30, 1e6, 160, true},  {106, 1.75, 184, true},  {26, 0x00FF8040, 104, false},
      {19, 0x00123456, 60, false}, {104, 1, 100, false}, {25, 0, 100, false},     {7, 1, 144, false},
      {102, 1, 168, false},      {121, 3, 192, false},  {2, 2.5, 16, false},
  };
  for (const Case& c : cases) {
    layer->SetParam(c.number, c.value);
    const auto record = ParamsOf(view, index);
    if (c.isDouble)
      EXPECT_EQ(ValueAt<double>(record.data(), c.offset), c.value) << c.number;
    else
      EXPECT_EQ(ValueAt<int32_t>(record.data(), c.offset), static_cast<int32_t>(std::nearbyint(c.value))) << c.number;
  }
  // A number without a field changes nothing.
  const auto before = ParamsOf(view, index);
  // The records are compared as whole 512-byte arrays, so any stray write would show.
  layer->SetParam(5, 99);
  layer->SetParam(113, 99);
  EXPECT_EQ(ParamsOf(view, index), before);

  // Font names go through string overloads: 16 sets the label font and 45 the uniform font.
  layer->SetParam(16, "Arial");
  layer->SetParam(45, "Courier New");
  EXPECT_STREQ(GetLabelFontName(view, index), "Arial");
  EXPECT_STREQ(GetFontNameUniform(view, index), "Courier New");
}

TEST_F(MapLayer, EveryNumberChangesItsOwnFieldOfItsOwnLayerOnly) {
  layer = std::make_unique<TMapLayer>(view, true, "", "WMS");
  const int32_t other = InsertOtherLayerFirst();
  ASSERT_EQ(layer->Index(), 1);
  // Snapshot of the other layer at index 0, compared at the end to show no call touched it.
  const auto otherParams = ParamsOf(view, 0);
  struct Case {
    int number;
    size_t offset;
    bool isDouble;
    double value;
  };
  // Values the kernel keeps as given: a known style mode, an existing label
  // field, "no user-id field"; otherwise numbers no field holds at the start.
  const Case cases[] = {
      {1, 0, false, 0},        {2, 16, false, 1002},    {3, 20, false, 1003},    {4, 4, false, 2},
      {7, 144, false, 1007},   {8, 24, false, 1008},    {9, 28, false, 1009},    {10, 32, false, 1010},
      {11, 64, false, 1011},   {12, 36, false, 1012},   {13, 40, false, 1},      {14, 44, false, 1014},
      {15, 48, false, 1015},   {17, 72, true, 1017.5},  {18, 80, true, 1018.5},  {19, 60, false, 1019},
      {20, 56, false, 1020},   {21, 52, false, 1021},   {22, 88, false, 1022},   {23, 96, false, 1023},
      {24, 92, false, 1024},   {25, 100, false, 1025},  {26, 104, false, 1026},  {27, 108, false, 1027},
      {28, 112, false, 1028},  {29, 152, true, 1029.5}, {30, 160, true, 1030.5}, {31, 12, false, 1031},
      {32, 220, false, 1032},  {41, 116, false, 1041},  {42, 120, false, 1042},  {43, 124, false, 1043},
      {44, 128, false, 1044},  {101, 176, false, 1101}, {102, 168, false, 1102}, {103, 172, false, 1103},
      {104, 100, false, 1104}, {105, 204, false, 1105}, {106, 184, true, 1106.5}, {107, 196, false, -1},
      {108, 208, false, 1108}, {109, 212, false, 1109}, {110, 136, false, 1110}, {111, 140, false, 1111},
      {112, 8, false, 1112},   {121, 192, false, 1121},
  };
  // Guards the table's size so no number drops out of it unnoticed.
  ASSERT_EQ(std::size(cases), 46u);
  for (const Case& c : cases) {
    // Each number is checked against the record just before its call, so changes from earlier
    // cases are not mistaken for later ones.
    const auto before = ParamsOf(view, 1);
    layer->SetParam(c.number, c.value);
    const auto after = ParamsOf(view, 1);
    const size_t size = c.isDouble ? sizeof(double) : sizeof(int32_t);
    if (c.isDouble)
      EXPECT_EQ(ValueAt<double>(after.data(), c.offset), c.value) << c.number;
    else
      EXPECT_EQ(ValueAt<int32_t>(after.data(), c.offset), static_cast<int32_t>(c.value)) << c.number;
    // This memcmp shows a write happened. The two checks around it show the write stayed inside
    // the field's 4 or 8 bytes.
    EXPECT_NE(std::memcmp(after.data() + c.offset, before.data() + c.offset, size), 0) << c.number << " unchanged";
    EXPECT_EQ(std::memcmp(after.data(), before.data(), c.offset), 0) << c.number;
    EXPECT_EQ(std::memcmp(after.data() + c.offset + size, before.data() + c.offset + size, 512 - c.offset - size), 0)
        << c.number;
  }
  // The other layer's record and id are the same after all 46 calls.
  EXPECT_EQ(ParamsOf(view, 0), otherParams);
  EXPECT_EQ(GetLayId(view, 0), other);
}

TEST_F(MapLayer, UserIdsFindTheLayerAfterAnotherIsInsertedBeforeIt) {
  layer = std::make_unique<TMapLayer>(view, true, "", "WMS");
  const int32_t a = AddPoint(), b = AddPoint(), c = AddPoint();
  ASSERT_TRUE(layer->SetFieldValue(0, a, "7"));
  ASSERT_TRUE(layer->SetFieldValue(0, b, "8"));
  ASSERT_TRUE(layer->SetFieldValue(0, c, "7"));
  // The other layer holds an object of the same user id.
  TMapLayer other(view, true, "", "Route");
  const TPointD point{1, 2};
  const int32_t foreign = CreateObj(view, other.Index(), &point, 1, kPointMask);
  ASSERT_TRUE(other.SetFieldValue(0, foreign, "7"));
  MoveLayerBeforeExt(view, other.Index(), 0);
  ASSERT_EQ(layer->Index(), 1);
  ASSERT_EQ(other.Index(), 0);

  EXPECT_EQ(layer->GetObjectUI(a), 7);
  EXPECT_EQ(layer->GetObjectUI(b), 8);
  // Hiding by user id 7 hides a and c on this layer only, while b and the foreign object stay
  // visible.
  layer->SetVisibleByUI(7, false);
  EXPECT_EQ(IsVisibleObj(view, 1, a), 0);
  EXPECT_EQ(IsVisibleObj(view, 1, b), 1);
  EXPECT_EQ(IsVisibleObj(view, 1, c), 0);
  EXPECT_EQ(IsVisibleObj(view, 0, foreign), 1);
  layer->SetVisibleByUI(7, true);
  EXPECT_EQ(IsVisibleObj(view, 1, a), 1);

  // Deleting by user id 7 leaves b here and the foreign object in the other layer.
  layer->DeleteObjectsByUI(7);
  EXPECT_EQ(GetAmountAllObjects(view, 1), 1);
  EXPECT_EQ(IsExistObj(view, 1, b), 1);
  EXPECT_EQ(GetAmountAllObjects(view, 0), 1);
  EXPECT_EQ(IsExistObj(view, 0, foreign), 1);
}

TEST_F(MapLayer, FieldValuesAreCutAt255CharactersAndEmptyOnFailure) {
  layer = std::make_unique<TMapLayer>(view, true, "", "WMS");
  const int32_t object = AddPoint();
  const std::string longText(300, 'a');
  // A value longer than 255 characters is cut to 255 when written, and the write still reports
  // success.
  ASSERT_TRUE(layer->SetFieldValue(1, object, longText));
  EXPECT_EQ(layer->GetFieldValue(1, object), std::string(255, 'a'));
  // A missing object, or a field index past the two fields, reads as an empty string. Writing to
  // field 7 returns false.
  EXPECT_EQ(layer->GetFieldValue(1, object + 100), "");
  EXPECT_EQ(layer->GetFieldValue(7, object), "");
  EXPECT_FALSE(layer->SetFieldValue(7, object, "x"));
}

TEST_F(MapLayer, ObjectsGoAndHideByUserIdOrAll) {
  layer = std::make_unique<TMapLayer>(view, true, "", "WMS");
  const int32_t a = AddPoint(), b = AddPoint(), c = AddPoint();
  ASSERT_TRUE(layer->SetFieldValue(0, a, "7"));
  ASSERT_TRUE(layer->SetFieldValue(0, b, "8"));
  ASSERT_TRUE(layer->SetFieldValue(0, c, "7"));

  layer->SetVisibleByUI(7, false);
  EXPECT_EQ(IsVisibleObj(view, layer->Index(), a), 0);
  EXPECT_EQ(IsVisibleObj(view, layer->Index(), b), 1);
  EXPECT_EQ(IsVisibleObj(view, layer->Index(), c), 0);
  // SetAllVisible shows or hides every object, whatever its user id.
  layer->SetAllVisible(true);
  EXPECT_EQ(IsVisibleObj(view, layer->Index(), a), 1);
  layer->SetAllVisible(false);
  EXPECT_EQ(IsVisibleObj(view, layer->Index(), b), 0);

  layer->DeleteObjectsByUI(7);
  EXPECT_EQ(GetAmountAllObjects(view, layer->Index()), 1);
  EXPECT_EQ(IsExistObj(view, layer->Index(), b), 1);
  // DeleteAllObjects removes objects whatever their user id.
  layer->DeleteAllObjects();
  EXPECT_EQ(GetAmountAllObjects(view, layer->Index()), 0);
  layer->DeleteAllObjects();  // nothing left: nothing happens
}

TEST_F(MapLayer, ARefusedLayerIsReportedAndLeftAlone) {
  pv_test::MessageLog log;
  // The kernel refuses a layer from a path that does not exist, leaving the wrapper with a
  // negative id and index -1.
  layer = std::make_unique<TMapLayer>(view, false, "/no/such/folder/layer.tab", "missing");
  EXPECT_LT(layer->LayerId(), 0);
  EXPECT_EQ(layer->Index(), -1);
  bool reported = false;
  // The report is looked for in the captured messages, where its line breaks appear as the
  // characters \r\n.
  for (const std::string& line : log.NewLines())
    reported |= line.find("Слой не был корректно создан.\\r\\nДальнейшая работа программы может быть "
                          "нестабильной.") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_EQ(layer->GetFieldValue(0, 0), "");
  // Calls on a refused layer have no effect, and destroying it deletes no existing layer.
  layer->SetParam(1, 1);
  const int32_t other = CreateLay(view, "other", 0, 0, 1, 1, 2, 0, 0, nullptr, 0);
  layer.reset();
  ASSERT_EQ(GetAmountLays(view), 1);
  EXPECT_EQ(GetLayId(view, 0), other);
}

TEST_F(MapLayer, AnExistingLayerIsWrappedAndDeletedWithItsHandle) {
  const int32_t id = CreateLay(view, "rayons", 0, 0, 1, 1, 2, 0, 0, nullptr, 0);
  SetVisibleLay(view, 0, 0);
  // ExistingTag wraps a layer that is already there, by its id, without adding fields or changing
  // its parameters. The hidden flag at offset 0 stays 0.
  layer = std::make_unique<TMapLayer>(TMapLayer::ExistingTag{}, view, id, "rayons");
  const int32_t other = InsertOtherLayerFirst();
  EXPECT_EQ(layer->Index(), 1);
  EXPECT_EQ(ValueAt<int32_t>(ParamsOf(view, 1).data(), 0), 0);  // nothing was changed
  // The wrapper owns a wrapped layer too: destroying it deletes rayons and leaves only the other
  // layer.
  layer.reset();
  ASSERT_EQ(GetAmountLays(view), 1);
  EXPECT_EQ(GetLayId(view, 0), other);
}

}  // namespace
