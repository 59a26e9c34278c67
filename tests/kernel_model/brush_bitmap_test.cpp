// Fill-pattern bitmaps on synthetic sheets whose cells are told apart by a
// marker pixel, and the overlay of a selection pattern.
#include <gtest/gtest.h>

#include <QImage>

#include "kernel/model/patterns/brush_bitmap.h"
#include "kernel/model/patterns/fill_pattern_layout.h"

namespace polvex {
namespace {

constexpr uint32_t kRedRef = 0x0000FF, kGreenRef = 0x00FF00, kWhiteRef = 0xFFFFFF, kNoColour = 0x1FFFFFFF;
constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

// Every cell black at its top-left pixel and at (1 + cell mod 7, 1 + cell div 8 mod 7).
TPatternSheets MarkedSheets() {
  TPatternSheets sheets;
  sheets.masks = QImage(kMasksWidth, kMasksHeight, QImage::Format_RGB32);
  sheets.masks1632 = QImage(kMasks1632Width, kMasks1632Height, QImage::Format_RGB32);
  sheets.masks.fill(0xFFFFFFFF);
  sheets.masks1632.fill(0xFFFFFFFF);
  for (QImage* sheet : {&sheets.masks, &sheets.masks1632}) {
    const int grid = sheet == &sheets.masks ? 8 : 32;
    for (int cell = 0; cell < (sheet->width() / grid) * (sheet->height() / grid); ++cell) {
      const int x = grid * (cell % 8), y = grid * (cell / 8);
      sheet->setPixel(x, y, 0xFF000000);
      sheet->setPixel(x + 1 + cell % 7, y + 1 + (cell / 8) % 7, 0xFF000000);
    }
  }
  return sheets;
}

bool IsInk(const QImage& image, int x, int y, QRgb ink) { return image.pixel(x, y) == ink; }

TEST(BrushBitmap, StylesTakeTheirCellsAndSizes) {
  const TPatternSheets sheets = MarkedSheets();
  struct Case {
    int32_t style, size, cell;
  };
  // The default selection brush (style 47) is MASKS cell 47 at (56, 40); style 68
  // is MASKS1632 cell 102 at 16 pixels, style 70 cell 0 at 32.
  const Case cases[] = {{47, 8, 47}, {8, 8, 8}, {68, 16, 102}, {69, 16, 103}, {70, 32, 0}, {114, 16, 44}, {171, 32, 101}};
  for (const Case& c : cases) {
    const QImage bitmap = CreateBrushBitmap(sheets, kRedRef, kGreenRef, c.style, false, kWhiteRef);
    ASSERT_EQ(bitmap.size(), QSize(c.size, c.size)) << c.style;
    EXPECT_TRUE(IsInk(bitmap, 0, 0, kRed));
    EXPECT_TRUE(IsInk(bitmap, 1 + c.cell % 7, 1 + (c.cell / 8) % 7, kRed)) << c.style;
    EXPECT_TRUE(IsInk(bitmap, c.size - 1, c.size - 1, kGreen)) << c.style;
  }
  EXPECT_EQ(FillCell(47).x, 56);
  EXPECT_EQ(FillCell(47).y, 40);
}

TEST(BrushBitmap, FillsByStyleAndTransparency) {
  const TPatternSheets sheets = MarkedSheets();
  EXPECT_EQ(CreateBrushBitmap(sheets, kRedRef, kGreenRef, 0, false, kWhiteRef).pixel(5, 5), kRed);
  EXPECT_EQ(CreateBrushBitmap(sheets, kRedRef, kGreenRef, 1, false, 0x0000FF00).pixel(5, 5), 0xFF00FF00u);
  const QImage transparent = CreateBrushBitmap(sheets, kRedRef, kGreenRef, 12, true, kWhiteRef);
  EXPECT_EQ(qAlpha(transparent.pixel(5, 5)), 0);
  EXPECT_EQ(transparent.pixel(0, 0), kRed);
  // The foreground 0x1FFFFFFF paints the contrast colour of the view's background.
  const QImage contrast = CreateBrushBitmap(sheets, kNoColour, kGreenRef, 12, false, 0x00FF8000);
  EXPECT_EQ(contrast.pixel(0, 0), kRed);  // background blue 0xFF, green 0x80, red 0: only red is dark
}

TEST(BrushBitmap, StylesWithoutACellAreRefused) {
  const TPatternSheets sheets = MarkedSheets();
  for (int32_t style : {174, 296, 100000, 213909501, INT32_MAX, -1})
    EXPECT_TRUE(CreateBrushBitmap(sheets, kRedRef, kGreenRef, style, false, kWhiteRef).isNull()) << style;
  EXPECT_FALSE(CreateBrushBitmap(sheets, kRedRef, kGreenRef, 173, false, kWhiteRef).isNull());
  EXPECT_TRUE(CreateBrushBitmap(TPatternSheets(), kRedRef, kGreenRef, 12, false, kWhiteRef).isNull());
  EXPECT_FALSE(CreateBrushBitmap(TPatternSheets(), kRedRef, kGreenRef, 0, false, kWhiteRef).isNull());
}

TEST(BrushBitmap, OverlayCopiesOrContrastsOverTheWholeDestination) {
  const TPatternSheets sheets = MarkedSheets();
  const QImage selection = CreateBrushBitmap(sheets, kNoColour, kWhiteRef, 47, true, kWhiteRef);
  QImage own = CreateBrushBitmap(sheets, kGreenRef, kGreenRef, 70, false, kWhiteRef);
  CombineBrushBitmaps(own, selection, false, kWhiteRef);
  // The contrast of green is magenta, wherever the 8 x 8 source repeats.
  for (int at : {0, 8, 24}) EXPECT_EQ(own.pixel(at, at), 0xFFFF00FFu) << at;
  EXPECT_EQ(own.pixel(3, 3), kGreen);
  QImage copied = CreateBrushBitmap(sheets, kGreenRef, kGreenRef, 0, false, kWhiteRef);
  CombineBrushBitmaps(copied, CreateBrushBitmap(sheets, kRedRef, kWhiteRef, 47, false, kWhiteRef), true, kWhiteRef);
  EXPECT_EQ(copied.pixel(0, 0), kRed);
  EXPECT_EQ(copied.pixel(3, 3), kGreen);
}

}  // namespace
}  // namespace polvex
