// Reduction to 256 colours: the colour cube's levels and indices, the 8-bit
// rows, and the learned palette's acceptance, size and sample factors.
#include "kernel/codecs/color_cube.h"
#include "kernel/codecs/neuquant.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using polvex::CubeIndex;
using polvex::CubeLevel;

// A picture of four flat colour quarters.
QImage Quarters(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  // Each pixel takes its quarter from (x * 2 / w) + 2 * (y * 2 / h): with w = 32, x = 15 gives 0
  // and x = 16 gives 1, and the lower half adds 2, so entries 0 to 3 are the top-left, top-right,
  // bottom-left and bottom-right quarters.
  const QRgb colours[4] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(240, 240, 40)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.setPixel(x, y, colours[(x * 2 / w) + 2 * (y * 2 / h)]);
  return picture;
}

// Collects every message the reduction hands to its callback; it is shared by all tests, so a test
// clears it before checking it.
std::vector<std::string> Reports;
QImage NeuQuant(const QImage& picture, int n, int f) {
  return polvex::ReduceByNeuQuant(picture, n, f, [](std::string_view text) { Reports.emplace_back(text); });
}

TEST(ColorCube, LevelsIndicesAndPalette) {
  const struct {
    int value, level;
  } levels[] = {{0, 0}, {26, 0}, {27, 1}, {77, 1}, {78, 2}, {128, 2}, {129, 3}, {179, 3}, {180, 4}, {230, 4}, {231, 5}, {255, 5}};
  // Levels change between 26 and 27, 77 and 78, 128 and 129, 179 and 180, and 230 and 231, so each
  // level covers about 51 values and maps back to level × 51 in the palette.
  for (const auto& c : levels) EXPECT_EQ(CubeLevel(c.value), c.level) << c.value;
  EXPECT_EQ(CubeIndex(qRgb(255, 255, 255)), 215);
  // Levels 0, 1 and 2 give 0 × 36 + 1 × 6 + 2 = 8, so red is weighted 36, green 6 and blue 1;
  // white is 5 × 36 + 5 × 6 + 5 = 215.
  EXPECT_EQ(CubeIndex(qRgb(26, 27, 128)), 8);
  const QVector<QRgb> palette = polvex::CreateCubePalette();
  ASSERT_EQ(palette.size(), 256);
  EXPECT_EQ(palette[215], qRgb(255, 255, 255));
  EXPECT_EQ(palette[8], qRgb(0, 51, 102));
  // The cube fills 6 × 6 × 6 = 216 entries, and the rest of the 256 stay black.
  for (int i = 216; i < 256; ++i) EXPECT_EQ(palette[i], qRgb(0, 0, 0)) << i;
}

TEST(ColorCube, RowsHoldOneIndexAPixelThenZeros) {
  QImage picture(13, 2, QImage::Format_RGB32);
  picture.fill(qRgb(255, 255, 255));
  picture.setPixel(12, 1, qRgb(26, 27, 128));
  const QImage reduced = polvex::ReduceToColorCube(picture);
  ASSERT_EQ(reduced.format(), QImage::Format_Indexed8);
  // A row of 13 one-byte indices is padded to 16 bytes, and bytes 13 to 15 hold zero.
  ASSERT_EQ(reduced.bytesPerLine(), 16);
  for (int y = 0; y < 2; ++y) {
    const uchar* row = reduced.constScanLine(y);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(row[x], 215);
    EXPECT_EQ(row[12], y == 0 ? 215 : 8);
    for (int x = 13; x < 16; ++x) EXPECT_EQ(row[x], 0) << x;
  }
  EXPECT_TRUE(polvex::ReduceToColorCube(reduced).isNull());  // has a palette already
}

TEST(NeuQuant, SmallPicturesAreRefusedWithTheirMessage) {
  Reports.clear();
  // 20 × 20 = 400 pixels is refused and 23 × 22 = 506 is accepted, so the limit lies between those
  // counts; the message text is checked as it stands.
  EXPECT_TRUE(NeuQuant(Quarters(20, 20), 256, 1).isNull());
  EXPECT_EQ(Reports, std::vector<std::string>{"Pic too small: must have at least 600 pixels"});
  Reports.clear();
  EXPECT_FALSE(NeuQuant(Quarters(23, 22), 256, 1).isNull());
  EXPECT_TRUE(Reports.empty());
}

TEST(NeuQuant, ColourCountsOutsideTheRangeAreRefused) {
  // Accepted counts lie from 1 to 256.
  for (int n : {0, 257, -1}) EXPECT_TRUE(NeuQuant(Quarters(32, 32), n, 1).isNull()) << n;
}

TEST(NeuQuant, UnusedEntriesAreBlackAndRowsArePadded) {
  const QImage reduced = NeuQuant(Quarters(33, 20), 236, 1);
  ASSERT_EQ(reduced.format(), QImage::Format_Indexed8);
  ASSERT_EQ(reduced.colorTable().size(), 256);
  for (int i = 236; i < 256; ++i) EXPECT_EQ(reduced.colorTable()[i], qRgb(0, 0, 0)) << i;
  // A width of 33 pads to 36 bytes a row.
  ASSERT_EQ(reduced.bytesPerLine(), 36);
  for (int y = 0; y < reduced.height(); ++y)
    for (int x = 33; x < 36; ++x) EXPECT_EQ(reduced.constScanLine(y)[x], 0);
}

TEST(NeuQuant, SampleFactorsOutsideOneToEightyWorkAsOne) {
  const QImage picture = Quarters(40, 30);
  const QImage one = NeuQuant(picture, 64, 1);
  ASSERT_FALSE(one.isNull());
  // Factors 0 and 100 give the very image of factor 1, while factor 10 samples fewer pixels and
  // learns another palette.
  EXPECT_EQ(NeuQuant(picture, 64, 0), one);
  EXPECT_EQ(NeuQuant(picture, 64, 100), one);
  EXPECT_NE(NeuQuant(picture, 64, 10).colorTable(), one.colorTable());
}

TEST(NeuQuant, FlatColoursComeBackClose) {
  const QImage picture = Quarters(32, 32);
  const QImage reduced = NeuQuant(picture, 256, 1);
  ASSERT_FALSE(reduced.isNull());
  // One corner from each flat quarter, and every channel must come back within 8 of the original.
  for (const QPoint p : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)}) {
    const QRgb want = picture.pixel(p), got = reduced.pixel(p);
    EXPECT_LE(std::abs(qRed(want) - qRed(got)), 8) << p.x() << "," << p.y();
    EXPECT_LE(std::abs(qGreen(want) - qGreen(got)), 8) << p.x() << "," << p.y();
    EXPECT_LE(std::abs(qBlue(want) - qBlue(got)), 8) << p.x() << "," << p.y();
  }
}

}  // namespace
