/*
 * Checks how a layer stores its objects: ids issued in rising order and never reused, lookup by
 * id, deletion with an optional stack of deleted objects and restoring from it, selection and
 * visibility, cursor walks, handing an object out, clearing the layer, and the cache of user ids
 * read from an attribute field. The ObjectStore fixture gives each test a new empty layer, and
 * AddPoints adds points at (i, i), so each object's x equals the order it was added in. Restoring
 * works only when Param().keepDeleted is set before the deletions.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "kernel/model/styles/draw_records.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_walks.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/objects/user_ids.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using testing::AddPoint;
using testing::NewEmptyLayer;

// Ids in the layer's list order, which the tests expect to rise.
std::vector<int32_t> Ids(const TLayer& layer) {
  std::vector<int32_t> ids;
  for (const auto& o : layer.GetObjList()) ids.push_back(o->id);
  return ids;
}

class ObjectStore : public ::testing::Test {
 protected:
  void AddPoints(int n) {
    for (int i = 0; i < n; ++i) ASSERT_NE(AddPoint(*layer, i, i), nullptr);
  }
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer = NewEmptyLayer(counter);
};

TEST_F(ObjectStore, IdsAreIssuedInOrderAndNeverReused) {
  AddPoints(2);
  EXPECT_EQ(Ids(*layer), (std::vector<int32_t>{0, 1}));
  // Deleting id 1 does not free it: the next point gets 2.
  layer->DeleteObj(1);
  AddPoints(1);
  EXPECT_EQ(Ids(*layer), (std::vector<int32_t>{0, 2}));
  const TFeatureM& fresh = *layer->GetObjById(2);
  // A new object has no user id (-1) and uses the layer's default selection brush and pen.
  EXPECT_EQ(fresh.uiId, -1);
  EXPECT_EQ(SelectionBrush(*layer, fresh), layer->Styles().defSelBrush);
  EXPECT_EQ(SelectionPen(*layer, fresh), layer->Styles().defSelPen);
}

TEST_F(ObjectStore, LookupAfterDeletionsInTheMiddle) {
  AddPoints(3);
  layer->DeleteObj(0);
  // Index 1 now holds id 2: the binary search finds id 1 at index 0.
  ASSERT_NE(layer->GetObjById(1), nullptr);
  EXPECT_EQ(layer->GetObjById(1)->id, 1);
  EXPECT_EQ(layer->GetObjById(2)->id, 2);
  EXPECT_EQ(layer->GetObjById(0), nullptr);
  EXPECT_EQ(layer->GetObjById(-5), nullptr);
  // A remembered miss does not hide an object created afterwards.
  EXPECT_EQ(layer->GetObjById(3), nullptr);
  AddPoints(1);
  ASSERT_NE(layer->GetObjById(3), nullptr);
  EXPECT_EQ(layer->IsExistObj(3), 1);
}

TEST_F(ObjectStore, WithoutKeepingNothingCanBeRestored) {
  AddPoints(3);
  layer->DeleteObj(1);
  // keepDeleted is not set in this test, so deletions are not stacked and index 1 cannot be
  // restored.
  EXPECT_EQ(layer->GetCountDelObj(), 0);
  EXPECT_EQ(layer->RestoreDelObj(1), -1);
}

TEST_F(ObjectStore, RestoreBringsBackIdGeometryAndAttributes) {
  layer->Param().keepDeleted = 1;
  AddPoints(6);
  layer->GetObjById(5)->values = {"five"};
  layer->DeleteObj(3);
  layer->DeleteObj(5);
  // Both deletions are stacked: index 0 holds id 3 and index 1 holds id 5.
  EXPECT_EQ(layer->GetCountDelObj(), 2);
  EXPECT_EQ(Ids(*layer), (std::vector<int32_t>{0, 1, 2, 4}));

  // Id 5 comes back with that id, its point at x = 5, and its attribute values.
  EXPECT_EQ(layer->RestoreDelObj(1), 5);
  EXPECT_EQ(Ids(*layer), (std::vector<int32_t>{0, 1, 2, 4, 5}));
  const TFeatureM* five = layer->GetObjById(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->parts[0].points[0].x, 5.0);
  EXPECT_EQ(five->values, std::vector<std::string>{"five"});

  // Without keeping the old id it gets a new one, not 3.
  EXPECT_EQ(layer->RestoreDelObj(0), 6);
  // Id 3 came back as 6, the next issued id, still with its point at x = 3; the stack is now
  // empty, so index 1 fails.
  EXPECT_EQ(layer->GetObjById(6)->parts[0].points[0].x, 3.0);
  EXPECT_EQ(layer->RestoreDelObj(1), -1);
}

TEST_F(ObjectStore, RestoreGivesANewIdWhenTheOldOneIsTaken) {
  layer->Param().keepDeleted = 1;
  AddPoints(3);
  layer->DeleteObj(2);
  // An object moved in with id 2 takes the place.
  auto moved = std::make_unique<TFeatureM>();
  moved->id = 2;
  ASSERT_NE(layer->AppendObject(std::move(moved)), nullptr);
  // Id 2 is taken, so the restored object gets the next id, 3.
  EXPECT_EQ(layer->RestoreDelObj(1), 3);
  EXPECT_EQ(Ids(*layer), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(ObjectStore, AppendRefusesIdsOutOfOrderAndTheIdRangeEnds) {
  AddPoints(2);
  auto stale = std::make_unique<TFeatureM>();
  stale->id = 1;
  // Id 1 is not above the last id in the list, so the object is refused.
  EXPECT_EQ(layer->AppendObject(std::move(stale)), nullptr);
  // With the last issued id at the int32 maximum no further id exists: NewObjectId reports -1, and
  // AddPoint adds nothing.
  layer->Cursor().lastId = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(layer->NewObjectId(), -1);
  EXPECT_EQ(AddPoint(*layer, 0, 0), nullptr);
  EXPECT_EQ(layer->GetObjList().size(), 2u);
}

TEST_F(ObjectStore, SelectionDeletedWithEventsComesBackUnselectedWithItsOwnStyles) {
  layer->Param().keepDeleted = 1;
  AddPoints(5);
  // Ids 3 and 1 are selected, and each gets a symbol draw record for the selection symbol.
  for (int32_t id : {3, 1}) {
    TFeatureM* o = layer->GetObjById(id);
    layer->MarkObjSelected(*o, 1);
    // drawn with the selection overlay
    SetDrawRecord(*layer, *o, TStyleKind::Symb, AddIdSymbBmp(*layer, o->symb, layer->Styles().defSelSymb, 1));
  }
  // Both objects leave the object list and the selection and are stacked.
  layer->DeleteSelObjs(1);
  EXPECT_EQ(Ids(*layer), (std::vector<int32_t>{0, 2, 4}));
  EXPECT_TRUE(layer->GetSelObjList().empty());
  EXPECT_EQ(layer->GetCountDelObj(), 2);

  // Index 1 holds id 3; it comes back unselected, and its symbol record is the object's own symbol
  // bitmap again, not the selection one.
  EXPECT_EQ(layer->RestoreDelObj(1), 3);
  const TFeatureM* three = layer->GetObjById(3);
  EXPECT_EQ(three->selected, 0);
  EXPECT_EQ(SymbRecord(*layer, *three), GetSymbBmpId(*layer, three->symb));
  EXPECT_TRUE(layer->GetSelObjList().empty());
  layer->ClearDelObjs();
  EXPECT_EQ(layer->GetCountDelObj(), 0);
}

TEST_F(ObjectStore, HidingASelectedObjectTakesItOutOfTheSelection) {
  AddPoints(2);
  TFeatureM* o = layer->GetObjById(1);
  layer->MarkObjSelected(*o, 1);
  // Hiding a selected object also drops it from the selection list.
  EXPECT_EQ(layer->SetVisibleObj(1, 0), 1);
  EXPECT_EQ(layer->IsVisibleObj(1), 0);
  EXPECT_EQ(o->selected, 0);
  EXPECT_TRUE(layer->GetSelObjList().empty());
  EXPECT_EQ(layer->SetVisibleObj(1, 1), 1);
  EXPECT_EQ(layer->IsVisibleObj(1), 1);
  o->state = kStateOutOfScaleRange;  // excluded by the scale thematic
  EXPECT_EQ(layer->IsVisibleObj(1), 0);
  // Id 9 does not exist, so the call returns 0.
  EXPECT_EQ(layer->SetVisibleObj(9, 0), 0);
}

TEST_F(ObjectStore, WalksVisitEveryObjectOnceAndRejectAStaleCursor) {
  AddPoints(3);
  // From cursor 0, GetNextObj yields ids 0, 1 and 2, then null, and the cursor is back at 0.
  layer->Cursor().cursor = 0;
  std::vector<int32_t> seen;
  while (TFeatureM* o = GetNextObj(*layer)) seen.push_back(o->id);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(layer->Cursor().cursor, 0);

  // Walking back from 2 yields 2, 1 and 0, and the cursor again ends at 2.
  layer->Cursor().cursor = 2;
  seen.clear();
  while (TFeatureM* o = GetPrevObj(*layer)) seen.push_back(o->id);
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(layer->Cursor().cursor, 2);

  // A cursor left from a longer list ends the walk instead of reading past the list.
  layer->Cursor().cursor = 7;
  EXPECT_EQ(GetNextObj(*layer), nullptr);
  layer->Cursor().cursor = 7;
  EXPECT_EQ(GetPrevObj(*layer), nullptr);
  layer->Cursor().cursor = 0;
  // No object is selected, so the selection walk ends at once.
  EXPECT_EQ(GetNextSelObj(*layer), nullptr);
}

TEST_F(ObjectStore, ExtractHandsTheObjectOver) {
  AddPoints(3);
  TFeatureM* o = layer->GetObjById(1);
  layer->MarkObjSelected(*o, 1);
  // ExtractObj hands ownership to the caller and takes the object out of both the list and the
  // selection; a second extract of the same id finds nothing.
  auto taken = layer->ExtractObj(1);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->selected, 0);
  EXPECT_TRUE(layer->GetSelObjList().empty());
  EXPECT_EQ(layer->GetObjById(1), nullptr);
  EXPECT_EQ(layer->ExtractObj(1), nullptr);
}

TEST_F(ObjectStore, ReleaseEmptiesListsStackAndFields) {
  layer->Param().keepDeleted = 1;
  // One field is set so the test can see ClearObjs empty the fields too.
  layer->Content().fields = {{"ID", 2, 10, 0}};
  AddPoints(3);
  layer->DeleteObj(0);
  layer->MarkObjSelected(*layer->GetObjById(1), 1);
  // ClearObjs empties the object list, the selection, the deleted stack and the fields, after
  // which lookup by id finds nothing.
  layer->ClearObjs();
  EXPECT_TRUE(layer->GetObjList().empty());
  EXPECT_TRUE(layer->GetSelObjList().empty());
  EXPECT_EQ(layer->GetCountDelObj(), 0);
  EXPECT_TRUE(layer->Content().fields.empty());
  EXPECT_EQ(layer->GetObjById(1), nullptr);
}

TEST_F(ObjectStore, UserIdCache) {
  AddPoints(4);
  // Argument 0 returns 1 and marks the cache invalid; argument 1 returns 0 while the layer has no
  // fields.
  EXPECT_EQ(CasheUI(*layer, 0), 1);
  EXPECT_EQ(CasheUI(*layer, 1), 0);  // no UI field
  EXPECT_EQ(layer->Content().uiCacheValid, 0);
  layer->Content().fields = {{"NAME", 1, 10, 0}, {"UID", 2, 10, 0}};
  // Only " 12 " reads as a number, 12, despite its spaces; "x" and "-" are not numbers, and
  // 99999999999 exceeds the int32 maximum 2147483647, so each of those gets -1.
  const char* values[] = {" 12 ", "x", "-", "99999999999"};
  for (int i = 0; i < 4; ++i) layer->GetObjById(i)->values = {"n", values[i]};
  // uiField indexes the fields: 0 is NAME and 1 is UID.
  layer->Param().uiField = 0;
  EXPECT_EQ(CasheUI(*layer, 1), 0);  // a character field does not serve
  layer->Param().uiField = 1;
  EXPECT_EQ(CasheUI(*layer, 1), 1);
  EXPECT_EQ(layer->Content().uiCacheValid, 1);
  const int32_t expected[] = {12, -1, -1, -1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(layer->GetObjById(i)->uiId, expected[i]) << values[i];
  // Argument 0 marks the cache invalid again, even though the ids were read.
  EXPECT_EQ(CasheUI(*layer, 0), 1);
  EXPECT_EQ(layer->Content().uiCacheValid, 0);
}

}  // namespace
}  // namespace polvex
