/*
 * Tests a layer's thematic classes, which assign objects to numbered classes and style them by
 * class. Classes are added from a brush, a pen, a symbol or three record ids; objects are
 * assigned, classes deleted and cleared, and bad indexes and ids refused. Class 0 always exists as
 * the layer's default style; added classes get indexes from 1. In class mode, drawing takes an
 * object's brush and pen from its class. The StyledLayer fixture supplies the layer, the areas and
 * the reading of drawn fill and line colours.
 */
#include <gtest/gtest.h>

#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/thematic/thematic_classes.h"
#include "style_mode_fixture.h"

namespace polvex {
namespace {

using namespace testing;

// Reads the class stored on each object, in the order given.
class ThematicClasses : public StyledLayer {
 protected:
  std::vector<int32_t> ClassesOf(const std::vector<TFeatureM*>& objects) const {
    std::vector<int32_t> classes;
    for (const TFeatureM* o : objects) classes.push_back(o->Extras().thematicClass);
    return classes;
  }
};

// Deleting class 2 of 0..3 sends its object to class 0 and renumbers class 3 as 2, so the count
// goes from 4 to 3.
TEST_F(ThematicClasses, DeletingAClassMovesItsObjectsToClassZeroAndTheClassesAboveDown) {
  std::vector<TFeatureM*> areas;
  layer->Param().styleMode = kStyleModeClasses;
  for (int32_t c = 1; c <= 3; ++c) {
    // Each class gets a red reference plus its index, so the classes' brushes differ and can be
    // told apart after the renumbering.
    ASSERT_EQ(AddClassItemBrush(*layer, {kRedRef + static_cast<uint32_t>(c), kWhiteRef, 2, 0}), c);
    areas.push_back(Area(10 + 50 * (c - 1), 10, kGreenRef, kRedRef));
    ASSERT_EQ(SetClassObj(*layer, areas.back()->id, c), 1);
  }
  // Class 3 is copied by value, so it can be compared after it moves down to index 2.
  const TClassItem third = *GetClassItem(*layer, 3);
  EXPECT_EQ(DeleteClassItem(*layer, 2), 1);
  EXPECT_EQ(ClassesOf(areas), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(GetThematicCount(*layer), 3);
  EXPECT_EQ(GetClassItem(*layer, 2)->brushBmp, third.brushBmp);
  // In class mode the object put in class 0 takes class 0's brush.
  EXPECT_EQ(BrushRecord(*layer, *areas[1]), GetClassItem(*layer, 0)->brushBmp);
  EXPECT_EQ(BrushRecord(*layer, *areas[2]), third.brushBmp);

  // Class 0 cannot be deleted. Nor can -1, or 3, which is past the end once only 0..2 remain.
  for (int32_t refused : {0, -1, 3}) {
    EXPECT_EQ(DeleteClassItem(*layer, refused), 0) << refused;
    EXPECT_EQ(GetThematicCount(*layer), 3);
  }
}

// ClearThematic leaves a count of 1, and the drawing shows class 0's white fill on both areas.
TEST_F(ThematicClasses, ClearingLeavesOnlyClassZeroWithEveryObjectInIt) {
  TFeatureM* a = Area(10, 10, kGreenRef, kRedRef);
  TFeatureM* b = Area(100, 10, kGreenRef, kRedRef);
  // Classes are assigned before class mode is switched on; clearing still empties them.
  SetClassObj(*layer, a->id, AddClassItemBrush(*layer, {kYellowRef, kWhiteRef, 2, 0}));
  SetClassObj(*layer, b->id, AddClassItemPen(*layer, {kYellowRef, 2, 5}));
  layer->Param().styleMode = kStyleModeClasses;
  ClearThematic(*layer);
  EXPECT_EQ(GetThematicCount(*layer), 1);
  EXPECT_EQ(ClassesOf({a, b}), (std::vector<int32_t>{0, 0}));
  Draw();  // class 0 is the layer's default style: white fill, thin black line
  EXPECT_EQ(FillOf(*a), 0xFFFFFFu);
  EXPECT_EQ(FillOf(*b), 0xFFFFFFu);
}

// With classes 0 and 1, index 1 is accepted, while the count itself (2), -1 and the unknown object
// 999 are refused. A refused call leaves the object in class 0. Looking up an unknown object gives
// -1.
TEST_F(ThematicClasses, ObjectsAndClassesTheLayerDoesNotHaveAreRefused) {
  TFeatureM* area = Area(10, 10, kGreenRef, kRedRef);
  AddClassItem(*layer, {});
  EXPECT_EQ(SetClassObj(*layer, area->id, GetThematicCount(*layer)), 0);
  EXPECT_EQ(SetClassObj(*layer, area->id, -1), 0);
  EXPECT_EQ(SetClassObj(*layer, 999, 1), 0);
  EXPECT_EQ(area->Extras().thematicClass, 0);
  EXPECT_EQ(GetClassObj(*layer, 999), -1);
  EXPECT_EQ(SetClassObj(*layer, area->id, 1), 1);
  EXPECT_EQ(GetClassObj(*layer, area->id), 1);

  // Setting the style of a missing class adds no style.
  const int32_t pens = layer->Styles().pens.Count(), brushes = layer->Styles().brushes.Count(), symbols = layer->Styles().symbols.Count();
  EXPECT_EQ(SetClassItemPen(*layer, 2, {kYellowRef, 3, 4}), 0);
  EXPECT_EQ(SetClassItemBrush(*layer, -1, {kYellowRef, kWhiteRef, 5, 0}), 0);
  EXPECT_EQ(SetClassItemSymb(*layer, 7, {"Symbol", 0, 70, 12, kRedRef}), 0);
  EXPECT_EQ(SetClassItem(*layer, 2, {1, 1, 1}), 0);
  EXPECT_EQ(layer->Styles().pens.Count(), pens);
  EXPECT_EQ(layer->Styles().brushes.Count(), brushes);
  EXPECT_EQ(layer->Styles().symbols.Count(), symbols);
}

// The class starts with a pen only. Setting its brush in class mode shows at the next draw: the
// fill becomes red, the yellow line stays, and the object outside the class keeps class 0's white.
TEST_F(ThematicClasses, ChangingAClassInClassModeRedrawsItsObjectsAtOnce) {
  TFeatureM* inClass = Area(10, 10, kGreenRef, kRedRef);
  TFeatureM* other = Area(100, 10, kGreenRef, kRedRef);
  const int32_t c = AddClassItemPen(*layer, {kYellowRef, 2, 5});
  SetClassObj(*layer, inClass->id, c);
  layer->Param().styleMode = kStyleModeClasses;
  ApplyStyleMode(*layer);
  EXPECT_EQ(SetClassItemBrush(*layer, c, {kRedRef, kWhiteRef, 2, 0}), 1);
  Draw();
  EXPECT_EQ(FillOf(*inClass), kRed);
  EXPECT_EQ(LineOf(*inClass), kYellow);  // the word not given stays
  EXPECT_EQ(FillOf(*other), 0xFFFFFFu);  // class 0
}

// A class given brush, pen and symbol records changes the area's fill and line. The point keeps
// the symbol record it had.
TEST_F(ThematicClasses, PuttingAnObjectInAClassChangesItsBrushAndPenButNotItsSymbol) {
  TFeatureM* area = Area(10, 10, kGreenRef, kRedRef);
  TFeatureM* point = AddPoint(*layer, 150, 150);
  layer->Param().styleMode = kStyleModeClasses;
  const int32_t c = AddClassItem(*layer, {GetBrushBmpId(*layer, SolidBrush(kYellowRef)),
                                          GetPenBmpId(*layer, WidePen(kYellowRef)),
                                          GetSymbBmpId(*layer, AddSymb(*layer, "Symbol", 0, 70, 20, kRedRef))});
  const int32_t pointSymbol = SymbRecord(*layer, *point);
  ASSERT_EQ(SetClassObj(*layer, area->id, c), 1);
  ASSERT_EQ(SetClassObj(*layer, point->id, c), 1);
  Draw();
  EXPECT_EQ(FillOf(*area), kYellow);
  EXPECT_EQ(LineOf(*area), kYellow);
  EXPECT_EQ(SymbRecord(*layer, *point), pointSymbol);

  // Clearing the objects' classes gives them class 0's brush.
  ClearClassObjs(*layer);
  EXPECT_EQ(GetClassObj(*layer, area->id), 0);
  EXPECT_EQ(BrushRecord(*layer, *area), GetClassItem(*layer, 0)->brushBmp);
}

// A class made from one style fills only that record and leaves the others at -1. Brush pattern 12
// is stored as BrushPatternToStyle(12).
TEST_F(ThematicClasses, ClassesMadeFromOneStyleSetOnlyThatWord) {
  const TClassItem* brush = GetClassItem(*layer, AddClassItemBrush(*layer, {kRedRef, kWhiteRef, 12, 1}));
  EXPECT_EQ(FindBrush(*layer, FindBrushBmp(*layer, brush->brushBmp)->brushId)->style, BrushPatternToStyle(12));
  EXPECT_EQ(brush->penBmp, -1);
  EXPECT_EQ(brush->symbBmp, -1);
  const TClassItem* pen = GetClassItem(*layer, AddClassItemPen(*layer, {kRedRef, 5, 2}));
  EXPECT_EQ(pen->brushBmp, -1);
  EXPECT_EQ(FindPen(*layer, FindPenBmp(*layer, pen->penBmp)->penId)->pattern, 5u);
  const TClassItem* symbol = GetClassItem(*layer, AddClassItemSymb(*layer, {"Symbol", 0, 70, 12, kRedRef}));
  EXPECT_EQ(FindSymb(*layer, FindSymbBmp(*layer, symbol->symbBmp)->symbId)->number, 70);
  EXPECT_EQ(symbol->penBmp, -1);
}

}  // namespace
}  // namespace polvex
