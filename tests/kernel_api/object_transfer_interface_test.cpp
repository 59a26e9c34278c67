// Objects moved and copied between layers, the layer of a user id, a layer
// clipped from another and the map-wide selection, as a host calls them.
#include "polvex.h"
#include "support/byte_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Byte offset of the user-id field index in a layer's 512-byte view-parameter record.
constexpr size_t kUIField = 196;
// Shape bits passed as CreateObj's type argument.
constexpr int32_t kPointMask = 1 << 1, kLineMask = 1 << 5, kRegionMask = 1 << 7;

// Pen and brush kept as plain ints, with the colors cast from pv_colorref, so one == compares
// every style value at once.
struct PenAndBrush {
  std::array<int32_t, 3> pen{};
  std::array<int32_t, 4> brush{};
  bool operator==(const PenAndBrush&) const = default;
};

PenAndBrush StylesOf(PvMapView* view, int32_t index, int32_t id) {
  PenAndBrush s;
  pv_colorref color = 0, fore = 0, back = 0;
  EXPECT_TRUE(GetPenObj(view, index, id, &color, &s.pen[1], &s.pen[2]));
  EXPECT_TRUE(GetBrushObj(view, index, id, &fore, &back, &s.brush[2], &s.brush[3]));
  s.pen[0] = static_cast<int32_t>(color);
  s.brush[0] = static_cast<int32_t>(fore);
  s.brush[1] = static_cast<int32_t>(back);
  return s;
}

// The buffer starts zeroed, so a read that writes nothing returns "".
std::string Value(PvMapView* view, int32_t index, int32_t id, int32_t field) {
  char buffer[64] = {};
  GetValueFieldObject(view, index, id, field, buffer);
  return buffer;
}

class ObjectTransfer : public ::testing::Test {
 protected:
  ObjectTransfer() {
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    const PvFieldSpec names[] = {{"NAME", 1, 20, 0}, {"UID", 2, 0, 0}};
    // Layer b's UID is type 3 with width 10 and 2 decimals instead of type 2, so layers a and c
    // share a field layout and b does not.
    const PvFieldSpec otherUid[] = {{"NAME", 1, 20, 0}, {"UID", 3, 10, 2}};
    EXPECT_EQ(CreateLay(view, "a", 0, 0, 100, 100, 2, 0, 0, names, 2), 0);
    EXPECT_EQ(CreateLay(view, "b", 0, 0, 100, 100, 2, 0, 0, otherUid, 2), 1);
    EXPECT_EQ(CreateLay(view, "c", 0, 0, 100, 100, 2, 0, 0, names, 2), 2);
  }
  ~ObjectTransfer() override { MapFree(view); }

  // The ring is closed by repeating the first corner; both values are set as text, whatever the
  // field's type.
  int32_t AddRegion(int32_t index, double x0, double y0, double x1, double y1, const char* name, const char* uiId) {
    const TPointD ring[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    const int32_t id = CreateObj(view, index, ring, 5, kRegionMask);
    SetValueFieldObject(view, index, id, 0, name);
    SetValueFieldObject(view, index, id, 1, uiId);
    return id;
  }

  PvMapView* view = nullptr;
};

TEST_F(ObjectTransfer, MovedAndCopiedObjectsKeepTheirStylesAndTheirValuesOnlyWhereFieldsMatch) {
  const int32_t source = AddRegion(0, 10, 10, 20, 20, "lake", "7");
  // Each destination already holds object 0, so the transferred object gets id 1 there.
  AddRegion(1, 0, 0, 1, 1, "", "");  // the destinations have an object already
  AddRegion(2, 0, 0, 1, 1, "", "");
  ASSERT_TRUE(SetPenObj(view, 0, source, 0x123456, 2, 3));
  ASSERT_TRUE(SetBrushObj(view, 0, source, 0x00FF00, 0xFFFFFF, 5, 0));
  const PenAndBrush styles = StylesOf(view, 0, source);

  int32_t copied = source;
  // The id is passed by pointer: the source id goes in and the id in the destination comes out.
  ASSERT_EQ(CopyObj(view, 0, &copied, 2, 1), 1);
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(IsExistObj(view, 0, source), 1);
  EXPECT_EQ(Value(view, 2, copied, 0), "lake");
  EXPECT_TRUE(StylesOf(view, 2, copied) == styles);

  int32_t moved = source;
  ASSERT_EQ(MoveObj(view, 0, &moved, 1, 1), 1);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(IsExistObj(view, 0, source), 0);
  EXPECT_EQ(GetAmountAllObjects(view, 0), 0);
  EXPECT_EQ(Value(view, 1, moved, 0), "") << "one field's type differs: the values stay behind";
  EXPECT_TRUE(StylesOf(view, 1, moved) == styles);
  double box[4] = {};
  ASSERT_TRUE(GetRectObj(view, 1, moved, &box[0], &box[1], &box[2], &box[3]));
  EXPECT_EQ((std::array<double, 4>{box[0], box[1], box[2], box[3]}), (std::array<double, 4>{10, 10, 20, 20}));

  // An unknown id fails with 0 and leaves the in-out id as it was given.
  int32_t unknown = 42;
  EXPECT_EQ(MoveObj(view, 0, &unknown, 1, 1), 0);
  EXPECT_EQ(unknown, 42);
}

TEST_F(ObjectTransfer, TheLayerOfAUserIdIsTheLowestHoldingIt) {
  for (const int32_t index : {0, 1, 2}) {
    std::array<uint8_t, 512> record;
    GetViewParam(view, index, record.data());
    // Field 1, UID, becomes the user-id field of all three layers.
    pv::test::SetValueAt(record.data(), kUIField, int32_t{1});
    SetViewParam(view, index, record.data());
  }
  AddRegion(0, 0, 0, 1, 1, "5", "");  // the user id in the name field does not count
  AddRegion(1, 0, 0, 1, 1, "", "5");
  AddRegion(2, 0, 0, 1, 1, "", "5");
  AddRegion(2, 0, 0, 1, 1, "", "6");
  // Layer b's user-id field is a number with decimals, layer c's an integer.
  EXPECT_EQ(GetLayByObj(view, 5), 1);
  // 6 is held only by layer c, and 8 by no layer at all, which gives -1.
  EXPECT_EQ(GetLayByObj(view, 6), 2);
  EXPECT_EQ(GetLayByObj(view, 8), -1);
}

TEST_F(ObjectTransfer, TheClippedLayerCopiesWhatLiesInsideAndCutsCrossingAreas) {
  AddRegion(0, 10, 10, 20, 20, "inside", "1");
  AddRegion(0, 40, 10, 80, 20, "crossing", "2");
  AddRegion(0, 90, 90, 95, 95, "apart", "3");
  const TPointD line[] = {{10, 30}, {70, 30}};
  ASSERT_GE(CreateObj(view, 0, line, 2, kLineMask), 0);
  const TPointD point = {30, 15};
  ASSERT_GE(CreateObj(view, 0, &point, 1, kPointMask), 0);

  // CreateClipLay returns a layer id, not an index; the clone is appended after a, b and c at
  // index 3 and named after layer a.
  const int32_t id = CreateClipLay(view, 0, 0, 0, 50, 50);
  ASSERT_GE(id, 0);
  const int32_t index = GetLayIndexById(view, id);
  EXPECT_EQ(index, 3);
  EXPECT_STREQ(GetLayName(view, index), "aClone.tab");
  ASSERT_EQ(GetAmountAllObjects(view, index), 3);
  std::vector<int32_t> ids(3);
  ASSERT_TRUE(GetAllObjects(view, index, ids.data()));
  std::vector<std::string> names;
  for (const int32_t object : ids) names.push_back(Value(view, index, object, 0));
  // The region at 90..95 lies outside and the line crossing x = 50 is not kept; the third object
  // is the point, which has no name.
  EXPECT_EQ(names, (std::vector<std::string>{"inside", "crossing", ""}));
  double box[4] = {};
  ASSERT_TRUE(GetRectObj(view, index, ids[1], &box[0], &box[1], &box[2], &box[3]));
  // The crossing region, 40..80 across, is cut at the clip edge x = 50.
  EXPECT_EQ((std::array<double, 4>{box[0], box[1], box[2], box[3]}), (std::array<double, 4>{40, 10, 50, 20}));
  EXPECT_EQ(GetTypeObj(view, index, ids[2]), GetTypeObj(view, 0, 4));
}

TEST_F(ObjectTransfer, TheCurrentLayerOptionConfinesSelecting) {
  const int32_t a = AddRegion(0, 10, 10, 20, 20, "", "");
  TMapViewParam options;
  GetMapViewParam(view, &options);
  // With flag 4, selecting is confined to the current layer: while layer 1 is current, an object
  // of layer 0 cannot be selected and the id buffer keeps its 7.
  options.SelectFlags = 4;
  SetMapViewParam(view, &options);
  SetCurrentLay(view, 1);
  EXPECT_EQ(SetSelectObj(view, 0, a, 1), 0);
  EXPECT_EQ(IsSelectObj(view, 0, a), 0);
  int32_t ids[1] = {7};
  EXPECT_EQ(GetSelectObjects(view, 0, ids), 0);
  EXPECT_EQ(ids[0], 7);

  SetCurrentLay(view, 0);
  ASSERT_EQ(SetSelectObj(view, 0, a, 1), 1);
  ASSERT_EQ(GetSelectObjects(view, 0, ids), 1);
  EXPECT_EQ(ids[0], a);
  SetCurrentLay(view, 1);
  EXPECT_EQ(ClearSelection(view), 0) << "only the current layer's selection is cleared";
  EXPECT_EQ(IsSelectObj(view, 0, a), 1);
  // Flag 2 in place of 4 lifts the confinement, and ClearSelection then reaches layer 0.
  options.SelectFlags = 2;
  SetMapViewParam(view, &options);
  EXPECT_EQ(ClearSelection(view), 1);
  EXPECT_EQ(IsSelectObj(view, 0, a), 0);
}

}  // namespace
