// Symbol pictures at the size a style and its layer ask for, made from small
// sheets and pictures handed in.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/styles/style_records.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/symbols/symbol_picture.h"
#include "kernel/view/drawing/assoc_bitmaps.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "layer_fixture.h"
#include "support/message_log.h"
#include "symbol_sheet_fixture.h"

namespace polvex {
namespace {

using testing::PaintCell;
using testing::Rgb;

// A colour reference with red in its low byte; the pictures made from it show RGB 0xFF0000, as the
// checks below expect.
constexpr uint32_t kRedRef = 0x000000FF;

// Builds a symbol record whose colour is always the red reference; the style defaults to 0, and
// the outline tests pass 0x10.
TIdSymb Symbol(std::string name, int32_t number, int32_t size, uint32_t style = 0) {
  TIdSymb symbol;
  symbol.name = std::move(name);
  symbol.number = number;
  symbol.size = size;
  symbol.style = style;
  symbol.color = kRedRef;
  return symbol;
}

// Each test starts from a sheet where the bar's width tells which cell was taken. Cells 1 to 24
// hold bars 2 pixels high and cell 32 holds a 16 x 8 bar. Every name reported as missing is
// collected, so a test can check which lookups failed.
class SymbolPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cells told apart by their width: cell n holds a black bar n pixels wide.
    QImage sheet = testing::WhiteSheet();
    for (int n = 1; n <= 24; ++n) PaintCell(sheet, n, 0, 0, n, 2, Qt::black);
    // PaintCell puts cell 32 at column 32 % 8 = 0 and row 32 / 8 = 4, the last of the five rows
    // WhiteSheet gives by default.
    PaintCell(sheet, 32, 0, 0, 16, 8, Qt::black);
    context.sources.sheet = sheet;
    // The lambda captures this, so the context must not outlive the fixture.
    context.reportMissing = [this](std::string_view name) { missing.emplace_back(name); };
  }
  TSymbolBitmapContext context;
  std::vector<std::string> missing;
};

// Code c takes cell (c mod 32) + 1. For example, 35 gives 3, which is cell 4 with a 4-pixel bar;
// 31 gives cell 32 with its 16-pixel bar. Every negative code gives no picture.
TEST_F(SymbolPicture, SheetCodesSelectCellsModulo32) {
  const struct {
    int32_t code;
    int expectedWidth;  // 0: no picture
  } cases[] = {{0, 1}, {3, 4}, {31, 16}, {32, 1}, {35, 4}, {-1, 0}, {-5, 0}, {-32, 0}};
  for (const auto& c : cases) {
    const TSymbolBitmap picture = CreateSymbolBitmap(Symbol(kMapInfoSymbolSetName, c.code, 16), context);
    // A null picture counts as width 0, so one column holds both outcomes.
    EXPECT_EQ(picture ? picture->Width() : 0, c.expectedWidth) << c.code;
  }
  // Negative codes give no picture but are not reported as missing.
  EXPECT_TRUE(missing.empty());
}

// Cell 32's bar scales by |size| x relSize over 16. For example, 16 x 0.5 gives 8, which halves 16
// x 8 to 8 x 4. A size of 0, or a product that rounds to 0 (16 x 0.01), keeps the bar at 16 x 8.
TEST_F(SymbolPicture, SizeAndRelativeSizeScaleSheetSymbols) {
  const struct {
    int32_t size;
    double relSize;
    int width, height;  // of cell 32's 16 x 8 bar
  } cases[] = {
      {16, 1.0, 16, 8}, {-16, 1.0, 16, 8}, {8, 1.0, 8, 4}, {0, 1.0, 16, 8}, {0, 3.0, 16, 8},
      {16, 0.5, 8, 4},  {8, 2.0, 16, 8},   {16, 0.01, 16, 8},  // a scaled size of 0 keeps the picture
  };
  for (const auto& c : cases) {
    // relSize lives in the shared context and carries over between cases, so each case sets it.
    context.relSize = c.relSize;
    const TSymbolBitmap picture = CreateSymbolBitmap(Symbol(kMapInfoSymbolSetName, 31, c.size), context);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), c.width) << c.size << " x " << c.relSize;
    EXPECT_EQ(picture->Height(), c.height) << c.size << " x " << c.relSize;
    // The cell's black pixels take the symbol's colour, so the bar's corner reads as red.
    EXPECT_EQ(Rgb(picture->Image(), 0, 0), 0xFF0000u) << "a black-only cell in the colour";
  }
}

// At relSize 1, CreateSymbolBitmap returns the same image as drawing the character directly, with
// white as the transparent colour.
TEST_F(SymbolPicture, FontSymbolsKeepTheirOwnSizeAtRelativeSizeOne) {
  const TIdSymb letter = Symbol("DejaVu Sans", 'W', 12);
  const TSymbolBitmap own = CreateFontSymbolBitmap(letter, context.sources.background);
  ASSERT_NE(own, nullptr);
  const TSymbolBitmap kept = CreateSymbolBitmap(letter, context);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Image(), own->Image());
  EXPECT_EQ(kept->TransparentColor(), 0x00FFFFFFu);
  // The character is drawn in the symbol's colour.
  bool red = false;
  for (int y = 0; y < own->Height(); ++y)
    for (int x = 0; x < own->Width(); ++x) red = red || Rgb(own->Image(), x, y) == 0xFF0000u;
  EXPECT_TRUE(red);

  // Style 0x10 adds an outline that widens the picture by one pixel on each side, giving +2 in
  // width and height.
  const TSymbolBitmap outlined = CreateFontSymbolBitmap(Symbol("DejaVu Sans", 'W', 12, 0x10), 0x00FFFFFF);
  ASSERT_NE(outlined, nullptr);
  EXPECT_EQ(outlined->Width(), own->Width() + 2);
  EXPECT_EQ(outlined->Height(), own->Height() + 2);

  context.relSize = 2.0;
  const TSymbolBitmap doubled = CreateSymbolBitmap(letter, context);
  ASSERT_NE(doubled, nullptr);
  EXPECT_EQ(doubled->Width(), own->Width() * 2);

  // Character code 0 gives no picture. A size of a million is capped at kMaxSymbolSide on both
  // sides rather than failing.
  EXPECT_EQ(CreateFontSymbolBitmap(Symbol("DejaVu Sans", 0, 12), 0x00FFFFFF), nullptr);
  const TSymbolBitmap huge = CreateFontSymbolBitmap(Symbol("DejaVu Sans", 'W', 1'000'000), 0x00FFFFFF);
  ASSERT_NE(huge, nullptr);
  EXPECT_LE(huge->Width(), kMaxSymbolSide);
  EXPECT_LE(huge->Height(), kMaxSymbolSide);
}

// A positive size scales the picture by size / 24, so 12 gives 10 x 6 → 5 x 3. A negative size
// scales by |size| over a base of (width + height) div 2 x 768 / screenHeight. For example, -8 at
// 1536 gives base 8 x 768 / 1536 = 4 and a factor of 2. For the dot, 1 x 768 / 1080 truncates to
// 0, which becomes 1.
TEST_F(SymbolPicture, CustomPicturesScaleFromTheirBase) {
  QImage picture(10, 6, QImage::Format_RGB32);
  picture.fill(Qt::green);
  QImage dot(1, 1, QImage::Format_RGB32);
  dot.fill(Qt::blue);
  const TAssocBitmap named[] = {{"flag.bmp", picture}, {"dot.bmp", dot}};
  context.sources.associated = named;
  const struct {
    const char* name;
    int32_t size;
    int32_t screenHeight;
    int width, height;
  } cases[] = {
      {"flag.bmp", 24, 768, 10, 6},
      {"flag.bmp", 12, 768, 5, 3},
      {"flag.bmp", -16, 768, 20, 12},  // base (10 + 6) div 2 = 8
      {"flag.bmp", -8, 1536, 20, 12},  // base 4 on a screen twice as tall
      {"dot.bmp", -5, 1080, 5, 5},     // base 0 would divide by zero: 1
      {"flag.bmp", 0, 768, 10, 6},
  };
  for (const auto& c : cases) {
    // Only the negative-size cases vary the screen height.
    context.screenHeight = c.screenHeight;
    const TSymbolBitmap scaled = CreateSymbolBitmap(Symbol(c.name, 0, c.size), context);
    ASSERT_NE(scaled, nullptr) << c.name << " " << c.size;
    EXPECT_EQ(scaled->Width(), c.width) << c.name << " " << c.size;
    EXPECT_EQ(scaled->Height(), c.height) << c.name << " " << c.size;
  }
  EXPECT_TRUE(missing.empty());
  // An unknown name gives no picture and is reported once, spelled as the symbol gives it.
  EXPECT_EQ(CreateSymbolBitmap(Symbol("absent.BMP", 0, 24), context), nullptr);
  EXPECT_EQ(missing, std::vector<std::string>{"absent.BMP"});
}

// The picture is registered as "Handed.BMP" and asked for as "HANDED.bmp", so this lookup ignores
// case. At size 24 the picture keeps its 6 x 4.
TEST(SymbolPicturesOfLayers, NamedBitmapsSheetAndBackgroundOfTheViewAndHighlightedVariants) {
  auto view = TMapView::CreateOnImage(nullptr, true);
  ASSERT_EQ(CreateLay(*view, "l", {0, 0, 10, 10}, 2, 0, 0, {}), 0);
  TLayer& layer = *view->LayerAt(0);
  QImage handed(6, 4, QImage::Format_RGB32);
  handed.fill(Qt::red);
  ASSERT_EQ(AddAssocBmp(*view, "Handed.BMP", &handed, 6, 4), 0);
  const int32_t symbol = AddSymb(layer, "HANDED.bmp", 0, 0, 24, 0);
  const TIdSymbBmp* own = FindSymbBmp(layer, GetSymbBmpId(layer, symbol));
  ASSERT_NE(own->picture, nullptr);
  EXPECT_EQ(own->picture->width, 6);
  EXPECT_EQ(own->picture->height, 4);
  // The highlighted variant built with the layer's default selection symbol is 10 x 8 with dx -5,
  // half its width to the left.
  const TIdSymbBmp* selected = FindSymbBmp(layer, AddIdSymbBmp(layer, symbol, layer.Styles().defSelSymb, 1));
  ASSERT_NE(selected->picture, nullptr);
  EXPECT_EQ(selected->picture->width, 10);
  EXPECT_EQ(selected->picture->height, 8);
  EXPECT_EQ(selected->dx, -5);
  // Sheet symbols come from the view's sheet, transparent in its background.
  SetBGColor(*view, 0x00203040);
  // Sheet code 5 at size 16 in red, drawn from the view's own sheet.
  const int32_t sheetSymbol = AddSymb(layer, kMapInfoSymbolSetName, 0, 5, 16, 0x000000FF);
  const TIdSymbBmp* drawn = FindSymbBmp(layer, GetSymbBmpId(layer, sheetSymbol));
  ASSERT_NE(drawn->picture, nullptr);
  EXPECT_TRUE(drawn->picture->transparent);
  EXPECT_EQ(drawn->picture->transparentColour, 0x403020u);
}

// Each layer asks for the same missing name twice and renders it again at relative size 2. The log
// still gets one line per layer, two in all.
TEST(SymbolPicturesOfLayers, AMissingPictureIsReportedOncePerLayer) {
  const pv_test::MessageLog log;
  int32_t counter = 0;
  auto first = testing::NewEmptyLayer(counter);
  auto second = testing::NewEmptyLayer(counter);
  for (TLayer* layer : {first.get(), second.get()}) {
    const int32_t symbol = AddSymb(*layer, "absent.bmp", 0, 0, 24, 0);
    EXPECT_EQ(FindSymbBmp(*layer, GetSymbBmpId(*layer, symbol))->hasBitmap, 0);
    AddSymb(*layer, "absent.bmp", 0, 1, 24, 0);
    SetRelSymbolSize(*layer, 2.0);  // rendered again, still missing
  }
  // The exact log line, with the missing name inside it.
  const std::string text = "Error | Не найден absent.bmp пиктограммы";
  EXPECT_EQ(log.NewLines(), (std::vector<std::string>{text, text}));
  // A negative sheet code has no picture and no message.
  const pv_test::MessageLog later;
  // The negative sheet code is checked on a fresh log, so any earlier lines cannot hide a new one.
  const int32_t negative = AddSymb(*first, kMapInfoSymbolSetName, 0, -3, 16, 0);
  EXPECT_EQ(FindSymbBmp(*first, GetSymbBmpId(*first, negative))->hasBitmap, 0);
  EXPECT_TRUE(later.NewLines().empty());
}

}  // namespace
}  // namespace polvex
