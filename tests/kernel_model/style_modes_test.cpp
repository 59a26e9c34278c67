/*
 * Checks how a layer's style mode decides which drawing records its objects get. Each test builds
 * square areas or points through the StyledLayer fixture, changes the layer's view parameters
 * through SetViewParam or by writing the mode field directly, then reads the records back or draws
 * and samples pixels. Mark writes a sentinel into an object's brush, pen and symbol records, and
 * Restyled compares only the pen record against it to tell whether a later step rewrote the
 * object. Covered are own styles, uniform defaults, thematic classes, unknown mode numbers, the
 * default-style parameters, symbol size and applying a single class.
 */
#include <gtest/gtest.h>

#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/thematic/thematic_classes.h"
#include "kernel/model/layer/view_param_update.h"
#include "style_mode_fixture.h"

namespace polvex {
namespace {

using namespace testing;

// Sentinel written by Mark; a pen record still equal to it shows the step in between left the
// object alone.
constexpr int32_t kMarked = 12345;

class StyleModes : public StyledLayer {
 protected:
  // Marks an object's drawing records so that a re-styling shows.
  void Mark(TFeatureM& object) {
    for (TStyleKind kind : {TStyleKind::Brush, TStyleKind::Pen, TStyleKind::Symb})
      SetDrawRecord(*layer, object, kind, kMarked);
  }
  bool Restyled(const TFeatureM& object) { return PenRecord(*layer, object) != kMarked; }
  void TakeOver(const TLayerViewParam& p) { SetViewParam(*layer, p); }
  // Copies the current parameters so that the mode is the only field that differs in what
  // SetViewParam takes over.
  void SwitchMode(int32_t mode) {
    TLayerViewParam p = layer->Param();
    p.styleMode = mode;
    TakeOver(p);
  }
};

TEST_F(StyleModes, AnUnknownModeKeepsTheModeAndRestylesOnlyForANewDefault) {
  TFeatureM* area = Area(10, 10, kGreenRef, kRedRef);
  TLayerViewParam p = layer->Param();
  // Negative and too large numbers alike are rejected: the layer keeps its previous mode, own
  // styles here, and the marked records stay as they were.
  for (int32_t unknown : {3, -1, -4, 5}) {
    Mark(*area);
    p.styleMode = unknown;
    TakeOver(p);
    EXPECT_EQ(layer->Param().styleMode, kStyleModeOwn) << unknown;
    EXPECT_FALSE(Restyled(*area)) << unknown;
  }
  // The unknown mode is still in p, yet changing only the uniform pen makes a new default pen, and
  // that alone rewrites the area's pen record back to its own pen.
  p.uniformPenColor = kYellowRef;
  p.uniformPenWidth = 3;
  TakeOver(p);
  EXPECT_EQ(layer->Param().styleMode, kStyleModeOwn);
  EXPECT_EQ(FindPen(*layer, layer->Styles().defPen)->color, kYellowRef);
  EXPECT_EQ(PenRecord(*layer, *area), GetPenBmpId(*layer, area->pen));  // own styles again
}

TEST_F(StyleModes, OnlyANewRelativeSymbolSizeRendersThePicturesAgainWithoutRestyling) {
  TFeatureM* point = AddPoint(*layer, 50, 50);
  // The point's symbol paired with the default selection symbol has a picture, so its width shows
  // whether pictures were rendered again at the new size.
  const int32_t overlay = AddIdSymbBmp(*layer, point->symb, layer->Styles().defSelSymb, 1);
  const int before = FindSymbBmp(*layer, overlay)->picture->width;
  Mark(*point);
  TLayerViewParam p = layer->Param();
  p.relSymbolSize = 3.0;
  TakeOver(p);
  EXPECT_GT(FindSymbBmp(*layer, overlay)->picture->width, before);
  EXPECT_FALSE(Restyled(*point));
}

TEST_F(StyleModes, FillPatternsOutsideTheTableKeepTheDefaultBrush) {
  const int32_t defaultBrush = layer->Styles().defBrush;
  TLayerViewParam p = layer->Param();
  p.uniformBrushFore = kRedRef;
  // Each out-of-table pattern is rejected before any brush is added: neither the default brush id
  // nor the brush count changes.
  for (int32_t pattern : {0, 176, -3}) {
    const int32_t brushes = layer->Styles().brushes.Count();
    p.uniformBrushPattern = pattern;
    TakeOver(p);
    EXPECT_EQ(layer->Styles().defBrush, defaultBrush) << pattern;
    EXPECT_EQ(layer->Styles().brushes.Count(), brushes) << pattern;
  }
  p.uniformBrushPattern = 2;
  TakeOver(p);
  EXPECT_EQ(FindBrush(*layer, layer->Styles().defBrush)->foreColor, kRedRef);
  // A pen needs a pattern of the table and a width of 1 to 2047.
  const int32_t defaultPen = layer->Styles().defPen;
  p.uniformPenColor = kGreenRef;
  // Both values just outside 1 to 2047 leave the default pen id as it was.
  for (int32_t width : {0, 2048}) {
    p.uniformPenWidth = width;
    TakeOver(p);
    EXPECT_EQ(layer->Styles().defPen, defaultPen) << width;
  }
}

TEST_F(StyleModes, UniformModeDrawsEveryObjectWithTheDefaultsAndSelectedOnesWithTheirOverlay) {
  TFeatureM* plain = Area(10, 10, kGreenRef, kRedRef);
  TFeatureM* selected = Area(100, 10, kGreenRef, kRedRef);
  selected->selected = 1;
  // Both state bits are set so the last check can show that taking over the mode clears the
  // out-of-scale bit and keeps the host bit.
  selected->state = kStateOutOfScaleRange | kStateHiddenByHost;
  TLayerViewParam p = layer->Param();
  p.styleMode = kStyleModeUniform;
  p.uniformBrushFore = kYellowRef;
  p.uniformPenColor = kYellowRef;
  p.uniformPenWidth = 5;
  TakeOver(p);
  Draw();
  EXPECT_EQ(FillOf(*plain), kYellow);
  EXPECT_EQ(LineOf(*plain), kYellow);
  // For the selected area the brush record pairs the layer's default brush with the area's
  // selection brush and is flagged as combined.
  const TIdBrushBmp* brush = FindBrushBmp(*layer, BrushRecord(*layer, *selected));
  EXPECT_EQ(brush->styleId, layer->Styles().defBrush);
  EXPECT_EQ(brush->secondId, SelectionBrush(*layer, *selected));
  EXPECT_EQ(brush->combined, 1);
  EXPECT_EQ(selected->state, kStateHiddenByHost);  // only the scale bits are cleared
}

TEST_F(StyleModes, ClassModeTakesOnlyTheStylesTheClassSets) {
  TFeatureM* area = Area(10, 10, kGreenRef, kRedRef);
  // Two empty items come first so that the pen item gets id 3, as the assert checks, and the
  // area's class number must match it.
  for (int i = 0; i < 2; ++i) AddClassItem(*layer, {});
  ASSERT_EQ(AddClassItemPen(*layer, {kYellowRef, 2, 5}), 3);
  area->EditExtras().thematicClass = 3;
  // A selection brush of the area's own, separate from the layer default, lets the later steps
  // show which of the two each path uses.
  SetSelectionBrush(*layer, *area, SolidBrush(kRedRef));
  SwitchMode(kStyleModeClasses);
  Draw();
  EXPECT_EQ(FillOf(*area), kGreen);   // its own brush
  EXPECT_EQ(LineOf(*area), kYellow);  // the class's pen

  // Selected: the own brush with the layer's default selection brush, the class pen without overlay.
  area->selected = 1;
  // Applying all classes to a selected area pairs its own brush with the layer's default selection
  // brush, not the one set above, and takes the class's pen record as it is.
  ApplyThematicClasses(*layer);
  const TIdBrushBmp* brush = FindBrushBmp(*layer, BrushRecord(*layer, *area));
  EXPECT_EQ(brush->styleId, area->brush);
  EXPECT_EQ(brush->secondId, layer->Styles().defSelBrush);
  EXPECT_EQ(brush->combined, 1);
  EXPECT_EQ(PenRecord(*layer, *area), GetClassItem(*layer, 3)->penBmp);
  // One object with the overlay takes its own selection brush.
  UpdateObjDrawStyle(*layer, *area, 1);
  EXPECT_EQ(FindBrushBmp(*layer, BrushRecord(*layer, *area))->secondId, SelectionBrush(*layer, *area));
  EXPECT_EQ(PenRecord(*layer, *area), GetClassItem(*layer, 3)->penBmp);
  // A class outside the list sets nothing.
  area->EditExtras().thematicClass = 9;
  UpdateObjDrawStyle(*layer, *area, 0);
  EXPECT_EQ(PenRecord(*layer, *area), GetPenBmpId(*layer, area->pen));
}

TEST_F(StyleModes, OneObjectFollowsTheModeWithTheOverlayOnlyWhenCombined) {
  TFeatureM* area = Area(10, 10, kGreenRef, kRedRef);
  SetSelectionBrush(*layer, *area, SolidBrush(kYellowRef));
  SetSelectionPen(*layer, *area, WidePen(kYellowRef));
  // An item that sets no style leaves class mode nothing to replace, so that case expects the
  // area's own brush.
  area->EditExtras().thematicClass = AddClassItem(*layer, {});  // a class that sets nothing
  const struct {
    int32_t mode;
    int combine;
    int32_t brushStyle;
    int32_t combined;
  } cases[] = {{kStyleModeOwn, 0, area->brush, 0},
               {kStyleModeOwn, 1, area->brush, 1},
               {kStyleModeUniform, 0, layer->Styles().defBrush, 0},
               {kStyleModeUniform, 1, layer->Styles().defBrush, 1},
               {kStyleModeClasses, 1, area->brush, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << "/" << c.combine);
    // The mode is written straight into the parameters, bypassing SetViewParam, so only
    // UpdateObjDrawStyle reacts to it.
    layer->Param().styleMode = c.mode;
    UpdateObjDrawStyle(*layer, *area, c.combine);
    const TIdBrushBmp* brush = FindBrushBmp(*layer, BrushRecord(*layer, *area));
    const TIdPenBmp* pen = FindPenBmp(*layer, PenRecord(*layer, *area));
    EXPECT_EQ(brush->styleId, c.brushStyle);
    EXPECT_EQ(brush->combined, c.combined);
    EXPECT_EQ(pen->combined, c.combined);
    if (c.combined) {
      EXPECT_EQ(brush->secondId, SelectionBrush(*layer, *area));
    }
  }
  // Another mode, a picture and the state word are left alone.
  area->state = kStateOutOfScaleRange;
  Mark(*area);
  // Mode 3 is unknown, as in the first test; with it UpdateObjDrawStyle keeps the marked records
  // even when asked to combine.
  layer->Param().styleMode = 3;
  UpdateObjDrawStyle(*layer, *area, 1);
  EXPECT_FALSE(Restyled(*area));
  layer->Param().styleMode = kStyleModeOwn;
  // A picture object is skipped in own mode as well, and neither call clears the out-of-scale bit,
  // unlike taking over a mode.
  area->type = FT_PICTURE;
  UpdateObjDrawStyle(*layer, *area, 0);
  EXPECT_FALSE(Restyled(*area));
  EXPECT_EQ(area->state, kStateOutOfScaleRange);
}

TEST_F(StyleModes, ApplyingOneClassRestylesOnlyItsObjectsWithTheirOwnSelectionStyles) {
  TFeatureM* inClass = Area(10, 10, kGreenRef, kRedRef);
  TFeatureM* other = Area(100, 10, kGreenRef, kRedRef);
  // The class sets only a brush, so the object in it keeps its own pen.
  ASSERT_EQ(AddClassItemBrush(*layer, {kYellowRef, kWhiteRef, 2, 0}), 1);
  inClass->EditExtras().thematicClass = 1;
  inClass->selected = 1;
  Mark(*inClass);
  Mark(*other);
  other->state = kStateOutOfScaleRange;
  ApplyThematicClass(*layer, 1);
  // Although selected, the object takes the class's brush record as it is, while its own pen is
  // paired with its own selection pen.
  EXPECT_EQ(BrushRecord(*layer, *inClass), GetClassItem(*layer, 1)->brushBmp);
  EXPECT_EQ(FindPenBmp(*layer, PenRecord(*layer, *inClass))->secondId, SelectionPen(*layer, *inClass));
  // The object of no class keeps its marked records, yet its out-of-scale bit is cleared as well,
  // so the call touches that bit outside the class too.
  EXPECT_FALSE(Restyled(*other));
  EXPECT_EQ(other->state, 0u);
}

}  // namespace
}  // namespace polvex
