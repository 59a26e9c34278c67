// The dots of rubber bands and their inversion on an image.
#include "kernel/view/mouse/rubber_band.h"

#include <gtest/gtest.h>

#include <climits>

namespace polvex {
namespace {

// Compares both coordinates, letting the loops check dots one by one.
bool operator==(PvPoint a, PvPoint b) { return a.x == b.x && a.y == b.y; }

TEST(RubberBand, LinesInvertEverySecondPixelWhenTheyFit) {
  // Dots start at the anchor and step two pixels toward the end point, which is left out: 0..10
  // gives x = 0, 2, 4, 6, 8; a count that reaches the capacity, or the span INT_MIN..INT_MAX with
  // 7200 places, gives none.
  const struct {
    PvPoint anchor, to;
    size_t capacity;
    std::vector<PvPoint> dots;
  } cases[] = {
      {{0, 0}, {10, 0}, 100, {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}}},
      {{5, 5}, {1, 1}, 100, {{5, 5}, {3, 3}}},
      {{0, 0}, {1, 1}, 100, {}},    // shorter than two pixels
      {{0, 0}, {10, 0}, 5, {}},     // five dots do not fit five places
      {{INT_MIN, 0}, {INT_MAX, 0}, 7200, {}},
  };
  for (const auto& c : cases) {
    const auto dots = XorBuffer::LineDots(c.anchor, c.to, c.capacity);
    ASSERT_EQ(dots.size(), c.dots.size());
    for (size_t i = 0; i < dots.size(); ++i) EXPECT_TRUE(dots[i] == c.dots[i]) << i;
  }
}

// Corners appear once each, and ten dots in ten places give none, as they do for lines.
TEST(RubberBand, RectanglesGoRoundFromTheAnchor) {
  const auto dots = XorBuffer::RectangleDots({0, 0}, {6, 4}, 100);
  const std::vector<PvPoint> expected = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 2},
                                         {6, 4}, {4, 4}, {2, 4}, {0, 4}, {0, 2}};
  ASSERT_EQ(dots.size(), expected.size());
  for (size_t i = 0; i < dots.size(); ++i) EXPECT_TRUE(dots[i] == expected[i]) << i;
  EXPECT_TRUE(XorBuffer::RectangleDots({0, 0}, {6, 4}, 10).empty());
  EXPECT_EQ(XorBuffer::RectangleDots({0, 0}, {6, 1}, 100).size(), 3u);  // flat: one edge
}

// (1,1) is given twice and (-1,0) lies off the image, yet restoring must bring back every pixel.
TEST(RubberBand, RestoringGivesBackEveryPixelEvenWhereDotsMeet) {
  QImage image(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, qRgb(x * 30, y * 30, 77));
  const QImage original = image;
  XorBuffer buffer;
  buffer.SetCapacity(4);
  buffer.Invert({{1, 1}, {1, 1}, {2, 3}, {-1, 0}, {7, 7}}, &image, {1, 0});
  EXPECT_EQ(buffer.Pixels().size(), 4u);  // the capacity holds
  // Dot (2,3) moved by the offset {1,0} lands on (3,3); the alpha bits are masked off before
  // comparing.
  EXPECT_EQ(image.pixel(3, 3) & 0xFFFFFF, (original.pixel(3, 3) ^ 0xFFFFFF) & 0xFFFFFF);
  buffer.Restore(&image, {1, 0});
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(image, original);
}

}  // namespace
}  // namespace polvex
