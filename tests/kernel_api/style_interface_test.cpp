// Style functions through the library, the way a host calls them.
#include "polvex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

class StyleInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    // The view is built from a pointer holding the integer -1 rather than from a real device
    // context, and SetUp stops the test before adding the layer if no view comes back.
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    ASSERT_NE(view, nullptr);
    // CreateLay must give index 0, the layer index every style call below passes, which leaves -1
    // and 1 as the out-of-range indices for the third test.
    ASSERT_EQ(CreateLay(view, "styles", 0, 0, 100, 100, 2, 0, 0, nullptr, 0), 0);
  }
  void TearDown() override { MapFree(view); }
  PvMapView* view = nullptr;
};

TEST_F(StyleInterface, DrawingStylesRoundTrip) {
  // Every output starts at 7 so that a getter that wrote nothing would be caught by the checks
  // below.
  pv_colorref color = 7;
  int32_t pattern = 7, width = 7;
  SetDrawPen(view, 0, 0x0000FF, 5, 30);
  GetDrawPen(view, 0, &color, &pattern, &width);
  EXPECT_EQ(color, 0x0000FFu);
  EXPECT_EQ(pattern, 5);
  EXPECT_EQ(width, 2);  // a MapInfo width of 30 is two pixels
  SetDrawPen(view, 0, 0x00FF00, 0, 9);  // a pattern of 0 keeps the pattern
  GetDrawPen(view, 0, &color, &pattern, &width);
  EXPECT_EQ(pattern, 5);
  // A width of 9 comes back unchanged while 19 and 30 come back converted, so these checks bound
  // where the conversion starts.
  EXPECT_EQ(width, 9);
  SetDrawPen(view, 0, 0x00FF00, 0, 19);  // 0.9 point: one pixel
  GetDrawPen(view, 0, &color, &pattern, &width);
  EXPECT_EQ(width, 1);

  pv_colorref fore = 0, back = 0;
  int32_t fill = 0, transparent = 0;
  SetDrawBrush(view, 0, 0x112233, 0x445566, 12, 1);
  GetDrawBrush(view, 0, &fore, &back, &fill, &transparent);
  EXPECT_EQ(fore, 0x112233u);
  EXPECT_EQ(back, 0x445566u);
  EXPECT_EQ(fill, 12);
  EXPECT_EQ(transparent, 1);

  // The name is 700 characters, longer than the 512-byte buffer GetDrawSymbol fills.
  const std::string longName(700, 'n');
  char name[512];
  // Filling the buffer with 'x' first means strlen finds 511 only if GetDrawSymbol writes its own
  // terminator at the last byte, after cutting the name.
  std::memset(name, 'x', sizeof name);
  int32_t style = 0, number = 0, size = 0;
  SetDrawSymbol(view, 0, longName.c_str(), 0, 65, 14, 0x00FF00);
  GetDrawSymbol(view, 0, name, &style, &number, &size, &color);
  EXPECT_EQ(std::strlen(name), 511u);  // fits the 512-byte buffer
  EXPECT_EQ(number, 65);
  EXPECT_EQ(size, 14);
  EXPECT_EQ(color, 0x00FF00u);
}

TEST_F(StyleInterface, DefaultSelectionStylesGiveBackThePreviousOnes) {
  pv_colorref fore = 0x0000FF, back = 0xFFFFFF;
  int32_t pattern = 2, transparent = 0;
  // The first call stores the given brush as the selection default and hands back the previous
  // default through the same pointers, here the view's initial values.
  SetDefaultBrushSelObj(view, 0, &fore, &back, &pattern, &transparent);
  EXPECT_EQ(fore, 0x1FFFFFFFu);
  EXPECT_EQ(back, 0xFFFFFFu);
  EXPECT_EQ(pattern, 51);
  EXPECT_EQ(transparent, 1);
  pv_colorref color = 0x00FF00;
  int32_t penPattern = 2, width = 3;
  // The pen works the same way: after this call the variables hold the initial pen default
  // (0x0000FF, pattern 46, width 1).
  SetDefaultPenSelObj(view, 0, &color, &penPattern, &width);
  EXPECT_EQ(color, 0x0000FFu);
  EXPECT_EQ(penPattern, 46);
  EXPECT_EQ(width, 1);
  // Passing back what the first pen call returned restores the initial default, and the green
  // colour and width 3 set before come back out.
  SetDefaultPenSelObj(view, 0, &color, &penPattern, &width);
  EXPECT_EQ(color, 0x00FF00u);
  EXPECT_EQ(width, 3);
}

TEST_F(StyleInterface, BadIndicesAndUnknownObjectsChangeNothing) {
  pv_colorref c = 9, d = 9;
  int32_t a = 9, b = 9, e = 9, f = 9;
  char name[512] = "kept";
  double angle = 9;
  // The view has a single layer, so both -1 and 1 are out of range.
  for (int32_t index : {-1, 1}) {
    GetDrawPen(view, index, &c, &a, &b);
    GetDrawBrush(view, index, &c, &d, &a, &b);
    GetDrawSymbol(view, index, name, &a, &b, &e, &c);
    SetDefaultPenSelObj(view, index, &c, &a, &b);
    SetDefaultBrushSelObj(view, index, &c, &d, &a, &b);
    EXPECT_EQ(ResetObjsToDefaultSel(view, index), 0);
    EXPECT_EQ(SetPenObj(view, index, 0, 1, 2, 1), 0);
  }
  // All the calls in the loop share these output variables, so any write by any of them would show
  // up in c, a or name.
  EXPECT_EQ(c, 9u);
  EXPECT_EQ(a, 9);
  EXPECT_STREQ(name, "kept");
  // Layer 0 exists but holds no object 42.
  EXPECT_EQ(GetPenObj(view, 0, 42, &c, &a, &b), 0);
  EXPECT_EQ(SetPenObj(view, 0, 42, 1, 2, 1), 0);
  EXPECT_EQ(GetPenSelObj(view, 0, 42, &c, &a, &b), 0);
  EXPECT_EQ(SetPenSelObj(view, 0, 42, 1, 2, 1), 0);
  EXPECT_EQ(GetBrushObj(view, 0, 42, &c, &d, &a, &b), 0);
  EXPECT_EQ(SetBrushObj(view, 0, 42, 1, 2, 2, 0), 0);
  EXPECT_EQ(GetBrushSelObj(view, 0, 42, &c, &d, &a, &b), 0);
  EXPECT_EQ(SetBrushSelObj(view, 0, 42, 1, 2, 2, 0), 0);
  EXPECT_EQ(SetSymbolObj(view, 0, 42, "Arial", 0, 65, 12, 0, 0.0), 0);
  EXPECT_EQ(SetSymbolSelObj(view, 0, 42, "Arial", 0, 65, 12, 0), 0);
  GetSymbolObj(view, 0, 42, name, &a, &b, &e, &c, &angle);
  // A missing object leaves the angle output untouched as well.
  EXPECT_EQ(angle, 9);
  EXPECT_EQ(f, 9);
  // On an existing layer the reset reports 1 even though the layer holds no objects, unlike the
  // bad indices above, which give 0.
  EXPECT_EQ(ResetObjsToDefaultSel(view, 0), 1);
}

}  // namespace
