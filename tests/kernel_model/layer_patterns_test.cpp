// A layer's line patterns and pattern bitmaps with the library's own sheets:
// the drawing records that hold them, lines and areas drawn with them, and the
// special line and rectangle.
#include <gtest/gtest.h>

#include <QPainter>

#include "draw_fixture.h"
#include "kernel/model/patterns/layer_special_figures.h"
#include "kernel/model/styles/style_registry.h"

namespace polvex {
namespace {

using namespace testing;

constexpr uint32_t kRedRef = 0x0000FF, kGreenRef = 0x00FF00, kWhiteRef = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0;

class LayerPatterns : public BlueSurfaceLayerTest {
 protected:
  int Count(uint32_t colour, QRect box = QRect(0, 0, kSurface, kSurface)) {
    canvas->Flush();
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) n += (image.pixel(x, y) & 0xFFFFFFu) == colour;
    return n;
  }
};

TEST_F(LayerPatterns, DrawingRecordsHoldPatternsAndBitmaps) {
  const TIdPenBmp* dashed = FindPenBmp(*layer, GetPenBmpId(*layer, layer->Styles().defSelPen));  // pattern 46
  ASSERT_TRUE(dashed->needsPattern);
  ASSERT_NE(dashed->pattern, nullptr);
  EXPECT_EQ(dashed->pattern->Period(), 12);
  const TIdPenBmp* arrow = FindPenBmp(*layer, GetPenBmpId(*layer, AddPen(*layer, kRedRef, 59, 1)));
  EXPECT_FALSE(arrow->needsPattern);
  ASSERT_NE(arrow->pattern, nullptr);
  EXPECT_TRUE(arrow->pattern->hasEnd);
  EXPECT_EQ(FindPenBmp(*layer, GetPenBmpId(*layer, layer->Styles().defPen))->pattern, nullptr);  // solid
  // The default selection brush (pattern 51) has its bitmap; a solid brush paired
  // with it has the overlay in the contrast of its own colour.
  const TIdBrushBmp* selection = FindBrushBmp(*layer, GetBrushBmpId(*layer, layer->Styles().defSelBrush));
  ASSERT_FALSE(selection->pattern.isNull());
  const int32_t green = AddBrush(*layer, kGreenRef, kWhiteRef, 0, 0);
  const TIdBrushBmp* paired = FindBrushBmp(*layer, AddIdBrushBmp(*layer, green, layer->Styles().defSelBrush, 1));
  ASSERT_FALSE(paired->pattern.isNull());
  int magenta = 0, plain = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const QRgb c = paired->pattern.pixel(x, y) & 0xFFFFFFu;
      magenta += c == 0xFF00FFu;
      plain += c == kGreen;
      EXPECT_EQ(c == 0xFF00FFu, (selection->pattern.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu);
    }
  EXPECT_GT(magenta, 0);
  EXPECT_GT(plain, 0);
}

TEST_F(LayerPatterns, LinesAndAreasDrawWithPatternsAndNoFillWithoutABitmap) {
  TFeatureM* line = AddShape(*layer, FT_POLYLINE, {Ring{{{10, 150}, {190, 150}}}});
  Style(*layer, *line, AddPen(*layer, kRedRef, 46, 1), layer->Styles().drawBrush);
  TFeatureM* arrow = AddShape(*layer, FT_POLYLINE, {Ring{{{10, 120}, {100, 120}}}});
  Style(*layer, *arrow, AddPen(*layer, kRedRef, 59, 1), layer->Styles().drawBrush);
  // A fill pattern past the sheets: no bitmap, so no fill; the outline stays.
  TFeatureM* area = AddShape(*layer, FT_REGION, {Square(20, 20, 80, 80)});
  Style(*layer, *area, AddPen(*layer, kBlack, 2, 1), AddBrush(*layer, kGreenRef, kWhiteRef, 300, 0));
  // Style 47 (fill pattern 51): red strokes on white.
  TFeatureM* hatched = AddShape(*layer, FT_REGION, {Square(120, 20, 180, 80)});
  Style(*layer, *hatched, AddPen(*layer, kBlack, 1, 1), AddBrush(*layer, kRedRef, kWhiteRef, 47, 0));
  layer->Draw();
  EXPECT_GT(Count(kRed, QRect(125, 125, 50, 50)), 100);
  EXPECT_GT(Count(0xFFFFFF, QRect(125, 125, 50, 50)), 100);
  const int dashes = Count(kRed, QRect(10, 50, 181, 1));
  EXPECT_GT(dashes, 40);
  EXPECT_LT(dashes, 181);
  EXPECT_EQ(Count(kRed, QRect(10, 80, 91, 1)), 91);  // 59: solid in its own colour
  EXPECT_GT(Count(kRed, QRect(101, 76, 10, 9)), 0);  // its end decoration past the last point
  EXPECT_EQ(Count(kGreen), 0);
  EXPECT_GT(Count(kBlack, QRect(20, 120, 61, 1)), 50);
}

TEST_F(LayerPatterns, ArrowLineBodiesTakeTheSameColourInALayerAndAsASpecialLine) {
  // A red pen: the bodies of 59 to 62 keep it, the other arrow lines are black.
  const struct {
    int32_t pattern;
    uint32_t body;
  } cases[] = {{59, kRed}, {61, kRed}, {62, kRed}, {78, kBlack}, {80, kBlack}, {88, kBlack}, {95, kBlack}, {104, kBlack}};
  int row = 10;  // each case on rows of its own: the layer's line, the special line 10 rows below
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    TFeatureM* line = AddShape(*layer, FT_POLYLINE, {Ring{{{10, 200.0 - row}, {100, 200.0 - row}}}});
    Style(*layer, *line, AddPen(*layer, kRedRef, c.pattern, 1), layer->Styles().drawBrush);
    DrawSpecialLine(*layer, *canvas, QPoint(10, row + 10), QPoint(100, row + 10), {kRedRef, c.pattern, 1});
    canvas->Flush();
    EXPECT_EQ(image.pixel(50, row + 10) & 0xFFFFFFu, c.body);
    row += 20;
  }
  layer->Draw();
  canvas->Flush();
  row = 10;
  for (const auto& c : cases) {
    EXPECT_EQ(image.pixel(50, row) & 0xFFFFFFu, c.body) << c.pattern;
    row += 20;
  }
}

TEST_F(LayerPatterns, SpecialRectangleFillsAndOutlinesByItsStyles) {
  const QRect box(QPoint(20, 20), QPoint(60, 50));
  const TSpecialPen redSolid{kRedRef, 2, 1};
  // Style 1 with the transparent flag: the outline only.
  EXPECT_EQ(DrawSpecialRect(*layer, *canvas, box, {kGreenRef, kWhiteRef, 1, true}, redSolid), 1);
  EXPECT_EQ(Count(kRed), 2 * 41 + 2 * 29);
  EXPECT_EQ(Count(kGreen), 0);
  image.fill(QColor(0, 0, 255));
  // Pen pattern 1: the fill only, left..right - 1 by top..bottom - 1.
  EXPECT_EQ(DrawSpecialRect(*layer, *canvas, box, {kGreenRef, kWhiteRef, 0, false}, {kRedRef, 1, 1}), 1);
  EXPECT_EQ(Count(kGreen), 40 * 30);
  EXPECT_EQ(Count(kRed), 0);
  image.fill(QColor(0, 0, 255));
  // A pattern bitmap with a transparent background leaves the blue between strokes.
  EXPECT_EQ(DrawSpecialRect(*layer, *canvas, box, {kGreenRef, kWhiteRef, 8, true}, {kRedRef, 1, 1}), 1);
  EXPECT_GT(Count(kGreen), 0);
  EXPECT_GT(Count(kBlue, box.adjusted(0, 0, -1, -1)), 0);
  EXPECT_EQ(Count(0xFFFFFF), 0);
  // A style without a cell draws nothing and fails.
  image.fill(QColor(0, 0, 255));
  EXPECT_EQ(DrawSpecialRect(*layer, *canvas, box, {kGreenRef, kWhiteRef, 296, false}, redSolid), 0);
  EXPECT_EQ(Count(kBlue), kSurface * kSurface);
}

TEST_F(LayerPatterns, SpecialLineOnAHostPainterAndAtAbsurdWidths) {
  QImage host(100, 60, QImage::Format_ARGB32_Premultiplied);
  host.fill(Qt::white);
  {
    QPainter painter(&host);
    platform::Canvas onPainter(&painter);
    DrawSpecialLine(*layer, onPainter, QPoint(10, 30), QPoint(90, 30), {kRedRef, 2, 3});
    // The widest pattern is made at 204 pixels whatever the width asked.
    DrawSpecialLine(*layer, onPainter, QPoint(0, 0), QPoint(99, 59), {kRedRef, 3, 1000000});
    DrawSpecialLine(*layer, onPainter, QPoint(0, 0), QPoint(99, 0), {kRedRef, 3, -5});
  }
  // Three rows from the centre row 0 outwards: the rows after it lie above a line running right.
  for (int y : {28, 29, 30}) EXPECT_EQ(host.pixel(50, y) & 0xFFFFFFu, kRed) << y;
  EXPECT_EQ(host.pixel(50, 31) & 0xFFFFFFu, 0xFFFFFFu);
  for (int width = 10; width <= 18; ++width)
    DrawSpecialLine(*layer, *canvas, QPoint(5, 5 + width), QPoint(195, 5 + width), {kRedRef, 40, width});
  EXPECT_GT(Count(kRed), 0);
}

}  // namespace
}  // namespace polvex
