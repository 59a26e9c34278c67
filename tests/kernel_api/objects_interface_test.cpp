// Object geometry, extent, field, value and user-id functions as a host calls
// them: an index outside the layer list gives each function's failure value
// and changes nothing; fields made through the interface read back through it.
#include "polvex.h"
#include "support/byte_fields.h"
#include "support/index_calls.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a host can observe of the layers these functions touch.
struct Snapshot {
  // Field names per layer, read until the name getter gives null.
  std::vector<std::vector<std::string>> fieldNames;
  std::vector<std::array<double, 4>> extents;
  std::vector<int32_t> objectCounts;
  bool operator==(const Snapshot&) const = default;
};

// Reads every layer the view has at that moment; a layer added or removed by a refused call
// changes the vector sizes and fails the comparison.
Snapshot Observe(PvMapView* v) {
  Snapshot s;
  for (int32_t i = 0; i < GetAmountLays(v); ++i) {
    std::vector<std::string> names;
    for (int32_t f = 0; const char* name = GetFieldNameByIndex(v, i, f); ++f) names.emplace_back(name);
    s.fieldNames.push_back(names);
    std::array<double, 4> e{};
    GetLayExtent(v, i, &e[0], &e[1], &e[2], &e[3]);
    s.extents.push_back(e);
    s.objectCounts.push_back(GetAmountAllObjects(v, i));
  }
  return s;
}

using pv::test::IndexCall;
using pv::test::kNoResult;

// A double result as a comparable integer: 0.0 -> 0, 1e308 -> 1.
int64_t Code(double d) { return d == 0.0 ? 0 : d == 1e308 ? 1 : 2; }

// Object 0 moved or copied between two layer indices; 100 when an id was written anyway.
int64_t Transfer(pv_bool (*transfer)(PvMapView*, int32_t, int32_t*, int32_t, pv_bool), PvMapView* v, int32_t from,
                 int32_t to) {
  // The id starts at 0 and is passed in and out; any write turns the result into 100, so a refused
  // call must both return its failure value and leave the id.
  int32_t id = 0;
  const int64_t r = transfer(v, from, &id, to, 1);
  return id == 0 ? r : 100;
}

// Four points whose last repeats the first, used as a ring by the vertex setters, polygon
// selection and line division.
const TPointD kSquare[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};

// Two layers with the same two fields, NAME as text and UID as type 2, at indices 0 and 1.
PvMapView* ViewWithTwoLayers() {
  PvMapView* view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
  const PvFieldSpec fields[] = {{"NAME", 1, 20, 0}, {"UID", 2, 0, 0}};
  EXPECT_EQ(CreateLay(view, "a", 0, 0, 100, 50, 2, 0, 0, fields, 2), 0);
  EXPECT_EQ(CreateLay(view, "b", 10, 10, 20, 20, 2, 0, 0, fields, 2), 1);
  return view;
}

TEST(ObjectsInterface, EveryIndexTakingFunctionRefusesMinusOneAndTheCount) {
  // Expected values: 0 for counts and flags, -1 for calls returning an id or index, and 1 for the
  // distance calls, whose failure value 1e308 Code maps to 1.
  const std::vector<IndexCall> calls = {
      {"GetAmountAllObjects", [](PvMapView* v, int32_t i) { return GetAmountAllObjects(v, i); }, 0},
      {"GetAllObjects", [](PvMapView* v, int32_t i) {
         // Each lambda with outputs starts its buffers at 7, or at '#' for text, and returns 100
         // if the refused call overwrote them.
         int32_t ids[2] = {7, 7};
         const int64_t r = GetAllObjects(v, i, ids);
         return ids[0] == 7 ? r : 100;
       }, 0},
      {"IsExistObj", [](PvMapView* v, int32_t i) { return IsExistObj(v, i, 0); }, 0},
      {"DeleteObj", [](PvMapView* v, int32_t i) { DeleteObj(v, i, 0); return kNoResult; }, kNoResult},
      {"DeleteSelObjs", [](PvMapView* v, int32_t i) { DeleteSelObjs(v, i); return kNoResult; }, kNoResult},
      {"ClearDelObjs", [](PvMapView* v, int32_t i) { ClearDelObjs(v, i); return kNoResult; }, kNoResult},
      {"PopDelObj", [](PvMapView* v, int32_t i) { PopDelObj(v, i); return kNoResult; }, kNoResult},
      {"GetCountDelObj", [](PvMapView* v, int32_t i) { return GetCountDelObj(v, i); }, 0},
      {"RestoreDelObj", [](PvMapView* v, int32_t i) { return RestoreDelObj(v, i, 1); }, -1},
      {"IsVisibleObj", [](PvMapView* v, int32_t i) { return IsVisibleObj(v, i, 0); }, 0},
      {"SetVisibleObj", [](PvMapView* v, int32_t i) { return SetVisibleObj(v, i, 0, 0); }, 0},
      {"GetTypeObj", [](PvMapView* v, int32_t i) { return GetTypeObj(v, i, 0); }, -1},
      {"GetNumPartsObj", [](PvMapView* v, int32_t i) { return GetNumPartsObj(v, i, 0); }, -1},
      {"GetNumVertexObj", [](PvMapView* v, int32_t i) { return GetNumVertexObj(v, i, 0, 0); }, -1},
      {"GetVertexObj", [](PvMapView* v, int32_t i) {
         TPointD p[4] = {{7, 7}};
         const int64_t r = GetVertexObj(v, i, 0, 0, p);
         return p[0].x == 7 ? r : 100;
       }, 0},
      {"GetVertexObjAdv", [](PvMapView* v, int32_t i) {
         TPointD p[4] = {{7, 7}};
         int32_t hole = 7;
         const int64_t r = GetVertexObjAdv(v, i, 0, 0, p, &hole);
         return p[0].x == 7 && hole == 7 ? r : 100;
       }, 0},
      {"SetVertexObj", [](PvMapView* v, int32_t i) { return SetVertexObj(v, i, 0, 0, kSquare, 4); }, 0},
      {"SetVertexObjAdv", [](PvMapView* v, int32_t i) { return SetVertexObjAdv(v, i, 0, 0, kSquare, 4, 1); }, 0},
      {"SetVertex3DObj", [](PvMapView* v, int32_t i) {
         const double xyz[] = {0, 0, 0, 1, 1, 1};
         return SetVertex3DObj(v, i, 0, 0, xyz, 2);
       }, -1},
      {"GetRectObj", [](PvMapView* v, int32_t i) {
         double e[4] = {7, 7, 7, 7};
         const int64_t r = GetRectObj(v, i, 0, &e[0], &e[1], &e[2], &e[3]);
         return e[0] == 7 ? r : 100;
       }, 0},
      {"GetSquareObj", [](PvMapView* v, int32_t i) { return Code(GetSquareObj(v, i, 0)); }, 0},
      {"GetLengthObj", [](PvMapView* v, int32_t i) { return Code(GetLengthObj(v, i, 0)); }, 0},
      {"GetLengthPartObj", [](PvMapView* v, int32_t i) { return Code(GetLengthPartObj(v, i, 0, 0)); }, 0},
      {"GetConturDirection", [](PvMapView* v, int32_t i) { return Code(GetConturDirection(v, i, 0, 0)); }, 0},
      {"GetDistanceToObj", [](PvMapView* v, int32_t i) { return Code(GetDistanceToObj(v, i, 0, 1, 1)); }, 1},
      {"GetDistanceToObjAdv", [](PvMapView* v, int32_t i) {
         double x = 7, y = 7;
         const int64_t r = Code(GetDistanceToObjAdv(v, i, 0, 1, 1, &x, &y));
         return x == 7 && y == 7 ? r : 100;
       }, 1},
      {"TouchBoundObj", [](PvMapView* v, int32_t i) { return TouchBoundObj(v, i, 0, 1, 1.0); }, 0},
      {"TestSimplicityObjs", [](PvMapView* v, int32_t i) { return TestSimplicityObjs(v, i); }, 0},
      {"ReCalcLayExtent", [](PvMapView* v, int32_t i) { return ReCalcLayExtent(v, i); }, 0},
      {"SetLayExtent", [](PvMapView* v, int32_t i) { return SetLayExtent(v, i, 1, 2, 3, 4); }, 0},
      {"SetLayExtentAdv", [](PvMapView* v, int32_t i) { return SetLayExtentAdv(v, i, 1, 2, 3, 4, 0); }, 0},
      {"AddField", [](PvMapView* v, int32_t i) { return AddField(v, i, "NEW", 1, 5, 0); }, -1},
      {"RemoveField", [](PvMapView* v, int32_t i) { return RemoveField(v, i, 0); }, 0},
      {"GetFieldIndexByName", [](PvMapView* v, int32_t i) { return GetFieldIndexByName(v, i, "NAME"); }, -1},
      {"GetFieldNameByIndex", [](PvMapView* v, int32_t i) { return GetFieldNameByIndex(v, i, 0) ? 1 : 0; }, 0},
      {"GetValueFieldObject", [](PvMapView* v, int32_t i) {
         char b[8] = "#######";
         const int64_t r = GetValueFieldObject(v, i, 0, 0, b);
         return b[0] == '#' ? r : 100;
       }, 0},
      {"GetValueFieldObjectRestrict", [](PvMapView* v, int32_t i) {
         char b[8] = "#######";
         const int64_t r = GetValueFieldObjectRestrict(v, i, 0, 0, 8, b);
         return b[0] == '#' ? r : 100;
       }, 0},
      {"GetValueFieldObjectByName", [](PvMapView* v, int32_t i) {
         char b[8] = "#######";
         const int64_t r = GetValueFieldObjectByName(v, i, 0, "NAME", b);
         return b[0] == '#' ? r : 100;
       }, 0},
      {"GetValueFieldObjectByNameRestrict", [](PvMapView* v, int32_t i) {
         char b[8] = "#######";
         const int64_t r = GetValueFieldObjectByNameRestrict(v, i, 0, "NAME", 8, b);
         return b[0] == '#' ? r : 100;
       }, 0},
      {"SetValueFieldObject", [](PvMapView* v, int32_t i) { return SetValueFieldObject(v, i, 0, 0, "x"); }, 0},
      {"SetValueFieldObjectByName", [](PvMapView* v, int32_t i) { return SetValueFieldObjectByName(v, i, 0, "NAME", "x"); }, 0},
      {"ReadLabelPos", [](PvMapView* v, int32_t i) { return ReadLabelPos(v, i); }, 0},
      {"WriteLabelPos", [](PvMapView* v, int32_t i) { return WriteLabelPos(v, i); }, 0},
      {"GetIdObjByUI", [](PvMapView* v, int32_t i) { return GetIdObjByUI(v, i, 5); }, -1},
      {"GetUIObjById", [](PvMapView* v, int32_t i) { return GetUIObjById(v, i, 0); }, -1},
      {"GetCountObjsByUI", [](PvMapView* v, int32_t i) { return GetCountObjsByUI(v, i, 5); }, 0},
      {"GetObjsByUI", [](PvMapView* v, int32_t i) {
         int32_t ids[2] = {7, 7};
         GetObjsByUI(v, i, 5, ids);
         return ids[0] == 7 ? kNoResult : 100;
       }, kNoResult},
      {"GetUISelectObjects", [](PvMapView* v, int32_t i) {
         int32_t ids[2] = {7, 7};
         const int64_t r = GetUISelectObjects(v, i, ids);
         return ids[0] == 7 ? r : 100;
       }, 0},
      {"GetUIAllObjects", [](PvMapView* v, int32_t i) {
         int32_t ids[2] = {7, 7};
         const int64_t r = GetUIAllObjects(v, i, ids);
         return ids[0] == 7 ? r : 100;
       }, 0},
      // selection and hit tests
      {"ClearLaySelection", [](PvMapView* v, int32_t i) { return ClearLaySelection(v, i); }, 0},
      {"IsSelectObj", [](PvMapView* v, int32_t i) { return IsSelectObj(v, i, 0); }, 0},
      {"SetSelectObj", [](PvMapView* v, int32_t i) { return SetSelectObj(v, i, 0, 1); }, 0},
      {"SetSelectUIObj", [](PvMapView* v, int32_t i) { return SetSelectUIObj(v, i, 5, 1); }, 0},
      {"SelVisualObj", [](PvMapView* v, int32_t i) { SelVisualObj(v, i, 0, 1); return kNoResult; }, kNoResult},
      {"GetSizeSelectObjects", [](PvMapView* v, int32_t i) { return GetSizeSelectObjects(v, i); }, 0},
      {"GetSelectObjects", [](PvMapView* v, int32_t i) {
         int32_t ids[2] = {7, 7};
         const int64_t r = GetSelectObjects(v, i, ids);
         return ids[0] == 7 ? r : 100;
       }, 0},
      {"SelFeaByRect", [](PvMapView* v, int32_t i) { return SelFeaByRect(v, i, 0, 0, 0, 9, 9); }, 0},
      {"SelObjByRectStrict", [](PvMapView* v, int32_t i) { return SelObjByRectStrict(v, i, 0, 0, 0, 9, 9); }, 0},
      {"SelObjByPolygon", [](PvMapView* v, int32_t i) { return SelObjByPolygon(v, i, kSquare, 4, 0); }, 0},
      {"FindObjByPt", [](PvMapView* v, int32_t i) { return FindObjByPt(v, i, 0.5, 0.5); }, -1},
      {"PtInObj", [](PvMapView* v, int32_t i) { return PtInObj(v, i, 0, 0.5, 0.5); }, 0},
      {"TestPointOnNearLine", [](PvMapView* v, int32_t i) { return TestPointOnNearLine(v, i, 0, 3, 0, 0); }, 0},
      // anchors, objects between layers and clipped layers
      {"GetObjCenter", [](PvMapView* v, int32_t i) {
         double x = 7, y = 7;
         const int64_t r = GetObjCenter(v, i, 0, &x, &y);
         return x == 7 && y == 7 ? r : 100;
       }, 0},
      {"GetObjCenters", [](PvMapView* v, int32_t i) {
         TPointD p[2] = {{7, 7}, {7, 7}};
         const int64_t r = GetObjCenters(v, i, p);
         return p[0].x == 7 ? r : 100;
       }, 0},
      {"MoveObj from", [](PvMapView* v, int32_t i) { return Transfer(MoveObj, v, i, 0); }, 0},
      {"MoveObj to", [](PvMapView* v, int32_t i) { return Transfer(MoveObj, v, 0, i); }, 0},
      {"CopyObj from", [](PvMapView* v, int32_t i) { return Transfer(CopyObj, v, i, 1); }, 0},
      {"CopyObj to", [](PvMapView* v, int32_t i) { return Transfer(CopyObj, v, 0, i); }, 0},
      {"CreateClipLay", [](PvMapView* v, int32_t i) { return CreateClipLay(v, i, 0, 0, 9, 9); }, -1},
      {"DivideLine", [](PvMapView* v, int32_t i) {
         int32_t count = 7, ids[2] = {7, 7};
         const int64_t r = DivideLine(v, i, 0, 1, kSquare, &count, ids);
         return count == 7 && ids[0] == 7 ? r : 100;
       }, 0},
  };

  PvMapView* view = ViewWithTwoLayers();
  const TPointD point = {5, 5};
  // Layer 0 gets object 0, so the move and copy calls name an object that exists and only the bad
  // index can make them fail.
  ASSERT_EQ(CreateObj(view, 0, &point, 1, 1 << 1), 0);  // an object for the moves to leave alone
  const Snapshot before = Observe(view);
  ASSERT_EQ(before.fieldNames.size(), 2u);
  // Every refused call is followed by a full observation of both layers.
  pv::test::ExpectRefusedOutsideList(view, calls, [&] { EXPECT_TRUE(Observe(view) == before); });
  MapFree(view);
}

TEST(ObjectsInterface, FieldsMadeThroughTheInterfaceReadBack) {
  PvMapView* view = ViewWithTwoLayers();
  // UID is field 1, after NAME.
  EXPECT_EQ(GetFieldIndexByName(view, 0, "UID"), 1);
  // A new name is appended: NOTE becomes field 2.
  EXPECT_EQ(AddField(view, 0, "NOTE", 1, 40, 0), 2);
  // A name the layer already has gives back its index, 1, and adds no field.
  EXPECT_EQ(AddField(view, 0, "UID", 1, 40, 0), 1);
  // Removing field 0 shifts the rest down, UID to 0 and NOTE to 1.
  EXPECT_EQ(RemoveField(view, 0, 0), 1);
  EXPECT_STREQ(GetFieldNameByIndex(view, 0, 0), "UID");
  EXPECT_STREQ(GetFieldNameByIndex(view, 0, 1), "NOTE");
  // Index 2 is now past the end: reading it gives null and removing it gives 0.
  EXPECT_EQ(GetFieldNameByIndex(view, 0, 2), nullptr);
  EXPECT_EQ(RemoveField(view, 0, 2), 0);
  // The other layer keeps its own fields.
  EXPECT_STREQ(GetFieldNameByIndex(view, 1, 0), "NAME");
  // Null texts are refused rather than read.
  EXPECT_EQ(AddField(view, 0, nullptr, 1, 5, 0), -1);
  EXPECT_EQ(GetFieldIndexByName(view, 0, nullptr), -1);
  EXPECT_EQ(SetValueFieldObjectByName(view, 0, 0, "UID", nullptr), 0);
  // Without objects: the failure values of unknown ids.
  EXPECT_EQ(GetTypeObj(view, 0, 0), -1);
  EXPECT_EQ(GetIdObjByUI(view, 0, 1), -1);
  // With no objects at all, TestSimplicityObjs reports 1, while the two calls above give their
  // failure values for id 0 and user id 1.
  EXPECT_EQ(TestSimplicityObjs(view, 0), 1);
  MapFree(view);
}

TEST(ObjectsInterface, ExtentSetAndRecomputed) {
  PvMapView* view = ViewWithTwoLayers();
  double e[4];
  // Layer b was created with 10, 10, 20, 20; with flag 1 it ends at 0, 0, 40, 30.
  EXPECT_EQ(SetLayExtentAdv(view, 1, 0, 0, 40, 30, 1), 1);
  GetLayExtent(view, 1, &e[0], &e[1], &e[2], &e[3]);
  EXPECT_EQ((std::array<double, 4>{e[0], e[1], e[2], e[3]}), (std::array<double, 4>{0, 0, 40, 30}));
  // With flag 0 the given box replaces what the layer had, even a smaller one.
  EXPECT_EQ(SetLayExtentAdv(view, 1, 5, 5, 6, 6, 0), 1);
  GetLayExtent(view, 1, &e[0], &e[1], &e[2], &e[3]);
  EXPECT_EQ((std::array<double, 4>{e[0], e[1], e[2], e[3]}), (std::array<double, 4>{5, 5, 6, 6}));
  // SetLayExtent widens what the layer has.
  EXPECT_EQ(SetLayExtent(view, 1, 1, 2, 3, 4), 1);
  GetLayExtent(view, 1, &e[0], &e[1], &e[2], &e[3]);
  EXPECT_EQ((std::array<double, 4>{e[0], e[1], e[2], e[3]}), (std::array<double, 4>{1, 2, 6, 6}));
  // No objects: the recomputed extent is empty and reads as zeros.
  EXPECT_EQ(ReCalcLayExtent(view, 1), 1);
  GetLayExtent(view, 1, &e[0], &e[1], &e[2], &e[3]);
  EXPECT_EQ((std::array<double, 4>{e[0], e[1], e[2], e[3]}), (std::array<double, 4>{0, 0, 0, 0}));
  MapFree(view);
}

}  // namespace

namespace {

// Byte offset in the view-parameter record of the word that makes the layer keep deleted objects
// on a stack; it is set to 1 below.
constexpr size_t kKeepDeleted = 216;
constexpr int32_t kPointMask = 1 << 1;

// Adds a point at (x, 1) to layer 0 and returns its id; in a new layer the ids run 0, 1, 2 and on.
int32_t AddPointObject(PvMapView* view, double x) {
  const TPointD p = {x, 1};
  return CreateObj(view, 0, &p, 1, kPointMask);
}

TEST(ObjectsInterface, DeletedObjectsComeBackFromTheStack) {
  PvMapView* view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
  ASSERT_EQ(CreateLay(view, "a", 0, 0, 10, 10, 2, 0, 0, nullptr, 0), 0);
  std::array<uint8_t, 512> record;
  GetViewParam(view, 0, record.data());
  pv::test::SetValueAt(record.data(), kKeepDeleted, int32_t{1});
  SetViewParam(view, 0, record.data());
  for (int i = 0; i < 6; ++i) ASSERT_EQ(AddPointObject(view, i), i);

  // Objects 3 and then 5 go onto the stack, 5 on top.
  DeleteObj(view, 0, 3);
  DeleteObj(view, 0, 5);
  EXPECT_EQ(IsExistObj(view, 0, 3), 0);
  EXPECT_EQ(GetAmountAllObjects(view, 0), 4);
  EXPECT_EQ(GetCountDelObj(view, 0), 2);
  // Restoring with the id kept takes the top entry, 5, and gives it back its old id.
  EXPECT_EQ(RestoreDelObj(view, 0, 1), 5);
  std::vector<int32_t> ids(static_cast<size_t>(GetAmountAllObjects(view, 0)));
  ASSERT_EQ(GetAllObjects(view, 0, ids.data()), 1);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 4, 5}));
  // Without keeping its id, the object comes back under a new one.
  EXPECT_EQ(RestoreDelObj(view, 0, 0), 6);
  // The stack is empty now, so the call gives -1.
  EXPECT_EQ(RestoreDelObj(view, 0, 1), -1);

  DeleteObj(view, 0, 0);
  // PopDelObj drops the top entry without restoring it, so object 0 stays deleted.
  PopDelObj(view, 0);
  EXPECT_EQ(GetCountDelObj(view, 0), 0);
  DeleteObj(view, 0, 1);
  // ClearDelObjs empties the stack; the six objects less 0 and 1 leave 4.
  ClearDelObjs(view, 0);
  EXPECT_EQ(GetCountDelObj(view, 0), 0);
  EXPECT_EQ(GetAmountAllObjects(view, 0), 4);
  MapFree(view);
}

TEST(ObjectsInterface, HidingAnObjectHonoursTheCurrentLayerRule) {
  PvMapView* view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
  ASSERT_EQ(CreateLay(view, "a", 0, 0, 10, 10, 2, 0, 0, nullptr, 0), 0);
  ASSERT_EQ(CreateLay(view, "b", 0, 0, 10, 10, 2, 0, 0, nullptr, 0), 1);
  ASSERT_EQ(AddPointObject(view, 1), 0);
  SetCurrentLay(view, 0);
  // Layer 0 is current, so hiding its object succeeds.
  EXPECT_EQ(SetVisibleObj(view, 0, 0, 0), 1);
  EXPECT_EQ(IsVisibleObj(view, 0, 0), 0);
  EXPECT_EQ(SetVisibleObj(view, 0, 0, -1), 1);  // any non-zero value means true
  EXPECT_EQ(IsVisibleObj(view, 0, 0), 1);
  // An id the layer does not hold gives 0.
  EXPECT_EQ(SetVisibleObj(view, 0, 42, 0), 0);

  TMapViewParam options;
  GetMapViewParam(view, &options);
  // Flag 4 is added to whatever flags are set; with layer 1 current, hiding object 0 of layer 0 is
  // then refused and the object stays visible.
  options.SelectFlags |= 4;
  SetMapViewParam(view, &options);
  SetCurrentLay(view, 1);
  EXPECT_EQ(SetVisibleObj(view, 0, 0, 0), 0);
  EXPECT_EQ(IsVisibleObj(view, 0, 0), 1);
  MapFree(view);
}

}  // namespace
