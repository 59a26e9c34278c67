/*
 * Tests scale-thematic styling: a layer keeps scale ranges, per-range class items that hold brush,
 * pen and symbol records, and per-object arrays of records indexed by range. The fixture's helpers
 * change the draw scale and the style mode. Calls must come in order. InitScaleThematic comes
 * first, and additions made before it are refused. Ranges and items come next. SetScaleClassObj
 * copies an item's records into an object's arrays. In scale mode, drawing or ApplyScaleRange then
 * gives each object the records of the range in force, or hides it.
 */
#include <gtest/gtest.h>

#include "kernel/model/styles/draw_records.h"
#include "kernel/model/thematic/scale_thematic.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/layer/view_param_update.h"
#include "style_mode_fixture.h"

namespace polvex {
namespace {

using namespace testing;

class ScaleThematic : public StyledLayer {
 protected:
  // Reads the whole draw context, changes only the scale factor k and writes it back, so the other
  // context fields stay as they were.
  void SetScale(double k) {
    TLayerDrawContext context = layer->DrawContext();
    context.transform.k = k;
    layer->SetDrawContext(context);
  }
  // Goes through SetViewParam rather than writing Param directly, so the mode change reaches the
  // objects; ARangeWithoutAStyleForAnObjectHidesIt relies on this to bring hidden objects back.
  void SwitchMode(int32_t mode) {
    TLayerViewParam p = layer->Param();
    p.styleMode = mode;
    SetViewParam(*layer, p);
  }
  // Two ranges, (0.5, 1.5) and (2, 4), with class 0 drawing red in range 0
  // and, when n reaches it, yellow in range 1.
  void TwoRanges(int32_t n = 2) {
    // n bounds the range indices that items may use; AddScaleRange returns each new range's index,
    // so the two ranges must come out as 0 and 1.
    InitScaleThematic(*layer, n, 1);
    ASSERT_EQ(AddScaleRange(*layer, 0.5, 1.5), 0);
    ASSERT_EQ(AddScaleRange(*layer, 2, 4), 1);
    // The arguments are range, class, then the style; 1 means the item was stored.
    ASSERT_EQ(AddScaleClassItemBrush(*layer, 0, 0, {kRedRef, kWhiteRef, 2, 0}), 1);
    ASSERT_EQ(AddScaleClassItemPen(*layer, 0, 0, {kRedRef, 2, 5}), 1);
    // With n = 1 the second scale range still exists, but items for range 1 would be refused, so
    // none are added.
    if (n < 2) return;
    ASSERT_EQ(AddScaleClassItemBrush(*layer, 1, 0, {kYellowRef, kWhiteRef, 2, 0}), 1);
    ASSERT_EQ(AddScaleClassItemPen(*layer, 1, 0, {kYellowRef, 2, 5}), 1);
  }
};

// Both ranges hold k = 7 and k = 10, and range 0 is returned for both because the first match
// wins; 0 and 20 show that both ends count; 25 lies in neither range, giving -1.
TEST_F(ScaleThematic, TheFirstRangeHoldingTheScaleWinsWithBothEndsInclusive) {
  InitScaleThematic(*layer, 2, 1);
  AddScaleRange(*layer, 0, 10);
  AddScaleRange(*layer, 5, 20);
  const struct {
    double k;
    int32_t range;
  } cases[] = {{7, 0}, {10, 0}, {0, 0}, {15, 1}, {20, 1}, {25, -1}};
  for (const auto& c : cases) {
    SetScale(c.k);
    EXPECT_EQ(FindScaleRange(*layer), c.range) << c.k;
  }
  // Given as shown widths (the ranges converted with the presentation), the same ranges hold.
  const int width = layer->DrawContext().surfaceWidth;
  InvertScaleRanges(*layer, width);
  TLayerDrawContext context = layer->DrawContext();
  context.scaleAsWidth = true;
  layer->SetDrawContext(context);
  for (const auto& c : cases) {
    SetScale(c.k);
    EXPECT_EQ(FindScaleRange(*layer), c.range) << "as width " << c.k;
  }
  // Passing true removes the thematic entirely: lookups give -1 and new ranges are refused until
  // InitScaleThematic runs again.
  ClearScaleThematic(*layer, true);
  EXPECT_EQ(FindScaleRange(*layer), -1);
  EXPECT_EQ(AddScaleRange(*layer, 0, 10), -1);
}

TEST_F(ScaleThematic, ItemsExistOnlyForRangesBelowNAndPadTheirClassList) {
  constexpr int32_t n = 2, m = 3;
  TScaleClassItem item;
  EXPECT_EQ(AddScaleClassItemBrush(*layer, 0, 0, {kRedRef, kWhiteRef, 2, 0}), 0);  // no thematic yet
  InitScaleThematic(*layer, n, m);
  const int32_t brushes = layer->Styles().brushes.Count();
  // Range n (here 2) and -1 lie outside 0..n-1; a refused item must not leave a brush record
  // behind, which the count check confirms.
  EXPECT_EQ(AddScaleClassItemBrush(*layer, n, 0, {kRedRef, kWhiteRef, 2, 0}), 0);
  EXPECT_EQ(AddScaleClassItemBrush(*layer, -1, 0, {kRedRef, kWhiteRef, 2, 0}), 0);
  EXPECT_EQ(layer->Styles().brushes.Count(), brushes);
  EXPECT_FALSE(GetScaleClassItem(*layer, n, 0, item));

  // Class m + 3 lies past the m classes made at init; it is accepted and the list is padded up to
  // it with empty classes, which the loop below finds absent.
  ASSERT_EQ(AddScaleClassItemBrush(*layer, 1, m + 3, {kRedRef, kWhiteRef, 2, 0}), 1);
  ASSERT_TRUE(GetScaleClassItem(*layer, 1, m + 3, item));
  const int32_t brushRecord = item[kScaleItemBrush];
  // An item holds four words; only the brush word is set, and the others stay -1.
  EXPECT_EQ(item, (TScaleClassItem{brushRecord, -1, -1, -1}));
  for (int32_t empty : {0, m, m + 2}) EXPECT_FALSE(GetScaleClassItem(*layer, 1, empty, item)) << empty;

  // Set replaces a word of an existing item only.
  ASSERT_EQ(SetScaleClassItemSymb(*layer, 1, m + 3, {"Symbol", 0, 70, 12, kRedRef}), 1);
  ASSERT_TRUE(GetScaleClassItem(*layer, 1, m + 3, item));
  EXPECT_EQ(item[kScaleItemBrush], brushRecord);
  // The symbol word names a symbol bitmap record, whose symbId in turn finds the symbol, numbered
  // 70 as given.
  EXPECT_EQ(FindSymb(*layer, FindSymbBmp(*layer, item[kScaleItemSymb])->symbId)->number, 70);
  const int32_t pens = layer->Styles().pens.Count();
  // Class m + 2 is padding with no item, so Set refuses it and adds no pen record.
  EXPECT_EQ(SetScaleClassItemPen(*layer, 1, m + 2, {kRedRef, 2, 1}), 0);
  EXPECT_EQ(layer->Styles().pens.Count(), pens);
  EXPECT_FALSE(GetScaleClassItem(*layer, 1, m + 2, item));
}

TEST_F(ScaleThematic, ObjectsGetRecordArraysByTypeAndTakeItemsWhereTheyHaveThem) {
  const struct {
    int32_t type;
    bool symb, pen, brush;
  } kinds[] = {{FT_FONT_SYMBOL, true, false, false}, {FT_TEXT, false, false, false},
               {FT_POLYLINE, false, true, false},    {FT_ELLIPSE, false, true, true},
               {FT_MULTIPOINT, false, false, false}, {FT_PICTURE, false, false, false}};
  std::vector<TFeatureM*> objects;
  for (const auto& kind : kinds) objects.push_back(AddShape(*layer, kind.type, {Square(10, 10, 20, 20)}));
  // Init with 3 ranges gives each object arrays of three -1s, only for the kinds of record its
  // type draws with; text, multipoint and picture get none.
  InitScaleThematic(*layer, 3, 1);
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(kinds[i].type);
    const std::vector<int32_t> empty, unset(3, -1);
    EXPECT_EQ(objects[i]->Extras().symbByRange, kinds[i].symb ? unset : empty);
    EXPECT_EQ(objects[i]->Extras().penByRange, kinds[i].pen ? unset : empty);
    EXPECT_EQ(objects[i]->Extras().brushByRange, kinds[i].brush ? unset : empty);
  }
  AddScaleClassItemBrush(*layer, 2, 0, {kRedRef, kWhiteRef, 2, 0});
  AddScaleClassItemPen(*layer, 2, 0, {kRedRef, 2, 1});
  AddScaleClassItemSymb(*layer, 2, 0, {"Symbol", 0, 70, 12, kRedRef});
  TScaleClassItem item;
  ASSERT_TRUE(GetScaleClassItem(*layer, 2, 0, item));

  TFeatureM* ellipse = objects[3];
  // Only slot 2, the item's range, is filled, with the item's own records; the other slots stay
  // -1.
  EXPECT_EQ(SetScaleClassObj(*layer, 2, 0, ellipse->id), 1);
  EXPECT_EQ(ellipse->Extras().penByRange, (std::vector<int32_t>{-1, -1, item[kScaleItemPen]}));
  EXPECT_EQ(ellipse->Extras().brushByRange, (std::vector<int32_t>{-1, -1, item[kScaleItemBrush]}));
  // Succeeds even though a text has no arrays to fill.
  EXPECT_EQ(SetScaleClassObj(*layer, 2, 0, objects[1]->id), 1);  // a text: nothing to copy
  EXPECT_EQ(SetScaleClassObj(*layer, 1, 0, ellipse->id), 0);     // no such item
  EXPECT_EQ(SetScaleClassObj(*layer, 2, 0, 999), 0);
  TFeatureM* point = objects[0];
  point->state = kStateHiddenByHost;
  // An object hidden by its host is refused, and its array is left as it was.
  EXPECT_EQ(SetScaleClassObj(*layer, 2, 0, point->id), 0);
  EXPECT_EQ(point->Extras().symbByRange, (std::vector<int32_t>(3, -1)));
}

TEST_F(ScaleThematic, EachPassDrawsTheObjectsWithTheirStylesOfTheRangeInForce) {
  TFeatureM* area = Area(10, 10, kGreenRef, kGreenRef);
  TwoRanges();
  // Both ranges get the area's records; the second area is made afterwards, so it keeps drawing
  // with its own green in every pass.
  for (int32_t r : {0, 1}) ASSERT_EQ(SetScaleClassObj(*layer, r, 0, area->id), 1);
  Area(100, 10, kGreenRef, kGreenRef);  // made after: no arrays
  SwitchMode(kStyleModeScale);
  const struct {
    double k;
    uint32_t fill, laterFill;
  } passes[] = {{1, kRed, kGreen}, {3, kYellow, kGreen}, {0.25, kBlue, kBlue}, {1, kRed, kGreen}};
  for (const auto& pass : passes) {
    SCOPED_TRACE(pass.k);
    SetScale(pass.k);
    Draw();
    // MapPixel reads pixel positions: the centres of the areas at this scale.
    EXPECT_EQ(MapPixel(image, 30 * pass.k, 30 * pass.k), pass.fill);
    // At k = 3 the second area's centre (360) may fall past the surface, so it is checked only
    // while it lies inside.
    if (120 * pass.k < kSurface) {
      EXPECT_EQ(MapPixel(image, 120 * pass.k, 30 * pass.k), pass.laterFill);
    }
  }
  EXPECT_EQ(layer->Styles().scaleThematic.currentRange, 0);
}

TEST_F(ScaleThematic, ARangeWithoutAStyleForAnObjectHidesIt) {
  TFeatureM* area = Area(10, 10, kGreenRef, kGreenRef);
  TwoRanges(1);  // range 1 lies beyond n: no entries for it
  ASSERT_EQ(SetScaleClassObj(*layer, 0, 0, area->id), 1);
  TFeatureM* line = AddShape(*layer, FT_POLYLINE, {Square(100, 100, 150, 150)});
  line->EditExtras().penByRange = {-1};  // an array, but no style set for range 0
  // Range 0: the area has a record and stays drawn (state 0); the line's array holds -1 for range
  // 0, so it is hidden.
  ASSERT_EQ(ApplyScaleRange(*layer, 0), 1);
  EXPECT_EQ(area->state, 0u);
  EXPECT_EQ(line->state, kStateOutOfScaleRange);
  // With n = 1 the area's array has no slot for range 1, and -1 applies no range, so both hide the
  // area.
  ASSERT_EQ(ApplyScaleRange(*layer, 1), 1);
  EXPECT_EQ(area->state, kStateOutOfScaleRange);
  ASSERT_EQ(ApplyScaleRange(*layer, -1), 1);
  EXPECT_EQ(area->state, kStateOutOfScaleRange);

  // Back to own styles: every object is drawn again.
  SwitchMode(kStyleModeScale);
  SwitchMode(kStyleModeOwn);
  EXPECT_EQ(area->state, 0u);
  EXPECT_EQ(line->state, 0u);
  Draw();
  EXPECT_EQ(FillOf(*area), kGreen);
}

TEST_F(ScaleThematic, SelectedObjectsTakeTheRangeStyleWithTheirSelectionOverlay) {
  TFeatureM* area = Area(10, 10, kGreenRef, kGreenRef);
  SetSelectionBrush(*layer, *area, SolidBrush(kYellowRef));
  TwoRanges();
  SetScaleClassObj(*layer, 0, 0, area->id);
  area->selected = 1;
  layer->Param().styleMode = kStyleModeScale;
  // The selected object's brush becomes a combined bitmap: the range brush as its style, the
  // selection brush as its second layer.
  ASSERT_EQ(ApplyScaleRange(*layer, 0), 1);
  const TIdBrushBmp* brush = FindBrushBmp(*layer, BrushRecord(*layer, *area));
  EXPECT_EQ(brush->combined, 1);
  EXPECT_EQ(brush->secondId, SelectionBrush(*layer, *area));
  EXPECT_EQ(brush->styleId, FindBrushBmp(*layer, area->Extras().brushByRange[0])->brushId);

  // One object, with no range applied yet: the range comes from the scale.
  layer->Styles().scaleThematic.currentRange = kNoRangeApplied;
  SetScale(1);
  UpdateObjDrawStyle(*layer, *area, 0);
  EXPECT_EQ(BrushRecord(*layer, *area), area->Extras().brushByRange[0]);
  SetScale(10);  // no range holds the scale: left as it is
  UpdateObjDrawStyle(*layer, *area, 1);
  EXPECT_EQ(BrushRecord(*layer, *area), area->Extras().brushByRange[0]);
}

TEST_F(ScaleThematic, StartingAgainRestoresOwnStylesAndLeavesTheScaleMode) {
  TFeatureM* area = Area(10, 10, kGreenRef, kGreenRef);
  TwoRanges();
  SetScaleClassObj(*layer, 0, 0, area->id);
  SwitchMode(kStyleModeScale);
  SetScale(1);
  Draw();
  ASSERT_EQ(FillOf(*area), kRed);
  // Starting again with 4 ranges drops the ranges, resets every array to four -1s, returns objects
  // to their own brushes and leaves scale mode.
  InitScaleThematic(*layer, 4, 1);
  EXPECT_EQ(layer->Param().styleMode, kStyleModeOwn);
  EXPECT_EQ(BrushRecord(*layer, *area), GetBrushBmpId(*layer, area->brush));
  EXPECT_EQ(area->Extras().brushByRange, (std::vector<int32_t>(4, -1)));
  EXPECT_TRUE(layer->Styles().scaleThematic.ranges.empty());
}

}  // namespace
}  // namespace polvex
