/*
 * Checks the Bitmap wrapper around a QImage and its Canvas. Resizing keeps the old pixels at the
 * top left and pads with white, and a canvas taken before a resize keeps drawing on the new
 * picture. A transparent bitmap leaves out one colour when drawn, either a fixed colour or the
 * bottom-left pixel. StretchDraw and CopyRect scale and copy pixels, and Assign and LoadFromFile
 * copy pictures and transparency settings. A failed load leaves the bitmap unchanged.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace platform;

// Colours are packed with red in the low byte and blue in the high byte, so 0x0000FF is pure red;
// every pixel read back is compared against these values.
constexpr TColorRef kWhite = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// Replaces the whole brush with a solid one, so no hatch or pattern left on it can show through.
// Right and bottom edges are exclusive, so Width and Height reach the last pixel.
void Fill(Bitmap& bitmap, TColorRef color) {
  bitmap.GetCanvas().Brush() = {color, BrushStyle::Solid, {}};
  bitmap.GetCanvas().FillRect(0, 0, bitmap.Width(), bitmap.Height());
}

TEST(BitmapTest, ResizingKeepsThePictureAtTheTopLeftAndAddsWhite) {
  Bitmap bitmap(4, 3);
  // A bitmap made without a format gets RGB32.
  EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB32);
  Fill(bitmap, kRed);
  bitmap.SetSize(6, 5);
  EXPECT_EQ(bitmap.Width(), 6);
  EXPECT_EQ(bitmap.Height(), 5);
  Canvas& canvas = bitmap.GetCanvas();
  EXPECT_EQ(canvas.Pixel(3, 2), kRed);
  // (4, 2) lies just right of the old 4-pixel width and (3, 3) just below the old 3 rows, so both
  // are new white pixels.
  EXPECT_EQ(canvas.Pixel(4, 2), kWhite);
  EXPECT_EQ(canvas.Pixel(3, 3), kWhite);
  // The canvas keeps drawing on the resized picture.
  canvas.Brush().color = kGreen;
  // Right and bottom are exclusive, so this fills only the corner pixel (5, 4).
  canvas.FillRect(5, 4, 6, 5);
  EXPECT_EQ(canvas.Pixel(5, 4), kGreen);

  bitmap.SetSize(0, 0);
  EXPECT_TRUE(bitmap.Empty());
  canvas.FillRect(0, 0, 5, 5);  // nothing to draw on, and no harm done
  // A format passed to the constructor is kept.
  EXPECT_EQ(Bitmap(2, 2, QImage::Format_ARGB32_Premultiplied).Image().format(),
            QImage::Format_ARGB32_Premultiplied);
}

TEST(BitmapTest, ATransparentBitmapLeavesOutItsTransparentColour) {
  Bitmap sprite(4, 4);
  Fill(sprite, kBlue);
  sprite.GetCanvas().SetPixel(1, 1, kGreen);
  sprite.GetCanvas().SetPixel(0, 3, kRed);  // bottom left: the automatic colour
  sprite.GetCanvas().SetPixel(2, 2, kRed);

  // Each case sets the transparency switch and whether blue is fixed as the transparent colour. It
  // then gives the target pixels where sprite pixels (1,1), (2,2) and (3,0) land when the sprite
  // is drawn at offset (2,2).
  const struct {
    bool transparent;
    bool fixedBlue;
    TColorRef at11, at22, at30;
  } cases[] = {
      {false, false, kGreen, kRed, kBlue},
      {true, false, kGreen, kWhite, kBlue},  // red (bottom left) left out
      {true, true, kGreen, kRed, kWhite},    // blue left out
  };
  for (const auto& c : cases) {
    sprite.SetTransparent(c.transparent);
    if (c.fixedBlue) sprite.SetTransparentColor(kBlue);
    else sprite.SetTransparentColorAutomatic();
    // In automatic mode the transparent colour is the bottom-left pixel, red here, even while
    // transparency is off.
    EXPECT_EQ(sprite.TransparentColor(), c.fixedBlue ? kBlue : kRed);
    Bitmap target(8, 8);
    // The target starts white, so a left-out sprite pixel reads as white.
    target.GetCanvas().Draw(2, 2, sprite);
    Canvas& canvas = target.GetCanvas();
    EXPECT_EQ(canvas.Pixel(3, 3), c.at11);
    EXPECT_EQ(canvas.Pixel(4, 4), c.at22);
    EXPECT_EQ(canvas.Pixel(5, 2), c.at30);
    // The 4x4 sprite at (2,2) covers up to (5,5), so (6,6) is never touched.
    EXPECT_EQ(canvas.Pixel(6, 6), kWhite);
  }
}

TEST(BitmapTest, StretchDrawAndCopyRectScaleAndCopyPixels) {
  Bitmap quarters(2, 2);
  Canvas& q = quarters.GetCanvas();
  q.SetPixel(0, 0, kRed);
  q.SetPixel(1, 0, kGreen);
  q.SetPixel(0, 1, kBlue);
  q.SetPixel(1, 1, kWhite);
  Bitmap target(10, 10);
  Canvas& canvas = target.GetCanvas();
  // Each source pixel becomes a 4x4 block of the 8x8 destination: (3,3) is still in the red
  // quarter and (4,3) starts the green one.
  canvas.StretchDraw(0, 0, 8, 8, quarters);
  EXPECT_EQ(canvas.Pixel(0, 0), kRed);
  EXPECT_EQ(canvas.Pixel(3, 3), kRed);
  EXPECT_EQ(canvas.Pixel(4, 3), kGreen);
  EXPECT_EQ(canvas.Pixel(3, 7), kBlue);

  // Copying within one canvas reads the pixels as they were before the copy.
  canvas.CopyRect(2, 0, 10, 8, canvas, 0, 0, 8, 8);
  // After the shift of 2 to the right, the red block that spanned x 0..3 spans 2..5, and green
  // starts at 6.
  EXPECT_EQ(canvas.Pixel(2, 0), kRed);
  EXPECT_EQ(canvas.Pixel(5, 0), kRed);
  EXPECT_EQ(canvas.Pixel(6, 0), kGreen);
  // (9,7) received source (7,7), which lies in the white quarter.
  EXPECT_EQ(canvas.Pixel(9, 7), kWhite);
}

TEST(BitmapTest, AssignCopiesAndLoadingReadsPictures) {
  Bitmap source(3, 3);
  Fill(source, kGreen);
  source.SetTransparent(true);
  source.SetTransparentColor(kGreen);
  Bitmap copy;
  // Assign must copy the pixels rather than share them, or the red fill of the source below would
  // show in the copy.
  copy.Assign(source);
  Fill(source, kRed);
  EXPECT_EQ(copy.GetCanvas().Pixel(1, 1), kGreen);
  EXPECT_TRUE(copy.Transparent());
  EXPECT_EQ(copy.TransparentColor(), kGreen);

  QTemporaryDir dir;
  const QString file = dir.filePath("picture.png");
  // The source is red by now, so the file holds a red 3x3 picture.
  ASSERT_TRUE(source.Image().save(file));
  Bitmap loaded;
  ASSERT_TRUE(loaded.LoadFromFile(file));
  EXPECT_EQ(loaded.Width(), 3);
  EXPECT_EQ(loaded.GetCanvas().Pixel(2, 2), kRed);
  // A failed load returns false and keeps the picture already loaded, still 3 wide.
  EXPECT_FALSE(loaded.LoadFromFile(dir.filePath("missing.png")));
  EXPECT_EQ(loaded.Width(), 3);
}

}  // namespace
