/*
 * Checks the symbol picture helpers: cutting one cell out of a symbol sheet and recolouring it,
 * scaling a picture that has a transparent key, stretching with the background colour skipped, and
 * the framed picture of a highlighted symbol. Colours come in two byte orders: references, passed
 * to the functions, hold red in the low byte, while pixels read by Rgb hold red in the high byte,
 * so each constant pair names one colour both ways.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "kernel/model/symbols/symbol_bitmaps.h"
#include "symbol_sheet_fixture.h"

namespace polvex {
namespace {

using testing::PaintCell;
using testing::PaintOutlinedSquare;
using testing::Rgb;

constexpr uint32_t kBackgroundRef = 0x00302010;  // colour reference; pixel 0x102030
constexpr uint32_t kBackground = 0x102030;
constexpr uint32_t kGreenRef = 0x0000FF00;
constexpr uint32_t kBlueRef = 0x00FF0000, kBlue = 0x0000FF;

TEST(SheetCells, CroppedRecolouredAndTransparentInTheBackground) {
  QImage sheet = testing::WhiteSheet();
  PaintCell(sheet, 9, 5, 7, 3, 2, Qt::black);  // black only: drawn in the colour
  PaintOutlinedSquare(sheet, 12);                // coloured: black stays black

  // The crop keeps just the painted 3 x 2 block, and its black pixels come out in the blue given
  // as ink.
  const TSymbolBitmap blackOnly = CreateMapInfoSymbolBitmap(sheet, 9, kBlueRef, kBackgroundRef);
  ASSERT_NE(blackOnly, nullptr);
  EXPECT_EQ(blackOnly->Width(), 3);
  EXPECT_EQ(blackOnly->Height(), 2);
  EXPECT_EQ(Rgb(blackOnly->Image(), 2, 1), kBlue);
  EXPECT_TRUE(blackOnly->Transparent());
  EXPECT_EQ(blackOnly->TransparentColor(), kBackgroundRef);

  const TSymbolBitmap square = CreateMapInfoSymbolBitmap(sheet, 12, kBlueRef, kBackgroundRef);
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->Width(), 10);
  EXPECT_EQ(square->Height(), 10);
  EXPECT_EQ(Rgb(square->Image(), 0, 0), 0u);
  EXPECT_EQ(Rgb(square->Image(), 9, 5), 0u);
  EXPECT_EQ(Rgb(square->Image(), 5, 5), kBlue);

  // Only the white of the sheet is background: a cell's other pixels keep the crop.
  PaintCell(sheet, 3, 0, 0, 1, 1, QColor(254, 255, 255));
  PaintCell(sheet, 3, 24, 24, 1, 1, QColor(254, 255, 255));
  const TSymbolBitmap corners = CreateMapInfoSymbolBitmap(sheet, 3, kBlueRef, kBackgroundRef);
  ASSERT_NE(corners, nullptr);
  EXPECT_EQ(corners->Width(), 25);
  EXPECT_EQ(Rgb(corners->Image(), 12, 12), kBackground);

  // Cells without drawing and cells beyond the sheet give nothing.
  for (const int n : {0, 39, 40, 41, -1, -30})
    EXPECT_EQ(CreateMapInfoSymbolBitmap(sheet, n, kBlueRef, kBackgroundRef), nullptr) << n;
  EXPECT_EQ(CreateMapInfoSymbolBitmap(QImage(), 9, kBlueRef, kBackgroundRef), nullptr);
}

// The outlined square of a sheet cell: 10 x 10, transparent in the background.
TSymbolBitmap Square(uint32_t inkRef) {
  QImage sheet = testing::WhiteSheet(1);
  PaintOutlinedSquare(sheet, 1);
  return CreateMapInfoSymbolBitmap(sheet, 1, inkRef, kBackgroundRef);
}

TEST(SymbolScaling, ShrunkKeepingBlackEnlargedPixelByPixel) {
  const TSymbolBitmap square = Square(kBlueRef);
  ASSERT_NE(square, nullptr);
  // A size of 16 at a base of 16 keeps the pixels unchanged.
  const TSymbolBitmap same = ScaleSymbolBitmap(*square, 16, 16, TSymbolKey::Background, kBackgroundRef);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->Image(), square->Image());

  // Halved: the border of black survives although inside pixels land on it later.
  const TSymbolBitmap half = ScaleSymbolBitmap(*square, 8, 16, TSymbolKey::Background, kBackgroundRef);
  ASSERT_NE(half, nullptr);
  ASSERT_EQ(half->Width(), 5);
  ASSERT_EQ(half->Height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool border = x == 0 || y == 0 || x == 4 || y == 4;
      EXPECT_EQ(Rgb(half->Image(), x, y), border ? 0u : kBlue) << x << "," << y;
    }
  EXPECT_EQ(half->TransparentColor(), kBackgroundRef);

  const TSymbolBitmap twice = ScaleSymbolBitmap(*square, 32, 16, TSymbolKey::Background, kBackgroundRef);
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->Width(), 20);
  // Doubling copies each source pixel into a 2 x 2 block, so target (x, y) matches source (x / 2,
  // y / 2); for example (19, 10) matches (9, 5).
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 3}, {19, 10}})
    EXPECT_EQ(Rgb(twice->Image(), x, y), Rgb(square->Image(), x / 2, y / 2)) << x << "," << y;
}

TEST(SymbolScaling, CustomPicturesKeepTheirBottomLeftKey) {
  QImage picture(12, 6, QImage::Format_RGB32);
  picture.fill(QColor(0, 200, 0));
  picture.setPixelColor(0, 5, QColor(1, 2, 3));
  platform::Bitmap source(picture);
  source.SetTransparent(true);
  // Half of 12 by 6 gives 6 by 3, and the pixel at (0, 2) is the old bottom-left one, so the key
  // colour survives the shrink.
  const TSymbolBitmap half = ScaleSymbolBitmap(source, 12, 24, TSymbolKey::BottomLeft, kBackgroundRef);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->Width(), 6);
  EXPECT_EQ(half->Height(), 3);
  EXPECT_EQ(Rgb(half->Image(), 0, 2), 0x010203u);
  EXPECT_EQ(half->TransparentColor(), 0x00030201u);  // automatic: the bottom-left pixel
}

TEST(SymbolScaling, SidesStayWithinTheCap) {
  const TSymbolBitmap square = Square(kBlueRef);
  // A size of two billion is capped at kMaxSymbolSide on each side, and a size of 1 at base 1000
  // still gives one pixel rather than none.
  const TSymbolBitmap huge = ScaleSymbolBitmap(*square, 2'000'000'000, 16, TSymbolKey::Background, kBackgroundRef);
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(huge->Width(), kMaxSymbolSide);
  EXPECT_EQ(huge->Height(), kMaxSymbolSide);
  const TSymbolBitmap tiny = ScaleSymbolBitmap(*square, 1, 1000, TSymbolKey::Background, kBackgroundRef);
  ASSERT_NE(tiny, nullptr);
  EXPECT_EQ(tiny->Width(), 1);
  EXPECT_EQ(tiny->Height(), 1);
}

TEST(StretchKeyed, NearestPixelsWithoutTheBackgroundLaterOnesWinning) {
  const uint32_t a = 0x111111, b = 0x222222, c = 0x333333, z = 0x777777;
  const struct {
    std::vector<uint32_t> source;  // one row
    int targetWidth;
    std::vector<uint32_t> expected;
  } cases[] = {
      {{a, kBackground, b, c}, 2, {a, c}},
      {{kBackground, kBackground, b, kBackground}, 2, {kBackground, b}},  // pixel 0 becomes the background
      {{a, b, c}, 2, {b, c}},                                   // columns 0, 0.67, 1.33
      {{a, kBackground, kBackground, kBackground}, 2, {a, z}},
  };
  // The target is filled with z first, so a z in the expected row marks a target pixel that got no
  // source pixel other than background; of the pixels landing on one column the last wins, so in
  // the third case b replaces a.
  for (const auto& test : cases) {
    QImage source(static_cast<int>(test.source.size()), 1, QImage::Format_RGB32);
    for (size_t x = 0; x < test.source.size(); ++x) source.setPixel(static_cast<int>(x), 0, 0xFF000000u | test.source[x]);
    QImage target(test.targetWidth, 1, QImage::Format_RGB32);
    target.fill(0xFF000000u | z);
    StretchBitmapKeyed(target, source, kBackgroundRef);
    for (int x = 0; x < test.targetWidth; ++x) EXPECT_EQ(Rgb(target, x, 0), test.expected[static_cast<size_t>(x)]) << x;
  }
  // An empty source leaves the target as it was.
  QImage target(2, 2, QImage::Format_RGB32);
  target.fill(Qt::white);
  StretchBitmapKeyed(target, QImage(), kBackgroundRef);
  EXPECT_EQ(Rgb(target, 0, 0), 0xFFFFFFu);
}

TEST(SymbolHighlight, FourPixelsLargerKeyInTheColourOthersInverted) {
  const uint32_t ink = 0x00FF00;  // kGreenRef as a pixel
  // Two pixels are added on every side, so the 10 x 10 square becomes 14 x 14 and its pixel (5, 5)
  // sits at (7, 7).
  const TSymbolBitmap highlighted = HighlightSymbolBitmap(Square(kBlueRef), kGreenRef, kBackgroundRef);
  ASSERT_NE(highlighted, nullptr);
  ASSERT_EQ(highlighted->Width(), 14);
  ASSERT_EQ(highlighted->Height(), 14);
  const QImage& image = highlighted->Image();
  EXPECT_EQ(Rgb(image, 0, 0), ink);               // the border: background = key
  // Pixels other than the key are inverted and then XORed with the ink: black, 0, becomes 0xFFFFFF
  // ^ 0x00FF00.
  EXPECT_EQ(Rgb(image, 2, 2), 0xFFFFFFu ^ ink);   // black
  EXPECT_EQ(Rgb(image, 7, 7), (~kBlue & 0xFFFFFFu) ^ ink);
  EXPECT_EQ(highlighted->TransparentColor(), kBackgroundRef);

  // Without a colour only the border is added.
  const TSymbolBitmap framed = HighlightSymbolBitmap(Square(kBlueRef), 0xFFFFFFFFu, kBackgroundRef);
  ASSERT_NE(framed, nullptr);
  EXPECT_EQ(Rgb(framed->Image(), 0, 0), kBackground);
  EXPECT_EQ(Rgb(framed->Image(), 2, 2), 0u);
  EXPECT_EQ(Rgb(framed->Image(), 7, 7), kBlue);
  // A null picture gives a null result.
  EXPECT_EQ(HighlightSymbolBitmap(nullptr, kGreenRef, kBackgroundRef), nullptr);
}

}  // namespace
}  // namespace polvex
