/*
 * Checks the conversions between a ColorRef, with red in the low byte, green next and blue third,
 * and Qt's QRgb, in both directions and through QColor. It also checks the helpers that build a
 * ColorRef and take it apart.
 */
#include "platform/gdi_colors.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(ColorRef, RedSitsInTheLowByteBothWays) {
  const struct {
    TColorRef ref;
    QRgb rgb;
  } cases[] = {
      {0x000000FF, qRgb(255, 0, 0)},
      {0x0000FF00, qRgb(0, 255, 0)},
      {0x00FF0000, qRgb(0, 0, 255)},
      {0x00123456, qRgb(0x56, 0x34, 0x12)},
      {0x00FFFFFF, qRgb(255, 255, 255)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorRefToRgb(c.ref), c.rgb) << std::hex << c.ref;
    EXPECT_EQ(RgbToColorRef(c.rgb), c.ref) << std::hex << c.ref;
    EXPECT_EQ(QColorToColorRef(ColorRefToQColor(c.ref)), c.ref);
  }
  EXPECT_EQ(MakeColorRef(1, 2, 3), 0x030201u);
  EXPECT_EQ(RedOf(0x030201), 1);
  EXPECT_EQ(GreenOf(0x030201), 2);
  EXPECT_EQ(BlueOf(0x030201), 3);
}

TEST(ColorRef, FlagsInTheHighByteAndAlphaAreDropped) {
  // The top byte 0x1F is ignored and the colour comes out opaque.
  EXPECT_EQ(ColorRefToRgb(0x1F00FF00), qRgb(0, 255, 0));
  EXPECT_EQ(ColorRefToQColor(0x1F00FF00).alpha(), 255);
  // Alpha 0x40 is dropped, leaving the top byte zero.
  EXPECT_EQ(RgbToColorRef(qRgba(0x10, 0x20, 0x30, 0x40)), 0x00302010u);
}

}  // namespace
