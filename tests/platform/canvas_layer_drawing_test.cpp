/*
 * Checks that canvas state set for one drawing call does not leak into later ones. Text drawn over
 * a transparent background after an opaque hatched rectangle gets no background. StretchImage
 * either copies source pixels, alpha included, or blends them over the destination. The results
 * are checked by counting or sampling pixels on white bitmaps.
 */
#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

constexpr TColorRef kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// Counts the pixels of one colour in the w by h area at the origin.
int Count(Canvas& canvas, int w, int h, TColorRef color) {
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) n += canvas.Pixel(x, y) == color;
  return n;
}

TEST(CanvasLayerDrawing, TextAfterAnOpaqueHatchFillHasNoBackground) {
  Bitmap bitmap(60, 40);
  Canvas& canvas = bitmap.GetCanvas();
  canvas.FillRect(0, 0, 60, 40);  // white
  canvas.Brush().style = BrushStyle::Cross;
  canvas.Brush().color = kRed;
  canvas.SetBackground(OPAQUE);
  canvas.SetBackgroundColor(kGreen);
  canvas.Rectangle(0, 0, 10, 10);
  canvas.SetBackground(TRANSPARENT);
  canvas.Font().color = kBlue;
  canvas.TextOut(20, 10, "W");
  const int greenInHatch = Count(canvas, 10, 10, kGreen);
  EXPECT_GT(greenInHatch, 0);
  EXPECT_EQ(Count(canvas, 60, 40, kGreen), greenInHatch);  // nothing green around the text
  EXPECT_GT(Count(canvas, 60, 40, kBlue), 0);
}

TEST(CanvasLayerDrawing, StretchImageCopiesOrBlends) {
  QImage picture(4, 4, QImage::Format_ARGB32);
  picture.fill(QColor(255, 0, 0, 0));  // fully transparent red
  picture.setPixel(2, 2, qRgba(0, 0, 255, 255));
  struct Case {
    bool blend;
    TColorRef corner;
  };
  // When blending, the fully transparent source pixel leaves the white destination. Without
  // blending its colour is copied as it is, so the red shows.
  for (const Case c : {Case{true, kWhite}, Case{false, kRed}}) {
    Bitmap bitmap(40, 40);
    Canvas& canvas = bitmap.GetCanvas();
    canvas.FillRect(0, 0, 40, 40);
    // The source's lower right quarter (2..3, 2..3) over 20 x 20 pixels.
    canvas.StretchImage(QRect(10, 10, 20, 20), picture, QRect(2, 2, 2, 2), c.blend);
    EXPECT_EQ(canvas.Pixel(12, 12), kBlue) << c.blend;     // source pixel (2, 2), replicated
    EXPECT_EQ(canvas.Pixel(25, 25), c.corner) << c.blend;  // source pixel (3, 3)
    // Pixels outside the 20x20 destination rectangle stay untouched.
    EXPECT_EQ(canvas.Pixel(5, 5), kWhite);
    EXPECT_EQ(canvas.Pixel(30, 30), kWhite);
  }
}

}  // namespace
