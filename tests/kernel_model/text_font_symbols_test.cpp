// Font symbols: size from points and the layer's relative size, the character
// centred on its point, outlines, rotation.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <cmath>

#include "kernel/model/symbols/font_symbols.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/symbols/symbol_charset.h"
#include "kernel/model/drawing/text_draw.h"
#include "text_recording_canvas.h"

namespace polvex {
namespace {

using namespace testing;

constexpr platform::TColorRef kGreen = 0x00FF00;

TIdSymb Symbol(uint32_t style, int32_t size = 16, int32_t number = 'W') {
  TIdSymb symbol;
  symbol.color = kGreen;
  symbol.style = style;
  symbol.size = size;
  symbol.number = number;
  symbol.name = "Arial";
  return symbol;
}

class FontSymbols : public ::testing::Test {
 protected:
  QImage image = BlueSurface();
  TextRecordingCanvas canvas{&image};
};

TEST(PointsToFontHeight, NinetySixDotsPerInch) {
  EXPECT_EQ(PointsToFontHeight(24), -32);
  EXPECT_EQ(PointsToFontHeight(8), -11);  // 10.67 rounded
  EXPECT_EQ(PointsToFontHeight(0), 0);
}

TEST_F(FontSymbols, SizeScalesWithTheLayersRelativeSymbolSize) {
  DrawFontSymbol(canvas, Symbol(0), 1.5, 100, 100, 0, false);
  ASSERT_EQ(canvas.writes.size(), 1u);
  EXPECT_EQ(canvas.writes[0].font.height, PointsToFontHeight(24));
  EXPECT_EQ(canvas.writes[0].font.color, kGreen);
  EXPECT_EQ(canvas.writes[0].mode, platform::TRANSPARENT);
}

TEST_F(FontSymbols, TheCharacterIsCentredOnItsPoint) {
  DrawFontSymbol(canvas, Symbol(0, 30), 1.0, 100, 80, 0, false);
  canvas.Flush();
  ASSERT_EQ(canvas.writes.size(), 1u);
  const QSize cell = TextExtent(canvas.writes[0].font, "W");
  EXPECT_EQ(canvas.writes[0].x, 100 - cell.width() / 2);
  EXPECT_EQ(canvas.writes[0].y, 80 - cell.height() / 2);
  const Ink ink = InkOf(image, 0x00FF00);
  ASSERT_GT(ink.count, 20);
  EXPECT_NEAR(ink.bounds.center().x(), 100, 3);
  EXPECT_TRUE(ink.bounds.contains(100, 80));
}

TEST_F(FontSymbols, OutlinesAreWrittenAroundTheCharacterFirst) {
  struct Case {
    uint32_t style;
    size_t writes;
    platform::TColorRef outline;
  } cases[] = {
      {0x000, 1, 0},
      {0x010, 5, 0x000000},
      {0x200, 5, 0xFFFFFF},
      {0x210, 5, 0xFFFFFF},  // the white bit decides the colour
  };
  for (const Case& c : cases) {
    canvas.writes.clear();
    DrawFontSymbol(canvas, Symbol(c.style), 1.0, 50, 50, 0, false);
    ASSERT_EQ(canvas.writes.size(), c.writes) << c.style;
    const auto& last = canvas.writes.back();
    EXPECT_EQ(last.font.color, kGreen) << c.style;
    for (size_t i = 0; i + 1 < c.writes; ++i) {
      EXPECT_EQ(canvas.writes[i].font.color, c.outline) << c.style;
      EXPECT_EQ(std::abs(canvas.writes[i].x - last.x), 1) << c.style;
      EXPECT_EQ(std::abs(canvas.writes[i].y - last.y), 1) << c.style;
    }
  }
}

TEST_F(FontSymbols, RotatedSymbolsTurnTheirCellAboutThePoint) {
  DrawFontSymbol(canvas, Symbol(0x10, 20), 1.0, 100, 100, 90, false);
  ASSERT_EQ(canvas.writes.size(), 5u);
  const auto& w = canvas.writes.back();
  EXPECT_EQ(w.font.angle, 900);
  platform::GdiFont font;
  font.height = PointsToFontHeight(20);
  const QSize cell = TextExtent(font, "W");
  EXPECT_EQ(w.font.height, cell.height());  // the measured cell height
  // Turned a quarter left on screen, the cell's centre lies at corner + (h/2, -w/2): the point itself.
  EXPECT_NEAR(w.x + cell.height() / 2.0, 100, 1.5);
  EXPECT_NEAR(w.y - cell.width() / 2.0, 100, 1.5);
}

TEST_F(FontSymbols, KeptFontsAndBadCharacters) {
  DrawFontSymbol(canvas, Symbol(0, 16), 1.0, 50, 50, 0, false);
  // The same drawing record again: the font is taken as it is, even when the record would say otherwise.
  DrawFontSymbol(canvas, Symbol(0, 40), 1.0, 80, 50, 0, true);
  ASSERT_EQ(canvas.writes.size(), 2u);
  EXPECT_EQ(canvas.writes[1].font.height, canvas.writes[0].font.height);
  canvas.writes.clear();
  for (int32_t number : {0, -5, 0x10000}) DrawFontSymbol(canvas, Symbol(0, 16, number), 1.0, 50, 50, 0, false);
  EXPECT_TRUE(canvas.writes.empty());
}

// No "Symbol" font is installed here: its codes are written as the Unicode
// characters they draw, and whatever no font can show becomes the mark, never
// a missing-glyph box.
TEST_F(FontSymbols, SymbolFontCodesBecomeUnicodeAndUnknownCharactersAMark) {
  const QString mark{QChar(kMissingSymbolMark)};
  const struct {
    const char* font;
    int32_t number;
    QString written;
  } cases[] = {
      {"Symbol", 183, QString::fromUtf8("\u2022")},     // the drawing symbol: a bullet
      {"SYMBOL", 0xF0B7, QString::fromUtf8("\u2022")},  // the private-use form of the same code
      {"Symbol", 'a', QString::fromUtf8("\u03B1")},
      {"Symbol", 0xA9, QString::fromUtf8("\u2665")},
      {"Symbol", 'A', QString::fromUtf8("\u0391")},
      {"Symbol", 1, mark},     // the selection symbol's code: empty in the font
      {"Symbol", 0x80, mark},  // a hole in the font's table
      {"Arial", 'W', "W"},
      {"Arial", 0xE123, mark},  // private use: no font here has it
  };
  for (const auto& c : cases) {
    canvas.writes.clear();
    TIdSymb symbol = Symbol(0, 16, c.number);
    symbol.name = c.font;
    DrawFontSymbol(canvas, symbol, 1.0, 50, 50, 0, false);
    ASSERT_EQ(canvas.writes.size(), 1u) << c.font << " " << c.number;
    EXPECT_EQ(canvas.writes[0].text, c.written) << c.font << " " << c.number;
    EXPECT_TRUE(QFontMetrics(platform::ToQFont(canvas.writes[0].font)).inFontUcs4(canvas.writes[0].text.toUcs4()[0]));
  }
}

TEST(FontSymbolsInLayers, PointObjectsOfFontSymbolsAreDrawnAtTheirPoint) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  QImage image = BlueSurface();
  TextRecordingCanvas canvas(&image);
  AttachSurface(*layer, image, canvas);
  TFeatureM* point = AddPoint(*layer, 60, 140);
  point->symb = AddSymb(*layer, "Arial", 0, 'X', 12, kGreen);
  SetOwnDrawStyle(*layer, *point);
  layer->Draw();
  ASSERT_EQ(canvas.writes.size(), 1u);
  const QSize cell = TextExtent(canvas.writes[0].font, "X");
  EXPECT_EQ(canvas.writes[0].text, "X");
  EXPECT_EQ(canvas.writes[0].font.height, PointsToFontHeight(12));
  EXPECT_EQ(canvas.writes[0].x + cell.width() / 2, 60);
  EXPECT_EQ(canvas.writes[0].y + cell.height() / 2, 60);
}

}  // namespace
}  // namespace polvex
