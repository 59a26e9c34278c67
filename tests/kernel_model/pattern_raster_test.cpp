// The line-pattern rasteriser on hand-made patterns: the pixel walk, the
// column across vertices and rings, the rows beside the centre row, blended
// edges and the line-end decorations.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "kernel/model/patterns/pattern_raster.h"

namespace polvex {
namespace {

constexpr uint32_t kInk = 0x00FF0000;
constexpr QRgb kPaper = 0xFFFFFFFF;

// A pattern of the given rows, '#' drawn in kInk.
TPenPattern Pattern(const std::vector<std::string>& rows, int32_t centreRow) {
  TPenPattern pattern;
  pattern.number = 3;
  pattern.body.Resize(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c] == '#') pattern.body.Set(static_cast<int32_t>(r), static_cast<int32_t>(c), kInk);
  pattern.centreRow = centreRow;
  return pattern;
}

class PatternRaster : public ::testing::Test {
 protected:
  PatternRaster() : image(40, 40, QImage::Format_RGB32) {
    image.fill(kPaper);
    surface = {&image, 40, 40, 0};
  }
  bool Inked(int x, int y) const { return (image.pixel(x, y) & 0xFFFFFFu) == kInk; }
  int InkCount() const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += Inked(x, y);
    return n;
  }
  QImage image;
  TPatternSurface surface;
  TPatternRaster raster;
};

TEST_F(PatternRaster, HorizontalSegmentsStampTheirEndPointVerticalOnesDoNot) {
  const TPenPattern solid = Pattern({"#"}, 0);
  const std::vector<QPoint> across = {{5, 5}, {15, 5}};
  DrawPatternPolyline(raster, surface, across, &solid);
  EXPECT_EQ(raster.StampCount(), 11);
  EXPECT_TRUE(Inked(15, 5));
  const std::vector<QPoint> down = {{20, 5}, {20, 15}};
  DrawPatternPolyline(raster, surface, down, &solid);
  EXPECT_EQ(raster.StampCount(), 21);
  EXPECT_TRUE(Inked(20, 14));
  EXPECT_FALSE(Inked(20, 15));
  // A segment of no length stamps nothing; nor do null patterns and patterns without a body.
  const std::vector<QPoint> dot = {{30, 30}, {30, 30}};
  DrawPatternPolyline(raster, surface, dot, &solid);
  TPenPattern empty;
  DrawPatternPolyline(raster, surface, across, &empty);
  DrawPatternPolyline(raster, surface, across, nullptr);
  EXPECT_EQ(raster.StampCount(), 21);
}

TEST_F(PatternRaster, TheColumnCarriesAcrossVerticesAndRestartsForEachRing) {
  const TPenPattern dash = Pattern({"##.."}, 0);
  // Five pixels along the first segment leave the column at 1 for the vertex.
  const std::vector<QPoint> line = {{0, 5}, {4, 5}, {4, 12}};
  DrawPatternPolyline(raster, surface, line, &dash);
  EXPECT_TRUE(Inked(4, 5));
  EXPECT_FALSE(Inked(4, 6));
  EXPECT_FALSE(Inked(4, 7));
  EXPECT_TRUE(Inked(4, 8));
  EXPECT_TRUE(Inked(4, 9));
  image.fill(kPaper);
  const std::vector<QPoint> rings = {{0, 20}, {5, 20}, {0, 30}, {5, 30}};
  const std::vector<int> counts = {2, 2};
  DrawPatternPolyPolygon(raster, surface, rings, counts, &dash);
  for (int y : {20, 30}) {
    EXPECT_TRUE(Inked(0, y) && Inked(1, y)) << y;
    EXPECT_FALSE(Inked(2, y) || Inked(3, y)) << y;
  }
}

TEST_F(PatternRaster, OtherRowsFollowTheCentreRowAcrossTheLine) {
  const TPenPattern band = Pattern({"#..", "###", "..#"}, 1);
  const std::vector<QPoint> line = {{5, 10}, {14, 10}};
  DrawPatternPolyline(raster, surface, line, &band);
  for (int x = 5; x <= 14; ++x) EXPECT_TRUE(Inked(x, 10)) << x;
  // Rows before the centre row lie below a line running right, rows after it above.
  EXPECT_TRUE(Inked(5, 11));
  EXPECT_FALSE(Inked(6, 11));
  EXPECT_TRUE(Inked(8, 11));
  EXPECT_TRUE(Inked(7, 9));
  EXPECT_FALSE(Inked(5, 9));
  EXPECT_EQ(InkCount(), 10 + 4 + 3);
}

TEST_F(PatternRaster, BlendedEdgesFillTheCornersOfDiagonalSteps) {
  const TPenPattern band = Pattern({"#", "#"}, 0);
  const std::vector<QPoint> line = {{5, 5}, {15, 15}};
  DrawPatternPolyline(raster, surface, line, &band);
  const int plain = InkCount();
  image.fill(kPaper);
  surface.edgeBlend = 255;
  DrawPatternPolyline(raster, surface, line, &band);
  EXPECT_GT(InkCount(), plain);
  image.fill(kPaper);
  surface.edgeBlend = 128;  // half the colour, half white (each channel halved first)
  DrawPatternPolyline(raster, surface, line, &band);
  int halves = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) halves += (image.pixel(x, y) & 0xFFFFFFu) == 0xFE7F7Fu;
  EXPECT_GT(halves, 0);
}

TEST_F(PatternRaster, SegmentsAreClippedToTheSurfaceAndPixelsToTheImage) {
  const TPenPattern band = Pattern({"#", "#", "#"}, 1);
  // The surface reaches one pixel past the image; the rows beside the line leave it too.
  const std::vector<QPoint> line = {{-100, 0}, {100, 39}, {39, -50}, {39, 200}};
  DrawPatternPolyline(raster, surface, line, &band);
  EXPECT_GT(InkCount(), 0);
  const std::vector<QPoint> outside = {{-10, -10}, {-1, -30}};
  const int before = InkCount();
  DrawPatternPolyline(raster, surface, outside, &band);
  EXPECT_EQ(InkCount(), before);
}

TEST_F(PatternRaster, DecorationsTurnWithTheLinesEnds) {
  TPenPattern arrow = Pattern({"#"}, 0);
  arrow.number = 59;
  arrow.hasEnd = arrow.hasStart = true;
  arrow.end.Resize(3, 1);
  for (int c = 0; c < 3; ++c) arrow.end.Set(0, c, kInk);
  arrow.start = arrow.end;
  // The last two points coincide: the direction comes from the third-last point.
  const std::vector<QPoint> line = {{10, 10}, {10, 20}, {10, 20}};
  DrawEndArrow(surface, line, &arrow);
  EXPECT_TRUE(Inked(10, 20) && Inked(10, 21) && Inked(10, 22));
  EXPECT_EQ(InkCount(), 3);
  image.fill(kPaper);
  DrawStartArrow(surface, line, &arrow);
  EXPECT_TRUE(Inked(10, 10) && Inked(10, 11) && Inked(10, 12));
  image.fill(kPaper);
  const std::vector<QPoint> one = {{10, 10}};
  DrawStartArrow(surface, one, &arrow);
  arrow.hasEnd = false;
  DrawEndArrow(surface, line, &arrow);
  EXPECT_EQ(InkCount(), 0);
}

}  // namespace
}  // namespace polvex
