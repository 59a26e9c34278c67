// The sample sheets compiled into the kernel: the same pixels as their
// generator draws, and the sizes, colours and cell layout the pattern and
// symbol code reads them with.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include "kernel/model/patterns/fill_pattern_layout.h"
#include "kernel/model/patterns/pen_style_layout.h"
#include "kernel/view/drawing/resource_bitmaps.h"
#include "tools/kernel_bitmaps/kernel_bitmap_art.h"

namespace polvex {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// Each test gets its own ResourceBitmaps, so a sheet read or let go in one test does not carry
// into the next. Sheet hands back the reference that Get returns.
class KernelBitmaps : public ::testing::Test {
 protected:
  const QImage& Sheet(ResourceBitmap which) const { return bitmaps_.Get(which); }
  ResourceBitmaps bitmaps_;
};

int DistinctColours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

// Counts the pixels that are not opaque white in the width × height rectangle at (left, top); the
// rectangle must lie inside the image.
int InkIn(const QImage& image, int left, int top, int width, int height) {
  int ink = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) ink += image.pixel(x, y) != kWhite;
  return ink;
}

TEST_F(KernelBitmaps, CommittedSheetsAreWhatTheGeneratorDraws) {
  // Paired by index with kernel_bitmaps::kSheets, so this order must follow that list and hold an
  // entry for each of its sheets.
  const ResourceBitmap order[] = {ResourceBitmap::PenStyle, ResourceBitmap::Masks, ResourceBitmap::Masks1632,
                                  ResourceBitmap::MapInfo,  ResourceBitmap::Node,  ResourceBitmap::NodeSel};
  for (size_t i = 0; i < kernel_bitmaps::kSheets.size(); ++i) {
    SCOPED_TRACE(kernel_bitmaps::kSheets[i].name);
    // Both are converted to RGB32, so indexed and mono sheets compare by colour rather than by
    // palette index.
    const QImage committed = Sheet(order[i]).convertToFormat(QImage::Format_RGB32);
    const QImage drawn = kernel_bitmaps::kSheets[i].draw().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(committed.isNull());
    ASSERT_EQ(committed.size(), drawn.size());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) differing += committed.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(differing, 0) << "run tools/kernel_bitmaps/make.sh after changing the drawing";
  }
}

TEST_F(KernelBitmaps, ASheetLetGoIsReadAgainWhenNextAskedFor) {
  const QImage first = Sheet(ResourceBitmap::Masks);
  ASSERT_FALSE(first.isNull());
  // An equal cacheKey means the second Get returned the kept image instead of reading it again.
  EXPECT_EQ(Sheet(ResourceBitmap::Masks).cacheKey(), first.cacheKey()) << "read once while kept";
  bitmaps_.Free();
  const QImage again = Sheet(ResourceBitmap::Masks);
  // After Free the sheet is read anew: it has a new cacheKey, but the same Mono format and the
  // same pixels.
  EXPECT_NE(again.cacheKey(), first.cacheKey());
  EXPECT_EQ(again.format(), QImage::Format_Mono);
  EXPECT_EQ(again, first);
}

TEST_F(KernelBitmaps, SheetsHaveTheirSizesAndColours) {
  struct Case {
    ResourceBitmap which;
    QSize size;
    int maxColours;
  };
  const Case cases[] = {{ResourceBitmap::PenStyle, {281, 351}, 16},
                        {ResourceBitmap::Masks, {64, 72}, 2},
                        {ResourceBitmap::Masks1632, {256, 416}, 2},
                        {ResourceBitmap::MapInfo, {200, 125}, 256},
                        {ResourceBitmap::Node, {5, 5}, 2},
                        {ResourceBitmap::NodeSel, {7, 7}, 3}};
  for (const Case& c : cases) {
    const QImage& sheet = Sheet(c.which);
    EXPECT_EQ(sheet.size(), c.size);
    EXPECT_LE(DistinctColours(sheet), c.maxColours);
  }
  // colorCount is the palette size, so these sheets must keep indexed palettes of 16 and 2
  // entries, not merely use few colours.
  EXPECT_EQ(Sheet(ResourceBitmap::PenStyle).colorCount(), 16);
  EXPECT_EQ(Sheet(ResourceBitmap::Masks).colorCount(), 2);
  EXPECT_EQ(Sheet(ResourceBitmap::Masks1632).colorCount(), 2);
}

TEST_F(KernelBitmaps, LineSamplesFillTheirCells) {
  const QImage& sheet = Sheet(ResourceBitmap::PenStyle);
  auto sampleInk = [&](int p) {
    const TPenCellOrigin cell = PatternCell(p);
    return InkIn(sheet, cell.x, cell.y, kPenSampleColumns, kPenSampleRows);
  };
  EXPECT_EQ(sampleInk(1), 0);  // no line
  for (int p = 2; p <= kWide38Cell; ++p) EXPECT_GT(sampleInk(p), 0) << "pattern " << p;
  // Red marks the line colour in some samples; nothing lies outside the samples.
  EXPECT_GT(InkIn(sheet, PatternCell(64).x, PatternCell(64).y, 60, 8), 0);
  EXPECT_EQ(sheet.pixel(PatternCell(64).x + 2, PatternCell(64).y + 2), 0xFFFF0000u);
  int outside = 0;
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x) {
      // Cells start one row down, and samples start six columns into a cell. For y = 0, (y − 1) %
      // height is −1 in C++, which would pass row < kPenSampleRows, so y >= 1 is checked as well.
      const int row = (y - 1) % kPenStyleCellHeight, column = x % kPenStyleCellWidth - 6;
      const bool inSample = y >= 1 && row < kPenSampleRows && column >= 0 && column < kPenSampleColumns;
      outside += !inSample && sheet.pixel(x, y) != kWhite;
    }
  EXPECT_EQ(outside, 0);
  // Every decorated style has its sprite in the sprite cell.
  const TPenCellOrigin sprites = PatternCell(kSpriteCell);
  for (int p : {59, 60, 62, 78, 86, 94, 102}) {
    // Style 62 has the wider sprite. The others use kSpriteWidth, each at its own SpriteOffset
    // within the sprite cell.
    const int width = p == 62 ? kWideSpriteWidth : kSpriteWidth;
    EXPECT_GT(InkIn(sheet, sprites.x + SpriteOffset(p), sprites.y, width, kPenSampleRows), 0) << "pattern " << p;
  }
}

TEST_F(KernelBitmaps, FillCellsHoldTheirPatterns) {
  const QImage& masks = Sheet(ResourceBitmap::Masks);
  const QImage& large = Sheet(ResourceBitmap::Masks1632);
  // Cell 0 is all ink: 8 × 8 = 64 pixels.
  EXPECT_EQ(InkIn(masks, 0, 0, 8, 8), 64);  // cell 0: solid
  EXPECT_EQ(InkIn(masks, 8, 0, 8, 8), 0);   // cell 1: no fill
  for (int style = 2; style <= 171; ++style) {
    const TFillCell cell = FillCell(style);
    const QImage& sheet = cell.large ? large : masks;
    ASSERT_TRUE(FillCellInSheet(cell));
    EXPECT_GT(InkIn(sheet, cell.x, cell.y, cell.size, cell.size), 0) << "style " << style;
    if (cell.size == 16) {  // the rest of its 32-pixel square stays white
      // The right 16 × 32 strip and the lower-left 16 × 16 square together cover the whole
      // 32-pixel square except the 16 × 16 cell itself.
      EXPECT_EQ(InkIn(sheet, cell.x + 16, cell.y, 16, 32) + InkIn(sheet, cell.x, cell.y + 16, 16, 16), 0)
          << "style " << style;
    }
  }
  // The cell that FillCell gives for style 174 is not one that FillCellInSheet accepts.
  EXPECT_FALSE(FillCellInSheet(FillCell(174)));
}

TEST_F(KernelBitmaps, SymbolSheetHasThirtyTwoSymbolsOnWhite) {
  // The sheet holds 8 cells of 25 pixels across and 5 down (200 × 125), 40 cells in all, and cell
  // 0 at the top left is blank.
  const QImage& sheet = Sheet(ResourceBitmap::MapInfo);
  EXPECT_EQ(InkIn(sheet, 0, 0, 25, 25), 0);
  int coloured = 0;
  for (int cell = 1; cell <= 32; ++cell) {
    // Cell n sits at column n % 8 and row n / 8, so cell 32 starts at (0, 100), the first cell of
    // the last row.
    const int left = 25 * (cell % 8), top = 25 * (cell / 8);
    EXPECT_GT(InkIn(sheet, left, top, 25, 25), 0) << "cell " << cell;
    bool hasColour = false;
    for (int y = top; y < top + 25; ++y)
      for (int x = left; x < left + 25; ++x) {
        const QRgb c = sheet.pixel(x, y);
        // A pixel counts as colour only when it is not white and its channels differ, so greys and
        // black do not count.
        hasColour |= c != kWhite && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c));
      }
    coloured += hasColour;
  }
  EXPECT_GT(coloured, 0);
  EXPECT_LT(coloured, 32);
  // Cells 33 to 39 fill out the last row and stay blank.
  for (int cell = 33; cell < 40; ++cell) EXPECT_EQ(InkIn(sheet, 25 * (cell % 8), 25 * (cell / 8), 25, 25), 0);
}

}  // namespace
}  // namespace polvex
