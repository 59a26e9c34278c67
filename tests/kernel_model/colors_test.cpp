/*
 * Checks the colour helpers against fixed values: red and blue swapped, a contrasting colour
 * picked, two colours mixed by weights, and brush pattern numbers converted to styles and back.
 */
#include <gtest/gtest.h>

#include "kernel/model/styles/colors.h"
#include "kernel/model/styles/style_records.h"

namespace polvex {
namespace {

TEST(Colors, SwapRedBlueTurnsByteOrderAndDropsTheTopByte) {
  // The high byte 0xFF is dropped along with the swap, so swapping twice only restores colours
  // whose top byte is zero.
  EXPECT_EQ(SwapRedBlue(0x123456u), 0x563412u);
  EXPECT_EQ(SwapRedBlue(0xFF123456u), 0x563412u);
  EXPECT_EQ(SwapRedBlue(SwapRedBlue(0xABCDEFu)), 0xABCDEFu);
}

TEST(Colors, ContrastColorSplitsAt127) {
  // Each channel is judged on its own: 0x7F or above goes to 0, below goes to 0xFF, as 0x00FF00
  // becoming 0xFF00FF shows.
  EXPECT_EQ(ContrastColor(0x7F7F7Fu), 0x000000u);
  EXPECT_EQ(ContrastColor(0x7E7E7Eu), 0xFFFFFFu);
  EXPECT_EQ(ContrastColor(0x00FF00u), 0xFF00FFu);
}

TEST(Colors, MixColors) {
  struct Case {
    uint32_t a, b;
    double wa, wb;
    uint32_t expected;
  };
  // Each channel is weighted and truncated, not rounded: 0xFF × 0.75 = 191.25 gives 0xBF, and 0xFF
  // × 0.25 = 63.75 gives 0x3F.
  const Case cases[] = {
      {0xFFFFFF, 0xFFFFFF, 0.5, 0.5, 0xFEFEFE},  // the halving path
      {0xFFFFFF, 0x000000, 0.5, 0.5, 0x7F7F7F},
      {0x0000FF, 0xFF0000, 0.25, 0.75, 0xBF003F},  // 191 and 63, truncated
      {0x102030, 0x000000, 1.0, 0.0, 0x102030},
      {0x102030, 0x405060, 0.0, 1.0, 0x405060},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MixColors(c.a, c.b, c.wa, c.wb), c.expected) << std::hex << c.a << " " << c.b << " " << c.wa;
  // Halving each colour before adding gives 127 + 127 = 254 per channel, so mixing white with
  // white loses one step.
  EXPECT_EQ(HalfMixColor(0xFFFFFF, 0xFFFFFF), 0xFEFEFEu);
}

TEST(Colors, BrushPatternsAndStyles) {
  // Patterns 5 and 9 both map to style 5, and pattern 0 maps to style 2 like pattern 3, so only
  // some patterns map back to themselves.
  const int patternToStyle[][2] = {{1, 1}, {2, 0}, {3, 2}, {4, 3}, {5, 5}, {6, 4}, {7, 6},
                                   {8, 7}, {9, 5}, {10, 6}, {11, 7}, {12, 8}, {51, 47}, {0, 2}};
  for (const auto& [pattern, style] : patternToStyle) EXPECT_EQ(BrushPatternToStyle(pattern), style) << pattern;
  const int styleToPattern[][2] = {{0, 2}, {1, 1}, {2, 3}, {3, 4}, {4, 6}, {5, 5}, {6, 7}, {7, 8}, {8, 12}, {-1, 3}};
  for (const auto& [style, pattern] : styleToPattern) EXPECT_EQ(BrushStyleToPattern(style), pattern) << style;
  // The round trip uses only patterns that map back to themselves, including 40 and 175 from
  // outside the table.
  for (int p : {1, 2, 3, 4, 5, 6, 7, 8, 12, 40, 175}) EXPECT_EQ(BrushStyleToPattern(BrushPatternToStyle(p)), p);
}

}  // namespace
}  // namespace polvex
