/*
 * Tests a layer from construction to its first settings. The kind flags come from the file name's
 * extension, and failed opens go to the message log. Layer ids are taken from a shared counter.
 * The tests also check the default styles and their drawing records, the find-or-add style tables,
 * the length limits on names, the inversion of scale limits, and setting up a new layer with an
 * extent, fields and a projection. LastMessage reads the process's message log to check the error
 * texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/model/layer.h"
#include "kernel/model/layer/layer_names.h"
#include "kernel/model/styles/style_registry.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using testing::LastMessage;
using testing::NewEmptyLayer;

// The extension is matched in any letter case and after the last separator, whether '/' or '\\'.
// That is why "dir.tab/file" has no kind.
TEST(LayerKind, FromTheFileNamesExtension) {
  struct Case {
    const char* file;
    TLayerKind kind;
  };
  const Case cases[] = {
      {"photo.jpeg", LK_PICTURE},      {"PHOTO.JPG", LK_PICTURE},       {"scan.tiff", LK_PICTURE},
      {"scan.TIF", LK_PICTURE},        {"a.bmp", LK_PICTURE},           {"a.Png", LK_PICTURE},
      {"a.gif", LK_PICTURE},           {"a.ecw", LK_PICTURE},           {"a.dcm", LK_PICTURE},
      {"roads.shx", LK_SHAPEFILE},     {"roads.SHP", LK_SHAPEFILE},     {"x.dbf", LK_DBF},
      {"city.TAB", LK_MAPINFO_TAB},    {"city.tab", LK_MAPINFO_TAB},    {"city.mif", LK_MAPINFO_MIF},
      {"notes.txt", LK_UNKNOWN},       {"noextension", LK_UNKNOWN},     {"dir.tab/file", LK_UNKNOWN},
      {"C:\\maps\\roads.shp", LK_SHAPEFILE},
  };
  int32_t counter = 0;
  for (const Case& c : cases) {
    TLayer layer(nullptr, c.file, counter);
    EXPECT_EQ(layer.Source().kind, c.kind) << c.file;
    EXPECT_EQ(layer.Source().isPicture, c.kind == LK_PICTURE ? 1 : 0) << c.file;
    EXPECT_EQ(layer.Source().isShapefile, c.kind == LK_SHAPEFILE ? 1 : 0) << c.file;
    EXPECT_EQ(layer.Source().isMif, c.kind == LK_MAPINFO_MIF ? 1 : 0) << c.file;
    // A freshly built layer, not yet opened, has an empty extent.
    EXPECT_EQ(layer.Bounds().extentEmpty, 1);
  }
}

TEST(LayerOpen, AnUnknownKindReportsTheOpenError) {
  int32_t counter = 0;
  TLayer layer(nullptr, "notes.txt", counter);
  // Opening fails with 0, and the error goes to the message log as "caption | text".
  EXPECT_EQ(layer.OpenLay(false), 0);
  EXPECT_EQ(LastMessage(), "Error | Ошибка открытия файла notes.txt");
}

TEST(LayerOpen, AFileNameTooLongForTheLayerIsNotOpenedUnderItsCutName) {
  int32_t counter = 0;
  const std::string longName = std::string(1500, 'a') + ".txt.tab";
  TLayer layer(nullptr, longName, counter);
  // The name is cut to 1023 characters, which drops ".txt.tab", so the layer has no kind.
  EXPECT_EQ(std::string(GetLayName(layer)).size(), 1023u);
  EXPECT_EQ(layer.Source().kind, LK_UNKNOWN);  // the kind comes from the cut name
  EXPECT_EQ(layer.OpenLay(false), 0);
  // The error message shows the cut name, not the name that was passed in.
  EXPECT_EQ(LastMessage(), "Error | Ошибка открытия файла " + std::string(1023, 'a'));
}

TEST(LayerOpen, LayersOfOneViewGetConsecutiveIds) {
  // Each new layer takes the counter's current value as its id and increments the counter: 5 and
  // 6, leaving 7.
  int32_t counter = 5;
  auto first = NewEmptyLayer(counter);
  auto second = NewEmptyLayer(counter);
  EXPECT_EQ(first->GetLayId(), 5);
  EXPECT_EQ(second->GetLayId(), 6);
  EXPECT_EQ(counter, 7);
  EXPECT_EQ(first->Bounds().extentEmpty, 1);
  EXPECT_EQ(first->Cursor().lastId, -1);
}

TEST(LayerOpen, DefaultStylesAndParameters) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  TLayer& l = *layer;

  struct BrushCase {
    int32_t id;
    uint32_t fore, back;
    int32_t style, transparent;
  };
  // Brush 0 is the selection brush, and brush 1 is both the default brush and the drawing brush.
  EXPECT_EQ(l.Styles().defSelBrush, 0);
  EXPECT_EQ(l.Styles().defBrush, 1);
  EXPECT_EQ(l.Styles().drawBrush, 1);
  for (const BrushCase& c : {BrushCase{0, 0x1FFFFFFF, 0x00FFFFFF, BrushPatternToStyle(51), 1},
                             BrushCase{1, 0x00FFFFFF, 0x00FFFFFF, 0, 0}}) {
    const TIdBrush* b = FindBrush(l, c.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->foreColor, c.fore);
    EXPECT_EQ(b->backColor, c.back);
    EXPECT_EQ(b->style, c.style);
    EXPECT_EQ(b->transparent, c.transparent);
    // The style-to-pattern conversion gives pattern 51 back for brush 0, and brush 1's style 0
    // gives pattern 2.
    EXPECT_EQ(BrushStyleToPattern(b->style), c.id == 0 ? 51 : 2);
  }
  EXPECT_EQ(l.Styles().brushes.Count(), 2);

  struct PenCase {
    int32_t id;
    uint32_t color, pattern;
    int32_t width;
  };
  // Pen 0 is the default selection pen, pen 1 the area selection pen, and pen 2 both the drawing
  // and default pen.
  EXPECT_EQ(l.Styles().defSelPen, 0);
  EXPECT_EQ(l.Styles().areaSelPen, 1);
  EXPECT_EQ(l.Styles().drawPen, 2);
  EXPECT_EQ(l.Styles().defPen, 2);
  for (const PenCase& c : {PenCase{0, 255, 46, 1}, PenCase{1, 0x1FFFFFFF, 1, 1}, PenCase{2, 0, 2, 1}}) {
    const TIdPen* p = FindPen(l, c.id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->color, c.color);
    EXPECT_EQ(p->pattern, c.pattern);
    EXPECT_EQ(p->width, c.width);
  }
  EXPECT_EQ(l.Styles().pens.Count(), 3);

  struct SymbCase {
    int32_t id;
    const char* name;
    uint32_t style;
    int32_t number, size;
    uint32_t color;
  };
  // Symbol 0 is the default symbol, 1 the selection symbol and 2 the drawing symbol.
  EXPECT_EQ(l.Styles().defSymb, 0);
  EXPECT_EQ(l.Styles().defSelSymb, 1);
  EXPECT_EQ(l.Styles().drawSymb, 2);
  for (const SymbCase& c : {SymbCase{0, "", 0, 1, 16, 0}, SymbCase{1, "Symbol", 0, 1, -1, 180},
                            SymbCase{2, "Symbol", 0, 183, 12, 0}}) {
    const TIdSymb* s = FindSymb(l, c.id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, c.name);
    EXPECT_EQ(s->style, c.style);
    EXPECT_EQ(s->number, c.number);
    EXPECT_EQ(s->size, c.size);
    EXPECT_EQ(s->color, c.color);
  }
  EXPECT_EQ(l.Styles().drawSymbKind, 2);
  EXPECT_STREQ(GetLabelFontName(l), "Arial");
  EXPECT_STREQ(GetFontNameUniform(l), "");

  // Every style has its own drawing record; class item 0 draws with the defaults.
  EXPECT_EQ(GetPenBmpId(l, l.Styles().defSelPen), 0);
  ASSERT_EQ(l.Styles().classItems.size(), 1u);
  EXPECT_EQ(l.Styles().classItems[0].brushBmp, GetBrushBmpId(l, l.Styles().defBrush));
  EXPECT_EQ(l.Styles().classItems[0].penBmp, GetPenBmpId(l, l.Styles().defPen));
  EXPECT_EQ(l.Styles().classItems[0].symbBmp, GetSymbBmpId(l, l.Styles().defSymb));
  EXPECT_EQ(l.Styles().penBmps.Find(GetPenBmpId(l, l.Styles().defSelPen))->needsPattern, 1);  // pattern 46

  EXPECT_EQ(l.Param().uniformBrushFore, 0x00FFFFFFu);
  EXPECT_EQ(l.Param().uniformBrushBack, 0x00FFFFFFu);
  EXPECT_EQ(l.Param().uniformBrushPattern, 2);
  EXPECT_EQ(l.Param().uniformPenColor, 0u);
  EXPECT_EQ(l.Param().uniformPenPattern, 2);
  EXPECT_EQ(l.Param().uniformPenWidth, 1);
  EXPECT_EQ(l.Param().uniformSymbChar, 1);
  EXPECT_EQ(l.Param().uniformSymbSize, 16);
  // The layer's work bitmap is 140 by 140.
  EXPECT_EQ(l.Styles().workBitmap.size(), QSize(140, 140));
}

TEST(LayerStyles, FindOrAddMatchesAllAttributes) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  // AddPen returns the existing id when color, pattern and width all match, and a new id when any
  // of them differs.
  const int32_t pen = AddPen(*layer, 0x00FF00, 2, 3);
  EXPECT_EQ(AddPen(*layer, 0x00FF00, 2, 3), pen);
  EXPECT_NE(AddPen(*layer, 0x00FF00, 2, 4), pen);
  // Widths above 10 are MapInfo point widths: kept as given, drawn in pixels.
  EXPECT_EQ(FindPen(*layer, AddPen(*layer, 1, 5, 30))->width, 30);
  // Worked pixel widths: 30 and 25 give 2, while 19 gives 1, and so does 200 with pattern 2.
  EXPECT_EQ(PenPixels(*FindPen(*layer, AddPen(*layer, 1, 5, 30))), 2);
  EXPECT_EQ(PenPixels(*FindPen(*layer, AddPen(*layer, 1, 5, 25))), 2);
  EXPECT_EQ(PenPixels(*FindPen(*layer, AddPen(*layer, 1, 5, 19))), 1);
  EXPECT_EQ(PenPixels(*FindPen(*layer, AddPen(*layer, 1, 2, 200))), 1);
  // Symbols differing only in their names are different styles.
  const int32_t a = AddSymb(*layer, "Wingdings", 0, 65, 12, 0);
  const int32_t b = AddSymb(*layer, "Webdings", 0, 65, 12, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(AddSymb(*layer, "Wingdings", 0, 65, 12, 0), a);
  // A pairing with a selection pen of no line is the pen's own drawing record.
  EXPECT_EQ(AddIdPenBmp(*layer, pen, layer->Styles().areaSelPen, 1), GetPenBmpId(*layer, pen));
  // A pen id with no pen gives -1, and an error is posted to the message log.
  EXPECT_EQ(AddIdPenBmp(*layer, 99, -1, 0), -1);
  EXPECT_EQ(LastMessage(), "Error | Обнаружен объект TIdPenBmp, содержащий Id несуществующего TIdPen объекта");
}

TEST(LayerNames, AreCutToTheirFields) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  // The layer name is limited to 1023 characters, and both font names to 511.
  SetLayName(*layer, std::string(2000, 'n'));
  EXPECT_EQ(std::string(GetLayName(*layer)), std::string(1023, 'n'));
  SetLabelFontName(*layer, std::string(600, 'f'));
  EXPECT_EQ(std::string(GetLabelFontName(*layer)), std::string(511, 'f'));
  SetFontNameUniform(*layer, std::string(512, 'u'));
  EXPECT_EQ(std::string(GetFontNameUniform(*layer)), std::string(511, 'u'));
}

TEST(LayerScales, InvertSwapsUnsetAndInfiniteLimits) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  layer->Param().labelScaleMin = 0.25;
  // Limits at 0 and 1e14 trade places; other values become 1000 divided by the value. Worked: 1000
  // / 0.25 = 4000, and inverting again gives 0.25 back.
  layer->InvertScales(1000);
  EXPECT_EQ(layer->Param().scaleMin, 1e14);
  EXPECT_EQ(layer->Param().scaleMax, 0.0);
  EXPECT_DOUBLE_EQ(layer->Param().labelScaleMin, 4000.0);
  layer->InvertScales(1000);
  EXPECT_EQ(layer->Param().scaleMin, 0.0);
  EXPECT_DOUBLE_EQ(layer->Param().labelScaleMin, 0.25);
}

TEST(LayerNew, InitNewLayTakesExtentFieldsAndProjection) {
  int32_t counter = 0;
  TLayer layer(nullptr, "empty", counter);
  const std::vector<field_DB_struct> specs = {{"ID", 2, 10, 0}, {"NAME", 1, 40, 0}};
  // InitNewLay returns 1. It sets the given extent, copies the field definitions, and builds
  // source and work projections with separate handles.
  EXPECT_EQ(layer.InitNewLay({0, 0, 100, 50}, 3, 7, 7, &specs, nullptr), 1);
  EXPECT_EQ(layer.Bounds().extentEmpty, 0);
  EXPECT_EQ(layer.Bounds().extent.xmax, 100);
  ASSERT_EQ(layer.Content().fields.size(), 2u);
  EXPECT_EQ(layer.Content().fields[1].name, "NAME");
  ASSERT_NE(layer.Source().srcProj, nullptr);
  ASSERT_NE(layer.Source().workProj, nullptr);
  EXPECT_EQ(layer.Source().srcProj->x0, 7500000);
  EXPECT_NE(layer.Source().workProj->handle, nullptr);
  EXPECT_NE(layer.Source().workProj->handle, layer.Source().srcProj->handle);

  TLayer flat(nullptr, "flat", counter);
  // The zero-width extent leaves the extent marked empty, a null field list adds no fields, and
  // the projection is plain with unit size 1.
  EXPECT_EQ(flat.InitNewLay({0, 0, 0, 10}, 2, 0, 1, nullptr, nullptr), 1);
  EXPECT_EQ(flat.Bounds().extentEmpty, 1);
  EXPECT_TRUE(flat.Content().fields.empty());
  EXPECT_EQ(flat.Source().srcProj->type, PROJ_PLAIN);
  EXPECT_DOUBLE_EQ(flat.Source().srcProj->unitSize, 1.0);
}

}  // namespace
}  // namespace polvex
