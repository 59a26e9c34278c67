#include "kernel/view/drawing/brush_sample.h"

#include <gtest/gtest.h>

#include <QImage>

namespace polvex {
namespace {

// A sheet of 8 x 2 cells where cell n has its pixel (n mod 8, n div 8) black.
QImage NumberedSheet() {
  QImage sheet(64, 16, QImage::Format_RGB32);
  sheet.fill(0xFFFFFF);
  for (int n = 0; n < 16; ++n) sheet.setPixel((n % 8) * 8 + n % 8, (n / 8) * 8 + n / 8, 0);
  return sheet;
}

TEST(BrushSample, TakesThePatternsCellAndRefusesCellsPastTheSheet) {
  const QImage sheet = NumberedSheet();
  // Pattern 12 is cell 8: column 0, row 1, its black pixel at (0, 1).
  QImage sample = MakeBrushSample(sheet, 0x0000FF, 0x00FF00, 0xFFFFFF, 12, false);
  ASSERT_EQ(sample.size(), QSize(8, 8));
  EXPECT_EQ(sample.pixel(0, 1), 0xFFFF0000u);  // the colour (red)
  EXPECT_EQ(sample.pixel(1, 1), 0xFF00FF00u);  // the background (green)
  // Transparent: the background is the view's, with alpha 0.
  sample = MakeBrushSample(sheet, 0x0000FF, 0x00FF00, 0xFFFFFF, 12, true);
  EXPECT_EQ(sample.pixel(1, 1), 0x00FFFFFFu);
  EXPECT_EQ(sample.pixel(0, 1), 0xFFFF0000u);
  // Pattern 20 is cell 16, past the two rows; pattern 0 is no pattern.
  EXPECT_TRUE(MakeBrushSample(sheet, 0, 0, 0, 20, false).isNull());
  EXPECT_TRUE(MakeBrushSample(sheet, 0, 0, 0, 0, false).isNull());
  EXPECT_TRUE(MakeBrushSample(QImage(), 0, 0, 0, 2, false).isNull());
  // No fill needs no sheet.
  EXPECT_FALSE(MakeBrushSample(QImage(), 0, 0, 0, 1, false).isNull());
}

}  // namespace
}  // namespace polvex
