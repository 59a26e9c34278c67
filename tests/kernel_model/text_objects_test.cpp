// Text objects: the block's corner, font height and line step, justification,
// rotation, halos, boxes and capitals.
#include <gtest/gtest.h>

#include "platform/cp1251.h"
#include "text_recording_canvas.h"

namespace polvex {
namespace {

using namespace testing;

constexpr platform::TColorRef kRed = 0x0000FF;     // colour reference: red in the low byte
// As a colour reference, red and green are full and blue is zero.
constexpr platform::TColorRef kYellow = 0x00FFFF;

// Each test gets a fresh empty layer drawn onto a blue surface through the recording canvas. Map y
// runs up from the bottom of the surface's 200 rows, as the expected rows show.
class TextObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    layer = NewEmptyLayer(counter);
    image = BlueSurface();
    canvas = std::make_unique<TextRecordingCanvas>(&image);
    AttachSurface(*layer, image, *canvas);
  }
  // Flushes the canvas after drawing, so the image is complete before pixels are counted, then
  // returns the recorded writes.
  std::vector<TextRecordingCanvas::Write>& Draw() {
    layer->Draw();
    canvas->Flush();
    return canvas->writes;
  }
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
  QImage image;
  std::unique_ptr<TextRecordingCanvas> canvas;
};

TEST_F(TextObjects, OneLineIsWrittenInsideItsBlockInItsColour) {
  TTextM look;
  look.color = kRed;
  AddText(*layer, 20, 100, {"HHHH"}, 30, look);
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].x, 20);
  EXPECT_EQ(writes[0].y, 70);  // the row of the block's top: 200 - (100 + 30)
  EXPECT_EQ(writes[0].font.height, 30);
  EXPECT_EQ(writes[0].mode, platform::TRANSPARENT);  // no box: the brush is clear
  const Ink ink = InkOf(image, 0xFF0000);
  ASSERT_GT(ink.count, 50);
  EXPECT_GE(ink.bounds.left(), 20);
  EXPECT_GE(ink.bounds.top(), 70);
  // The ink stays inside the block's rows 70 to 100.
  EXPECT_LE(ink.bounds.bottom(), 100);
}

TEST_F(TextObjects, BlocksTooSmallForTheirLinesDrawNothing) {
  struct Case {
    double height;
    size_t lines;
    int32_t spacing;
  } cases[] = {
      {0.9, 1, 0},   // under one pixel at this scale
      {3.0, 2, 0},   // font height trunc(3 / 2 - 1) = 0
      {60.0, 2, -4}, // a spacing code that leaves no room for the lines
  };
  // Objects and writes are cleared for each case, so an empty result belongs to that case alone.
  for (const Case& c : cases) {
    layer->ClearObjs();
    canvas->writes.clear();
    TTextM look;
    look.spacing = c.spacing;
    AddText(*layer, 20, 20, std::vector<std::string>(c.lines, "x"), c.height, look);
    EXPECT_TRUE(Draw().empty()) << c.height << " " << c.lines;
  }
}

// With two lines at double spacing the block's 60 is divided by 3, giving trunc(60 / 3 - 1) = 19.
// The line step is twice the font height.
TEST_F(TextObjects, TwoLinesWithDoubleSpacingGetTheirFontHeightAndLineStep) {
  TTextM look;
  look.spacing = 2;
  AddText(*layer, 20, 20, {"ab", "cd"}, 60, look);
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].font.height, 19);  // trunc(60 / 3 - 1)
  // The block's top is 20 + 60 = 80, which is row 120.
  EXPECT_EQ(writes[0].y, 200 - 80);
  EXPECT_EQ(writes[1].y - writes[0].y, 38);  // trunc(2 * 19)
  EXPECT_EQ(writes[1].x, writes[0].x);
}

// Justification 2 aligns lines to the right edge of the widest line and 1 centres them. A block of
// one line keeps its anchor x either way.
TEST_F(TextObjects, JustificationShiftsShorterLinesOnlyInBlocksOfSeveralLines) {
  TTextM look;
  look.justification = 2;
  AddText(*layer, 20, 20, {"WWWW", "W", "WW"}, 90, look);
  AddText(*layer, 20, 150, {"W"}, 20, look);
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 4u);
  const int widest = TextExtent(writes[0].font, "WWWW").width();
  EXPECT_EQ(writes[0].x, 20);
  EXPECT_EQ(writes[1].x, 20 + widest - TextExtent(writes[1].font, "W").width());
  EXPECT_EQ(writes[2].x, 20 + widest - TextExtent(writes[2].font, "WW").width());
  EXPECT_GT(writes[1].x, writes[2].x);
  EXPECT_EQ(writes[3].x, 20);  // one line: never shifted

  layer->ClearObjs();
  canvas->writes.clear();
  look.justification = 1;
  AddText(*layer, 20, 20, {"WWWW", "W"}, 60, look);
  const auto& centred = Draw();
  ASSERT_EQ(centred.size(), 2u);
  // Centring halves the width difference in integers.
  EXPECT_EQ(centred[1].x, 20 + (widest - TextExtent(centred[1].font, "W").width()) / 2);
}

// The angle 90.7 is truncated to 90 and given to the font in tenths, as 900. The write starts the
// block height left of the anchor.
TEST_F(TextObjects, RotatedTextStartsAcrossItsHeightAndUsesAnAngledFont) {
  TTextM look;
  look.angle = 90.7;  // whole degrees count
  AddText(*layer, 100, 100, {"abc"}, 20, look);
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].x, 100 - 20);  // H pixels left of the anchor
  EXPECT_EQ(writes[0].y, 100);
  EXPECT_EQ(writes[0].font.angle, 900);
  EXPECT_EQ(writes[0].font.height, 20);
  // After the write the canvas font is back at angle 0.
  EXPECT_EQ(canvas->Font().angle, 0);  // the angled font was only lent to the canvas
}

// At 90 degrees, single spacing steps each line one font height to the right, with y unchanged.
TEST_F(TextObjects, RotatedLinesStepAcrossTheTextDirection) {
  TTextM look;
  look.angle = 90;
  AddText(*layer, 100, 100, {"ab", "cd"}, 40, look);
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 2u);
  const int h = writes[0].font.height;
  EXPECT_EQ(h, 19);  // trunc(40 / 2 - 1)
  EXPECT_EQ(writes[1].x - writes[0].x, h);  // single spacing: a step of one font height, to the right
  EXPECT_EQ(writes[1].y, writes[0].y);
}

// Style 0x200 adds four halo writes in the background colour at diagonal one-pixel offsets, in the
// order the array lists. Then 0x400 writes the text itself in capitals, converted from cp1251 so
// that ё becomes Ё. The corner row is 200 - (50 + 20) = 130.
TEST_F(TextObjects, HaloBoxAndCapitalsFollowTheStyleBits) {
  TTextM look;
  look.color = kRed;
  look.bgColor = kYellow;
  look.style = 0x200 | 0x400;
  AddText(*layer, 50, 50, {platform::Utf8ToCp1251("ёлка")}, 20, look);
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 5u);
  const QPoint corner(50, 200 - 70);
  const QPoint halo[] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(QPoint(writes[i].x, writes[i].y), corner + halo[i]);
    EXPECT_EQ(writes[i].font.color, kYellow);
  }
  EXPECT_EQ(QPoint(writes[4].x, writes[4].y), corner);
  EXPECT_EQ(writes[4].font.color, kRed);
  EXPECT_EQ(writes[4].text, QString::fromUtf8("ЁЛКА"));

  layer->ClearObjs();
  canvas->writes.clear();
  // Style 0x100 draws a box: the text is written opaque on the background colour.
  look.style = 0x100;  // box
  AddText(*layer, 50, 50, {"box"}, 20, look);
  const auto& boxed = Draw();
  ASSERT_EQ(boxed.size(), 1u);
  EXPECT_EQ(boxed[0].mode, platform::OPAQUE);
  EXPECT_EQ(boxed[0].background, kYellow);
}

}  // namespace
}  // namespace polvex
