// Line patterns made from synthetic samples: classes, colours, periods,
// decorations and the scaling to the pen width.
#include <gtest/gtest.h>

#include "kernel/model/patterns/pen_pattern.h"
#include "kernel/model/patterns/pen_pattern_scaling.h"
#include "kernel/model/patterns/pen_period_table.h"
#include "pattern_sheet_fixture.h"

namespace polvex {
namespace {

using testing::BlankPenSheet;
using testing::PutBody;
using testing::PutSprite;

constexpr uint32_t kBlueRef = 0xFF0000, kBlue = 0x0000FF, kRed = 0xFF0000, kBlack = 0;

// Codes up to 10 are pixels, from 11 up tenths of a point plus 10: a fraction
// of a point draws one pixel, whatever the pattern.
TEST(PenPattern, WidthsInPixels) {
  struct Case {
    uint32_t pattern;
    int32_t width, pixels;
  };
  const Case cases[] = {{3, 25, 2},  {2, 150, 1},  {3, 150, 14}, {3, 5, 5},   {59, 150, 1}, {3, 2047, 204},
                        {3, 10, 10}, {2, 10, 10},  {3, 11, 1},   {3, 15, 1},  {3, 19, 1},   {2, 19, 1},
                        {70, 13, 1}, {3, 20, 1},   {3, 24, 1},   {3, 0, 0},   {3, 114, 10}, {2, 114, 10},
                        {3, 115, 11}, {2, 115, 1}};
  for (const Case& c : cases) EXPECT_EQ(PenWidthToPixels(c.pattern, c.width), c.pixels) << c.pattern << " " << c.width;
}

TEST(PenPattern, NoPatternForNoStyleOrNoWidth) {
  QImage sheet = BlankPenSheet();
  PutBody(sheet, 3, 4, {"kkkk"});
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 3, 0), nullptr);
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 3, -4), nullptr);
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 0, 1), nullptr);
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 119, 1), nullptr);
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 119 | 0x40000000, 1), nullptr);
  // A style whose sample has no drawn pixel has no body.
  const auto none = CreatePenPattern(sheet, kBlueRef, 1, 1);
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(none->HasBody());
}

TEST(PenPattern, BodyTakesThePeriodAndTheInkBox) {
  QImage sheet = BlankPenSheet();
  PutBody(sheet, 3, 3, {"..kkk", "..k.k"});
  PutBody(sheet, 8, 4, {"kkkk"});
  const auto three = CreatePenPattern(sheet, kBlueRef, 3, 1);
  ASSERT_TRUE(three && three->HasBody());
  EXPECT_EQ(three->Period(), 15);
  EXPECT_EQ(three->Rows(), 2);
  EXPECT_EQ(three->centreRow, 1);  // sample row 4 is the box's second row
  EXPECT_TRUE(three->body.Drawn(0, 0));  // the box's left column is column 0
  EXPECT_FALSE(three->body.Drawn(1, 1));
  EXPECT_EQ(three->body.At(0, 2), kBlue);  // black takes the colour
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 8, 1)->Period(), 40);
  EXPECT_EQ(PenPatternPeriod(78), 55);  // an entry of 0
  EXPECT_EQ(PenPatternPeriod(2), 55);
}

TEST(PenPattern, RedMarksTheLineColourAndTheSignBitTakesRedOrBlack) {
  QImage sheet = BlankPenSheet();
  PutBody(sheet, 12, 4, {"rrkb"});
  PutBody(sheet, 13, 4, {"kkb"});
  const auto marked = CreatePenPattern(sheet, kBlueRef, 12, 1);
  EXPECT_EQ(marked->body.At(0, 0), kBlue);
  EXPECT_EQ(marked->body.At(0, 2), kBlack);  // black keeps its colour when red marks
  EXPECT_EQ(marked->body.At(0, 3), kBlue);   // a fixed blue
  EXPECT_EQ(CreatePenPattern(sheet, 0x00FF00, 12 | static_cast<int32_t>(0x80000000u), 1)->body.At(0, 0), kRed);
  EXPECT_EQ(CreatePenPattern(sheet, 0x00FF00, 13 | static_cast<int32_t>(0x80000000u), 1)->body.At(0, 0), kBlack);
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 13, 1)->body.At(0, 2), kBlue);
}

TEST(PenPattern, SolidBodiesAndDecorations) {
  QImage sheet = BlankPenSheet();
  PutSprite(sheet, 59, {".....", "k....", "kk...", "kkk..", "kk...", "k...."});
  PutSprite(sheet, 60, {"..k", ".kk", "kkk"});  // pattern 61's start sprite, its end sprite 7 further right
  const auto end = CreatePenPattern(sheet, kBlueRef, 59, 1);
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->hasEnd);
  EXPECT_FALSE(end->hasStart);
  EXPECT_TRUE(end->solidBody);
  EXPECT_EQ(end->Period(), 55);
  EXPECT_EQ(end->Rows(), 1);
  EXPECT_EQ(end->body.At(0, 10), kBlue);  // 59 keeps the colour
  EXPECT_EQ(end->end.width, 3);
  EXPECT_EQ(end->end.height, 5);
  EXPECT_EQ(end->end.At(2, 1), kBlue);
  // Bits 28 to 31 draw the decorations black.
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 59 | 0x10000000, 1)->end.At(2, 1), kBlack);
  const auto both = CreatePenPattern(sheet, kBlueRef, 61, 1);
  EXPECT_EQ(both->start.width, 3);
  EXPECT_EQ(both->start.height, 3);
  EXPECT_EQ(both->end.height, 5);
  // Other solid bodies are black.
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 70, 1)->body.At(0, 0), kBlack);
}

TEST(PenPattern, IntegerWidthsEnlargeBlocksAndRailRows) {
  QImage sheet = BlankPenSheet();
  PutBody(sheet, 12, 4, {"k.k"});
  PutBody(sheet, 63, 3, {"kk", "k.", "kk"});
  const auto dash = CreatePenPattern(sheet, kBlueRef, 12, 3);
  EXPECT_EQ(dash->scale, 3);
  EXPECT_EQ(dash->Period(), 48);
  EXPECT_EQ(dash->Rows(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_TRUE(dash->body.Drawn(r, 2));
    EXPECT_FALSE(dash->body.Drawn(r, 3));
    EXPECT_TRUE(dash->body.Drawn(r, 6));
  }
  // Rail rows: thin, thick (3 high), thin; undrawn cells become drawn white.
  const auto rail = CreatePenPattern(sheet, kBlueRef, 63, 3);
  EXPECT_EQ(rail->Rows(), 9);
  EXPECT_EQ(rail->centreRow, 3);
  EXPECT_TRUE(rail->body.Drawn(0, 5));
  EXPECT_TRUE(rail->body.Drawn(3, 3) && rail->body.Drawn(1, 3));
  EXPECT_EQ(rail->body.At(2, 4), kEmptyCell);  // the white cell, written
  EXPECT_TRUE(rail->body.Drawn(2, 4));
  EXPECT_TRUE(rail->body.Drawn(4, 0));
  EXPECT_FALSE(rail->body.Drawn(5, 0));  // rows past the written ones stay empty
  // Pattern 72 never writes white cells.
  TPatternMatrix body;
  body.Resize(2, 2);
  body.Set(0, 0, kBlue);
  const TPatternMatrix border = WriteMatrixIn(body, 72, 2);
  EXPECT_FALSE(border.Drawn(0, 2));
  EXPECT_TRUE(WriteMatrixIn(body, 73, 2).Drawn(0, 2));
}

TEST(PenPattern, WidePensKeepAtLeastOneCellAndStopAtTheWidestPen) {
  QImage sheet = BlankPenSheet();
  PutBody(sheet, 3, 4, {"kkkkk"});
  for (int32_t w = 10; w <= 18; ++w) {
    const auto pattern = CreatePenPattern(sheet, kBlueRef, 3, w);
    ASSERT_TRUE(pattern && pattern->HasBody()) << w;
    EXPECT_GE(pattern->Period(), 1);
    EXPECT_EQ(pattern->Rows(), 1);
    EXPECT_EQ(pattern->centreRow, 0);
    EXPECT_EQ(pattern->body.colours.size(), static_cast<size_t>(pattern->Period()));
  }
  // (20.4 - 1) * 1.2 = 23.28 at the widest pen, whatever the width asked.
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 3, 1000000)->Period(), 349);
  EXPECT_EQ(CreatePenPattern(sheet, kBlueRef, 3, 204)->Period(), 349);
}

TEST(PenPattern, MergedPatternsAlignOnTheirCentreRows) {
  TPenPattern a, b;
  a.body.Resize(4, 1);
  a.body.Set(0, 0, 0x000000);
  a.body.Set(0, 1, 0x000000);
  b.body.Resize(2, 3);
  b.centreRow = 1;
  b.body.Set(1, 1, 0xFF0000);
  b.body.Set(0, 0, 0x00FF00);
  MergePenPatterns(a, b);
  EXPECT_EQ(a.Rows(), 3);
  EXPECT_EQ(a.Period(), 4);
  EXPECT_EQ(a.centreRow, 1);
  EXPECT_EQ(a.body.At(1, 0), 0x000000u);
  EXPECT_EQ(a.body.At(1, 1), (0xFF0000u ^ ~0x000000u) & 0xFFFFFFu);  // covered by both
  EXPECT_EQ(a.body.At(1, 3), 0xFF0000u);  // b repeats over the longer period
  EXPECT_EQ(a.body.At(0, 2), 0x00FF00u);
}

}  // namespace
}  // namespace polvex
