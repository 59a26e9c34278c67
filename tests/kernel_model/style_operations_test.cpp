/*
 * Checks the per-object style operations on a bare layer: setting and reading back symbols, pens
 * and brushes by object id, and replacing the layer's default selection styles. Each setter is
 * expected to refresh the object's drawing record too, so the tests compare records with the ids
 * that GetPenBmpId or GetSymbBmpId give for the object's styles.
 */
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_operations.h"
#include "kernel/model/styles/style_registry.h"

namespace polvex {
namespace {

using namespace testing;

TEST(StyleOperations, SetSymbolObjMakesAPointOfTheSymbolsKind) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  TFeatureM* object = AddShape(*layer, FT_POLYLINE, {Ring{{{1, 1}, {2, 2}}}});
  struct Case {
    std::string name;
    int32_t type;
  };
  // The name alone picks the kind: a name ending in .bmp, the symbol set's name, or a font name.
  const Case cases[] = {{"x.bmp", FT_BITMAP_SYMBOL}, {kMapInfoSymbolSetName, FT_SYMBOL}, {"Arial", FT_FONT_SYMBOL}};
  for (const Case& c : cases) {
    // The same object, first a polyline, is changed three times, so each case also shows one
    // symbol kind replacing another; the symbol's colour goes into the object's pen as well.
    ASSERT_TRUE(SetSymbolObj(*layer, object->id, {c.name, 0, 35, 12, 0x00FF00}, 30.0));
    EXPECT_EQ(object->type, c.type) << c.name;
    EXPECT_EQ(object->Extras().symbolAngle, 30.0);
    EXPECT_EQ(SymbRecord(*layer, *object), GetSymbBmpId(*layer, object->symb));
    const TIdPen* pen = FindPen(*layer, object->pen);
    EXPECT_EQ(pen->color, 0x00FF00u);
    EXPECT_EQ(pen->pattern, 0u);
    TSymbolAttrs read;
    double angle = 0;
    ASSERT_TRUE(GetSymbolObj(*layer, object->id, read, angle));
    EXPECT_EQ(read.name, c.name);
    EXPECT_EQ(read.number, 35);
  }
  // An id that matches no object makes the call return false.
  EXPECT_FALSE(SetSymbolObj(*layer, 999, {"Arial", 0, 35, 12, 0}, 0));
}

TEST(StyleOperations, OwnAndSelectionStylesOfObjects) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  TFeatureM* line = AddShape(*layer, FT_POLYLINE, {Ring{{{1, 1}, {2, 2}}}});
  TFeatureM* area = AddShape(*layer, FT_REGION, {Square(0, 0, 5, 5)});
  // The width read back below, 2, is not the 25 given here.
  ASSERT_TRUE(SetPenObj(*layer, line->id, {0x123456, 3, 25}));
  TPenAttrs pen;
  ASSERT_TRUE(GetPenObj(*layer, line->id, pen));
  EXPECT_EQ(pen.width, 2);
  EXPECT_EQ(PenRecord(*layer, *line), GetPenBmpId(*layer, line->pen));
  ASSERT_TRUE(SetBrushObj(*layer, line->id, {0xFF, 0, 6, 0}));  // any object takes a brush
  TBrushAttrs brush;
  EXPECT_FALSE(GetBrushObj(*layer, line->id, brush));           // but only areas give one back
  ASSERT_TRUE(SetBrushObj(*layer, area->id, {0xFF, 0, 6, 0}));
  ASSERT_TRUE(GetBrushObj(*layer, area->id, brush));
  EXPECT_EQ(brush.pattern, 6);
  EXPECT_EQ(FindBrush(*layer, area->brush)->style, 4);

  // A new default selection brush replaces the old default only.
  ASSERT_TRUE(SetBrushSelObj(*layer, line->id, {0xFF, 0, 3, 0}));
  // A custom selection brush for the line only; the area still has the default one.
  const int32_t custom = SelectionBrush(*layer, *line);
  // The setter returns the attributes of the default it replaces.
  const TBrushAttrs previous = SetDefaultBrushSelObj(*layer, {0x00FF00, 0, 2, 0});
  EXPECT_EQ(previous.pattern, 51);
  EXPECT_EQ(SelectionBrush(*layer, *area), layer->Styles().defSelBrush);
  EXPECT_EQ(SelectionBrush(*layer, *line), custom);
  // An object whose own brush has since become the default takes the next default too.
  SetDefaultBrushSelObj(*layer, {0xFF, 0, 3, 0});
  ASSERT_EQ(layer->Styles().defSelBrush, custom);
  SetDefaultBrushSelObj(*layer, {0x00FFFF, 0, 2, 0});
  EXPECT_EQ(SelectionBrush(*layer, *line), layer->Styles().defSelBrush);
  EXPECT_EQ(SelectionBrush(*layer, *area), layer->Styles().defSelBrush);
  // Setting the custom brush again and then resetting makes the line follow the current default
  // once more.
  ASSERT_TRUE(SetBrushSelObj(*layer, line->id, {0xFF, 0, 3, 0}));
  ResetObjsToDefaultSel(*layer);
  EXPECT_EQ(SelectionBrush(*layer, *line), layer->Styles().defSelBrush);
  // A new default selection pen goes to every object and to area creators.
  SetDefaultPenSelObj(*layer, {0x0000FF, 2, 2});
  EXPECT_EQ(SelectionPen(*layer, *line), layer->Styles().defSelPen);
  EXPECT_EQ(layer->Styles().areaSelPen, layer->Styles().defSelPen);
  // Replacing the default selection symbol also updates the area's selection symbol.
  SetDefaultSymbolSelObj(*layer, {"Symbol", 0, 40, 10, 0});
  EXPECT_EQ(SelectionSymbol(*layer, *area), layer->Styles().defSelSymb);
}

}  // namespace
}  // namespace polvex
