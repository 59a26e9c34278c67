/*
 * Checks the Canvas drawing layer against GDI rules: polygon fill modes with holes, hatch and
 * pattern brushes, the sixteen mix modes, line end points, styled and inside-frame pens, rectangle
 * edges, text placement and rotation, and font height conversion. Most tests draw on the 64x64
 * white bitmap of the CanvasTest fixture and read pixels back through Pixel. A Canvas can also
 * wrap a bare QImage, a null image or a host QPainter. The text-state tests run the same steps on
 * a canvas whose painter persists and on one flushed before each step, so any painter state left
 * behind shows as a pixel difference.
 */
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/shaped_text.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <functional>
#include <set>
#include <vector>

namespace {

using namespace platform;

constexpr TColorRef kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0x0000FF, kGreen = 0x00FF00;

// A white bitmap of the given size.
class CanvasTest : public ::testing::Test {
 protected:
  Bitmap bitmap_{64, 64};
  // Members initialise in declaration order, so bitmap_ exists before its canvas reference is
  // taken.
  Canvas& canvas_ = bitmap_.GetCanvas();
  TColorRef At(int x, int y) { return canvas_.Pixel(x, y); }
  int CountInRow(int y, TColorRef color) {
    int n = 0;
    for (int x = 0; x < bitmap_.Width(); ++x) n += At(x, y) == color;
    return n;
  }
  // Pixels whose colour differs between two pictures.
  static int Differences(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
  // Gives nearly every pixel its own colour so that a changed pixel is detected. Each channel
  // steps by 4, so 63 gives 252 and stays within a byte.
  void FillWithGradient() {
    for (int y = 0; y < bitmap_.Height(); ++y)
      for (int x = 0; x < bitmap_.Width(); ++x) canvas_.SetPixel(x, y, MakeColorRef(x * 4, y * 4, (x ^ y) * 4));
  }
};

TEST_F(CanvasTest, PolyPolygonLeavesAHoleUnderTheOddEvenRule) {
  // Outer ring and hole turn the same way.
  const std::array<QPoint, 8> square = {QPoint(10, 10), {50, 10}, {50, 50}, {10, 50},
                                        QPoint(20, 20), {40, 20}, {40, 40}, {20, 40}};
  // Same outer ring, with the hole walked the other way round.
  const std::array<QPoint, 8> reversedHole = {QPoint(10, 10), {50, 10}, {50, 50}, {10, 50},
                                              QPoint(20, 20), {20, 40}, {40, 40}, {40, 20}};
  const std::array<int, 2> counts = {4, 4};
  const struct {
    PolyFillMode mode;
    const std::array<QPoint, 8>* rings;
    TColorRef inHole;
  } cases[] = {
      {ALTERNATE, &square, kWhite},
      {ALTERNATE, &reversedHole, kWhite},
      {WINDING, &square, kRed},  // same turn: counted twice, filled
      {WINDING, &reversedHole, kWhite},
  };
  for (const auto& c : cases) {
    canvas_.Brush() = {kWhite, BrushStyle::Solid, {}};
    canvas_.FillRect(0, 0, 64, 64);
    // With no pen the edges are not outlined, so the sampled pixels show only the fill.
    canvas_.Pen().style = PenStyle::Clear;
    canvas_.Brush().color = kRed;
    canvas_.SetFillMode(c.mode);
    canvas_.PolyPolygon(*c.rings, counts);
    // (30,30) is inside the hole. ALTERNATE always leaves it empty; WINDING fills it only when
    // both rings turn the same way, giving a winding number of 2.
    EXPECT_EQ(At(30, 30), c.inHole) << "mode " << c.mode;
    EXPECT_EQ(At(15, 15), kRed);
    EXPECT_EQ(At(45, 30), kRed);
    EXPECT_EQ(At(5, 5), kWhite);
    EXPECT_EQ(At(55, 30), kWhite);
  }
  // Outlined with a pen, the rings' edges are in the pen's colour.
  canvas_.SetFillMode(ALTERNATE);
  canvas_.Pen() = {kBlack, PenStyle::Solid, 1};
  canvas_.PolyPolygon(square, counts);
  // The outer top edge (y 10) and the hole's top edge (y 20) are stroked, while y 21 is inside the
  // hole that ALTERNATE leaves white.
  EXPECT_EQ(At(30, 10), kBlack);
  EXPECT_EQ(At(30, 20), kBlack);
  EXPECT_EQ(At(30, 21), kWhite);

  // Counts that the points do not cover, or a ring under two points: nothing is drawn.
  canvas_.Brush().color = kGreen;
  // A second count of 5 runs past the 8 points.
  const std::array<int, 2> tooMany = {4, 5};
  // The second ring has one point.
  const std::array<int, 2> degenerate = {4, 1};
  canvas_.PolyPolygon(square, tooMany);
  canvas_.PolyPolygon(square, degenerate);
  canvas_.Polygon(std::span(square).first(1));
  // No green landed, so the earlier red fill remains.
  EXPECT_EQ(At(15, 15), kRed);
}

// Areas on the surface (some over its edge) paint what Qt paints for the
// whole figure: the rings filled as one path by the fill rule, then each
// outlined with the wide pen.
TEST(CanvasAreas, PaintWhatQtPaintsForTheWholeFigure) {
  const std::vector<QPoint> points = {{-6, 8},  {70, 4},  {90, 60}, {30, 75}, {12, 40},   // outer ring
                                      {25, 20}, {55, 22}, {60, 50}, {28, 55},             // hole
                                      {40, 30}, {48, 31}, {47, 40}};                      // island
  // An outer ring, a hole inside it and an island inside the hole; the outer ring pokes past the
  // 80x70 surface on the left and bottom.
  const std::vector<int> counts = {5, 4, 3};
  // Every combination of fill rule, brush on or off and pen width is compared. Width 5 makes the
  // outlines overlap the fill.
  for (PolyFillMode mode : {ALTERNATE, WINDING})
    for (BrushStyle brush : {BrushStyle::Solid, BrushStyle::Clear})
      for (int width : {2, 5}) {
        QImage drawn(80, 70, QImage::Format_RGB32), expected(80, 70, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        expected.fill(Qt::white);
        GdiPen pen;
        pen.width = width;
        // The value lies in the high byte, which is blue in this colour layout.
        pen.color = 0x800000;
        {
          // Scoped so that the canvas is destroyed before the image is read.
          Canvas canvas(&drawn);
          canvas.Pen() = pen;
          canvas.Brush() = {0x00C000, brush, {}};
          canvas.SetFillMode(mode);
          canvas.PolyPolygon(points, counts);
        }
        {
          QPainter painter(&expected);
          QPainterPath path;
          path.setFillRule(mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
          // start advances by each ring's count. closeSubpath makes every ring a closed subpath of
          // the one path, so the fill rule applies across all rings together.
          for (std::size_t start = 0; int count : counts) {
            path.addPolygon(QPolygonF(QPolygon(QList<QPoint>(points.begin() + start, points.begin() + start + count))));
            path.closeSubpath();
            start += count;
          }
          if (brush == BrushStyle::Solid) painter.fillPath(path, QColor(0, 0xC0, 0));
          painter.setPen(ToQPen(pen));
          // Outlines are drawn ring by ring after the whole fill.
          for (std::size_t start = 0; int count : counts) {
            painter.drawPolygon(QPolygon(QList<QPoint>(points.begin() + start, points.begin() + start + count)));
            start += count;
          }
        }
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
          for (int x = 0; x < drawn.width(); ++x) differing += drawn.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << "mode " << mode << " brush " << static_cast<int>(brush) << " width " << width;
      }
}

TEST_F(CanvasTest, HatchBrushesRepeatEveryEightPixels) {
  using Rule = bool (*)(int x, int y, int phaseX, int phaseY);
  const struct {
    BrushStyle style;
    Rule hatched;
  } cases[] = {
      {BrushStyle::Horizontal, [](int, int y, int, int py) { return y % 8 == py; }},
      {BrushStyle::Vertical, [](int x, int, int px, int) { return x % 8 == px; }},
      {BrushStyle::Cross, [](int x, int y, int px, int py) { return x % 8 == px || y % 8 == py; }},
      {BrushStyle::FDiagonal, [](int x, int y, int px, int) { return (x - y + 64) % 8 == px; }},
      {BrushStyle::BDiagonal, [](int x, int y, int px, int) { return (x + y) % 8 == px; }},
      {BrushStyle::DiagCross,
       [](int x, int y, int px, int py) { return (x - y + 64) % 8 == px || (x + y) % 8 == py; }},
  };
  for (const auto& c : cases) {
    canvas_.Brush() = {kBlack, c.style, {}};
    canvas_.SetBackground(OPAQUE);
    canvas_.SetBackgroundColor(kGreen);
    canvas_.FillRect(0, 0, 16, 16);
    // Find the phase from the pixels, then every pixel must follow the rule.
    int phaseX = -1, phaseY = -1;
    for (int p = 0; p < 8; ++p) {
      bool xFits = true, yFits = true;
      for (int q = 0; q < 16; ++q) {
        if (c.style == BrushStyle::Horizontal || c.style == BrushStyle::Cross) yFits = yFits && At(q, p) == kBlack;
        if (c.style == BrushStyle::Vertical || c.style == BrushStyle::Cross) xFits = xFits && At(p, q) == kBlack;
      }
      // For a diagonal, the phase is the x in row 0 whose neighbour in row 1 is also black: one to
      // the right for the forward diagonal. For the backward diagonal it is seven to the right,
      // which is one to the left modulo 8.
      if (c.style == BrushStyle::FDiagonal || c.style == BrushStyle::DiagCross) xFits = At(p, 0) == kBlack && At(p + 1, 1) == kBlack;
      if (c.style == BrushStyle::BDiagonal) xFits = At(p, 0) == kBlack && At(p + 7, 1) == kBlack;
      // DiagCross keeps the phase of its backward diagonal in phaseY.
      if (c.style == BrushStyle::DiagCross) yFits = At(p, 0) == kBlack && At(p + 7, 1) == kBlack;
      if (xFits && phaseX < 0) phaseX = p;
      if (yFits && phaseY < 0) phaseY = p;
    }
    int hatchedCount = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool expected = c.hatched(x, y, phaseX, phaseY);
        hatchedCount += expected;
        EXPECT_EQ(At(x, y), expected ? kBlack : kGreen) << "style " << int(c.style) << " at " << x << "," << y;
      }
    // In 16x16 with period 8, a single-line style hatches 32 pixels (Horizontal: 2 rows of 16),
    // while crossed styles add a second set minus the crossings. The bounds catch a brush that
    // draws nothing or fills solid.
    EXPECT_GE(hatchedCount, 32) << "style " << int(c.style);
    EXPECT_LE(hatchedCount, 64) << "style " << int(c.style);
  }
}

TEST_F(CanvasTest, ATransparentBackgroundLeavesTheHatchGapsAlone) {
  canvas_.Brush() = {kRed, BrushStyle::Solid, {}};
  canvas_.FillRect(0, 0, 16, 16);
  canvas_.Brush() = {kBlack, BrushStyle::Horizontal, {}};
  canvas_.SetBackground(TRANSPARENT);
  // The horizontal hatch covers 2 of the 16 rows; with a transparent background the other 14 keep
  // their red.
  canvas_.FillRect(0, 0, 16, 16);
  int black = 0, red = 0;
  for (int y = 0; y < 16; ++y) {
    black += CountInRow(y, kBlack);
    // Counts a whole row of 16 by its first pixel.
    red += At(0, y) == kRed ? 16 : 0;
  }
  EXPECT_EQ(black, 32);
  EXPECT_EQ(red, 16 * 14);
}

TEST_F(CanvasTest, PatternBrushesTileTheirBitmapFromTheOrigin) {
  QImage tile(2, 2, QImage::Format_RGB32);
  tile.setPixel(0, 0, ColorRefToRgb(kRed));
  tile.setPixel(1, 0, ColorRefToRgb(kGreen));
  tile.setPixel(0, 1, ColorRefToRgb(kGreen));
  tile.setPixel(1, 1, ColorRefToRgb(kRed));
  canvas_.Brush().pattern = tile;
  canvas_.Pen().style = PenStyle::Clear;
  // With a clear pen the fill covers 3..10 each way, one pixel short of the right and bottom
  // edges.
  canvas_.Rectangle(3, 3, 12, 12);
  for (int y = 3; y < 11; ++y)
    for (int x = 3; x < 11; ++x) EXPECT_EQ(At(x, y), (x + y) % 2 ? kGreen : kRed) << x << "," << y;
}

TEST_F(CanvasTest, MixModesCombinePenAndDestinationBits) {
  // Pen and destination bits differ in every combination of bit pairs, and the top byte is zero in
  // both.
  constexpr TColorRef pen = 0x0055AA0F, destination = 0x00336699;
  const struct {
    RasterOp mode;
    TColorRef expected;
  } cases[] = {
      {R2_BLACK, 0},
      {R2_NOTMERGEPEN, ~(pen | destination)},
      {R2_MASKNOTPEN, ~pen & destination},
      {R2_NOTCOPYPEN, ~pen},
      {R2_MASKPENNOT, pen & ~destination},
      {R2_NOT, ~destination},
      {R2_XORPEN, pen ^ destination},
      {R2_NOTMASKPEN, ~(pen & destination)},
      {R2_MASKPEN, pen & destination},
      {R2_NOTXORPEN, ~(pen ^ destination)},
      {R2_NOP, destination},
      {R2_MERGENOTPEN, ~pen | destination},
      {R2_COPYPEN, pen},
      {R2_MERGEPENNOT, pen | ~destination},
      {R2_MERGEPEN, pen | destination},
      {R2_WHITE, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    canvas_.Brush() = {destination, BrushStyle::Solid, {}};
    // The destination is restored before each mode, so every mode starts from the same pixels.
    canvas_.FillRect(0, 0, 20, 4);
    canvas_.Pen() = {pen, PenStyle::Solid, 1, c.mode};
    canvas_.MoveTo(2, 1);
    canvas_.LineTo(10, 1);
    // A filled figure mixes its interior the same way.
    canvas_.Brush() = {pen, BrushStyle::Solid, {}};
    canvas_.Rectangle(12, 0, 18, 4);
    // Complements also set the unused top byte, so only the low 24 bits are compared.
    EXPECT_EQ(At(5, 1), c.expected & 0xFFFFFF) << "mode " << c.mode;
    EXPECT_EQ(At(14, 2), c.expected & 0xFFFFFF) << "mode " << c.mode;
    // Row 2 is below the one-pixel line, so the line leaves it unchanged.
    EXPECT_EQ(At(5, 2), destination) << "mode " << c.mode;
  }
}

TEST_F(CanvasTest, InvertingModesDrawnTwiceRestoreThePicture) {
  FillWithGradient();
  const QImage original = bitmap_.Image().copy();
  const std::array<QPoint, 5> star = {QPoint(5, 5), {60, 30}, {5, 58}, {40, 2}, {30, 62}};
  // Each of these modes turns a pixel into itself xor a value fixed by the pen. Such changes
  // commute and each undoes itself, so a second identical pass restores every pixel, even where
  // outline, fill and lines overlap.
  for (RasterOp mode : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
    auto drawAll = [&] {
      canvas_.Pen() = {0x00FFFFFF, PenStyle::Dot, 1, mode};
      canvas_.Brush() = {0x0000FF80, BrushStyle::DiagCross, {}};
      canvas_.SetBackground(TRANSPARENT);
      canvas_.Rectangle(3, 3, 40, 30);
      canvas_.Pen().style = PenStyle::Solid;
      canvas_.Polyline(star);
      canvas_.MoveTo(0, 63);
      canvas_.LineTo(63, 0);
      canvas_.LineTo(63, 63);
      canvas_.Pen().width = 5;
      canvas_.Brush().style = BrushStyle::Clear;
      canvas_.Ellipse(10, 20, 50, 60);
    };
    drawAll();
    // More than 500 changed pixels shows that the first pass really drew.
    EXPECT_GT(Differences(bitmap_.Image(), original), 500) << "mode " << mode;
    drawAll();
    EXPECT_EQ(Differences(bitmap_.Image(), original), 0) << "mode " << mode;
  }
}

TEST_F(CanvasTest, LinesLeaveOutTheirEndPointSoJointsAreMixedOnce) {
  // Under XOR a pixel drawn twice turns back to black, so a joint drawn by both lines would
  // vanish.
  canvas_.Pen() = {kWhite, PenStyle::Solid, 1, R2_XORPEN};
  canvas_.Brush() = {kBlack, BrushStyle::Solid, {}};
  canvas_.FillRect(0, 0, 64, 64);
  canvas_.MoveTo(10, 10);
  canvas_.LineTo(20, 10);
  canvas_.LineTo(20, 20);
  canvas_.LineTo(10, 10);
  // PenPos follows the end point of the last LineTo.
  EXPECT_EQ(canvas_.PenPos(), QPoint(10, 10));
  int white = 0;
  for (int y = 0; y < 64; ++y) white += CountInRow(y, kWhite);
  // Three lines of 10 pixels each, counting the diagonal's 10 steps. Each leaves out its end
  // point, so no joint is mixed twice.
  EXPECT_EQ(white, 10 + 10 + 10);
  EXPECT_EQ(At(10, 10), kWhite);  // the start of the first line, drawn once
  EXPECT_EQ(At(20, 10), kWhite);
  // Leftwards too: the start is drawn, the end is not.
  canvas_.Pen().mode = R2_COPYPEN;
  canvas_.Pen().color = kRed;
  canvas_.MoveTo(30, 40);
  canvas_.LineTo(25, 40);
  EXPECT_EQ(At(30, 40), kRed);
  EXPECT_EQ(At(26, 40), kRed);
  EXPECT_EQ(At(25, 40), kBlack);
}

TEST_F(CanvasTest, StyledPensDrawRunsAndFillGapsOnlyOverAnOpaqueBackground) {
  canvas_.Pen() = {kBlack, PenStyle::Dash, 1};
  canvas_.SetBackground(OPAQUE);
  canvas_.SetBackgroundColor(kGreen);
  canvas_.MoveTo(0, 5);
  canvas_.LineTo(48, 5);
  // A dash repeats every 24 pixels, 18 drawn and 6 gap; the opaque background paints the gaps
  // green.
  for (int x = 0; x < 48; ++x) EXPECT_EQ(At(x, 5), x % 24 < 18 ? kBlack : kGreen) << x;

  canvas_.Pen().style = PenStyle::Dot;
  canvas_.SetBackground(TRANSPARENT);
  canvas_.MoveTo(0, 7);
  canvas_.LineTo(12, 7);
  // A dot repeats every 6 pixels, 3 drawn and 3 gap; the transparent background leaves the gaps
  // white.
  for (int x = 0; x < 12; ++x) EXPECT_EQ(At(x, 7), x % 6 < 3 ? kBlack : kWhite) << x;

  // Styles exist only one pixel wide; a wider styled pen draws solid.
  canvas_.Pen().width = 3;
  canvas_.MoveTo(0, 20);
  canvas_.LineTo(40, 20);
  EXPECT_EQ(CountInRow(20, kBlack), 40 + 1);  // round caps add half the width at each end

  canvas_.Pen().style = PenStyle::Clear;
  canvas_.MoveTo(0, 30);
  canvas_.LineTo(40, 30);
  // A clear pen draws nothing along the line.
  EXPECT_EQ(CountInRow(30, kBlack), 0);
}

TEST_F(CanvasTest, RectanglesLeaveOutTheirRightAndBottomEdges) {
  canvas_.Pen() = {kBlack, PenStyle::Solid, 1};
  canvas_.Brush() = {kRed, BrushStyle::Solid, {}};
  // The outline covers x 10..19 and y 10..14, and the fill covers the inside.
  canvas_.Rectangle(10, 10, 20, 15);
  EXPECT_EQ(At(10, 10), kBlack);
  EXPECT_EQ(At(19, 14), kBlack);
  EXPECT_EQ(At(20, 14), kWhite);
  EXPECT_EQ(At(19, 15), kWhite);
  EXPECT_EQ(At(11, 11), kRed);
  EXPECT_EQ(At(18, 13), kRed);

  // Without a pen: one pixel smaller each way.
  canvas_.Pen().style = PenStyle::Clear;
  // Without a pen the fill covers x 30..38 and y 10..13.
  canvas_.Rectangle(30, 10, 40, 15);
  EXPECT_EQ(At(30, 10), kRed);
  EXPECT_EQ(At(38, 13), kRed);
  EXPECT_EQ(At(39, 13), kWhite);
  EXPECT_EQ(At(38, 14), kWhite);

  // FillRect covers the whole rectangle, right and bottom left out.
  canvas_.FillRect(50, 10, 60, 15);
  EXPECT_EQ(At(59, 14), kRed);
  EXPECT_EQ(At(60, 14), kWhite);
  EXPECT_EQ(At(59, 15), kWhite);
}

TEST_F(CanvasTest, AnInsideFramePenStaysWithinTheFigure) {
  for (PenStyle style : {PenStyle::InsideFrame, PenStyle::Solid}) {
    canvas_.Brush() = {kWhite, BrushStyle::Solid, {}};
    canvas_.FillRect(0, 0, 64, 64);
    // Width 6, so a pen centred on the edge would spill about 3 pixels outside.
    canvas_.Pen() = {kBlack, style, 6};
    canvas_.Brush().style = BrushStyle::Clear;
    canvas_.Rectangle(10, 10, 40, 40);
    canvas_.Ellipse(20, 45, 60, 64);
    int outside = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool inRectangle = x >= 10 && x < 40 && y >= 10 && y < 40;
        // The ellipse box runs to the bottom of the 64-pixel bitmap, so it has no upper y bound
        // here.
        const bool inEllipseBox = x >= 20 && x < 60 && y >= 45;
        outside += !inRectangle && !inEllipseBox && At(x, y) == kBlack;
      }
    if (style == PenStyle::InsideFrame) {
      EXPECT_EQ(outside, 0);
      // A 6-pixel inside frame on the left edge at x 10 covers x 10..15.
      EXPECT_EQ(At(10, 25), kBlack);
      EXPECT_EQ(At(15, 25), kBlack);
    } else {
      EXPECT_GT(outside, 100);
    }
  }
}

TEST_F(CanvasTest, TextStartsAtTheTopLeftOfItsCellAndTurnsByTheFontAngle) {
  // A negative height is a character height of 16 pixels, as the GdiFont test below shows.
  canvas_.Font() = {"Arial", -16, 0, kBlack, 0};
  canvas_.SetBackground(TRANSPARENT);
  // A Cyrillic and a Latin letter, so both scripts must stay in the cell.
  const QString text = "Жw";
  const int width = canvas_.TextWidth(text), height = canvas_.TextHeight(text);
  ASSERT_GT(width, 10);
  ASSERT_GE(height, 16);
  canvas_.TextOut(4, 4, text);
  // Glyphs may overhang their advance by a pixel or two.
  constexpr int kOverhang = 2;
  int inked = 0, stray = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      if (At(x, y) == kWhite) continue;
      // The cell's top left is the TextOut point; width is widened by the overhang, and height is
      // TextHeight.
      const bool inCell = x >= 4 && x < 4 + width + kOverhang && y >= 4 && y < 4 + height;
      (inCell ? inked : stray)++;
    }
  EXPECT_GT(inked, 20);
  EXPECT_EQ(stray, 0);

  // Turned a quarter counter-clockwise, the text runs upwards from (40, 60).
  bitmap_.SetSize(0, 0);
  bitmap_.SetSize(64, 64);
  // The angle is in tenths of a degree, so 900 is a quarter turn.
  canvas_.Font().angle = 900;
  canvas_.TextOut(40, 60, text);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (At(x, y) != kWhite) {
        // Turned, the cell's height runs rightwards along x from 40 and its width runs upwards
        // along y from 60.
        EXPECT_TRUE(x >= 40 && x < 40 + height && y <= 60 && y > 60 - width - kOverhang) << x << "," << y;
      }

  // An opaque background paints the cell.
  canvas_.Font().angle = 0;
  canvas_.SetBackground(OPAQUE);
  canvas_.SetBackgroundColor(kGreen);
  canvas_.TextOut(0, 0, "i");
  // The bottom row of the cell at x 0 is background, and the opaque mode paints it green.
  EXPECT_EQ(At(0, height - 1), kGreen);
}

// Texts written one after another keep the painter's text state between them;
// whatever else is drawn in between, or done to the painter by its host, must
// leave each text exactly as on a painter begun anew for it.
TEST(CanvasTextState, TextsAfterOtherDrawingComeOutAsOnAFreshPainter) {
  const GdiFont font{"Arial", -13, 0, kBlack, 0};
  const ShapedText shaped = TextShaper(font).Shape("Wq8");
  ASSERT_TRUE(shaped.HasGlyphs());
  using Step = std::function<void(Canvas&)>;
  // keepingSide lets a step tell the persistent canvas from the flushed one. heldPainter keeps the
  // persistent canvas's host painter from one step to later ones, standing for a host that holds
  // on to it.
  Canvas* keepingSide = nullptr;
  QPainter* heldPainter = nullptr;
  // The steps capture shaped by reference; it lives until the end of the test.
  const auto shapedAt = [&](int x, int y) { return Step([&, x, y](Canvas& c) { c.TextOut(x, y, shaped); }); };
  const auto plainAt = [](int x, int y) { return Step([x, y](Canvas& c) { c.TextOut(x, y, QStringLiteral("Wq8")); }); };
  const std::vector<Step> steps = {
      shapedAt(2, 2),
      // A mixing pen leaves its composition mode on the painter.
      [](Canvas& c) {
        c.Pen() = {kRed, PenStyle::Solid, 1, R2_XORPEN};
        c.Brush() = {kGreen, BrushStyle::Solid, {}};
        c.Rectangle(0, 0, 40, 40);
      },
      shapedAt(4, 6),
      plainAt(4, 22),
      // A hatch over an opaque background leaves the painter in opaque mode.
      [](Canvas& c) {
        c.Pen() = {kBlack, PenStyle::Solid, 3, R2_COPYPEN};
        c.Brush() = {kRed, BrushStyle::Cross, {}};
        c.SetBackground(OPAQUE);
        c.SetBackgroundColor(kGreen);
        c.Ellipse(30, 30, 60, 60);
        c.SetBackground(TRANSPARENT);
      },
      shapedAt(30, 36),
      [](Canvas& c) { c.Font().color = kRed; },
      shapedAt(30, 48),
      plainAt(2, 48),
      // The host moves the painter by whole pixels and sets a pen of its own.
      [](Canvas& c) {
        c.HostPainter()->translate(3, 5);
        c.HostPainter()->setPen(QPen(Qt::blue, 5));
      },
      shapedAt(10, 10),
      [](Canvas& c) { c.Font().color = kBlack; },
      // ... and by part of a pixel: glyph runs cannot be written as they are.
      [](Canvas& c) { c.HostPainter()->translate(0.5, 0.25); },
      shapedAt(20, 40),
      [](Canvas& c) {
        c.SetBackground(OPAQUE);
        c.SetBackgroundColor(kGreen);
      },
      shapedAt(40, 2),
      plainAt(40, 14),
      // A host holding the painter from before sets a font of its own between two texts...
      [&](Canvas& c) {
        if (&c == keepingSide) heldPainter = c.HostPainter();
      },
      plainAt(2, 26),
      [&](Canvas& c) {
        QPainter* painter = &c == keepingSide ? heldPainter : c.HostPainter();
        painter->setFont(QFont(QStringLiteral("DejaVu Serif"), 30));
      },
      plainAt(2, 38),
      // ... and a pen of its own.
      [&](Canvas& c) { (&c == keepingSide ? heldPainter : c.HostPainter())->setPen(QPen(Qt::red)); },
      shapedAt(30, 20),
  };
  QImage kept(64, 64, QImage::Format_RGB32), fresh(64, 64, QImage::Format_RGB32);
  kept.fill(Qt::white);
  fresh.fill(Qt::white);
  // keeping runs every step on one painter, while ending is flushed before each step so that it
  // starts anew each time.
  Canvas keeping(&kept), ending(&fresh);
  keepingSide = &keeping;
  keeping.Font() = font;
  ending.Font() = font;
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i](keeping);
    // Ending the painter forgets its state, and the host's moves: the fresh
    // side moves its new painter as the host moved the kept one.
    ending.Flush();
    // Index 9 and index 12 make the host's moves themselves. From index 10 on, the fresh painter
    // gets the whole-pixel move (3, 5) beforehand; from index 13 on it gets the sum (3.5, 5.25)
    // that the kept painter has built up.
    if (i > 12) ending.HostPainter()->translate(3.5, 5.25);
    else if (i > 9) ending.HostPainter()->translate(3, 5);
    steps[i](ending);
  }
  keeping.Flush();
  ending.Flush();
  // QImage equality compares every pixel.
  EXPECT_EQ(kept, fresh);
}

// A painter handed to a host stays the host's until it ends: whatever the
// host sets on it between two texts, the second comes out as on a painter
// begun anew with the host's change made to it.
TEST(CanvasTextState, AHostHoldingThePainterChangesNothingOfTheNextText) {
  const GdiFont font{"Arial", -13, 0, kBlack, 0};
  const ShapedText shaped = TextShaper(font).Shape("Wq8");
  ASSERT_TRUE(shaped.HasGlyphs());
  const struct Change {
    const char* what;
    std::function<void(QPainter&)> make;
  } changes[] = {
      {"composition mode", [](QPainter& p) { p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); }},
      {"background mode",
       [](QPainter& p) {
         p.setBackgroundMode(Qt::OpaqueMode);
         p.setBackground(QColor(Qt::green));
       }},
      {"transform by whole pixels", [](QPainter& p) { p.translate(3, 5); }},
      {"transform by part of a pixel", [](QPainter& p) { p.translate(0.5, 0.25); }},
      {"font", [](QPainter& p) { p.setFont(QFont(QStringLiteral("DejaVu Serif"), 30)); }},
      {"pen", [](QPainter& p) { p.setPen(QPen(Qt::red, 5)); }},
  };
  const struct Second {
    const char* what;
    std::function<void(Canvas&)> write;
  } seconds[] = {{"shaped text", [&](Canvas& c) { c.TextOut(10, 20, shaped); }},
                 {"plain text", [](Canvas& c) { c.TextOut(10, 20, QStringLiteral("Wq8")); }}};
  for (const Change& change : changes)
    for (const Second& second : seconds) {
      QImage held(64, 64, QImage::Format_RGB32), fresh(64, 64, QImage::Format_RGB32);
      // Grey rather than white, so that any stray white or green background also shows.
      held.fill(Qt::gray);
      fresh.fill(Qt::gray);
      Canvas holding(&held), ending(&fresh);
      holding.Font() = font;
      ending.Font() = font;
      // Taking the host painter before the first text hands it to the host, who keeps it through
      // the second text.
      QPainter* painter = holding.HostPainter();
      holding.TextOut(2, 2, shaped);
      change.make(*painter);
      second.write(holding);
      holding.Flush();

      // The fresh side also takes the painter first, so both first texts are written in the same
      // state.
      ending.HostPainter();
      ending.TextOut(2, 2, shaped);
      // Flushing ends the painter, so the change below is made on a newly begun one.
      ending.Flush();
      change.make(*ending.HostPainter());
      second.write(ending);
      ending.Flush();
      EXPECT_EQ(held, fresh) << change.what << ", " << second.what;
    }
}

TEST(GdiFontTest, PositiveHeightsAreCellHeightsNegativeOnesCharacterHeights) {
  for (int cell : {12, 20, 33}) {
    GdiFont font{"Arial", cell, 0, 0, 0};
    // A positive height is matched by the font's line height, give or take one pixel.
    EXPECT_NEAR(QFontMetrics(ToQFont(font)).height(), cell, 1) << cell;
  }
  EXPECT_EQ(ToQFont(GdiFont{"Arial", -20, fsBold | fsItalic, 0, 0}).pixelSize(), 20);
  const QFont styled = ToQFont(GdiFont{"Arial", -20, fsBold | fsItalic | fsUnderline | fsStrikeOut, 0, 0});
  EXPECT_TRUE(styled.bold() && styled.italic() && styled.underline() && styled.strikeOut());
  // A height of zero falls back to kDefaultCharacterHeight.
  EXPECT_EQ(ToQFont(GdiFont{"Arial", 0, 0, 0, 0}).pixelSize(), kDefaultCharacterHeight);
}

TEST_F(CanvasTest, PixelsOutsideTheImageAreInvalidAndIgnored) {
  canvas_.SetPixel(3, 4, 0x00123456);
  EXPECT_EQ(At(3, 4), 0x00123456u);
  // Reads outside the image give CLR_INVALID instead of a colour.
  EXPECT_EQ(At(-1, 0), CLR_INVALID);
  EXPECT_EQ(At(64, 0), CLR_INVALID);
  canvas_.SetPixel(100, 100, kBlack);  // nothing happens

  // The cast selects the QImage constructor rather than the QPainter one. A canvas over no image
  // accepts drawing calls and draws nothing.
  Canvas noImage(static_cast<QImage*>(nullptr));
  noImage.Rectangle(0, 0, 10, 10);
  noImage.TextOut(0, 0, "x");
  EXPECT_EQ(noImage.Pixel(0, 0), CLR_INVALID);
}

TEST(CanvasOverPainter, DrawsThroughTheHostsPainterAndRestoresItsState) {
  QImage surface(32, 32, QImage::Format_RGB32);
  surface.fill(Qt::white);
  QPainter host(&surface);
  host.setPen(QPen(Qt::blue, 7));
  host.setCompositionMode(QPainter::CompositionMode_Multiply);
  {
    // The canvas draws through the host's painter, setting its own pen, brush, mix mode and a
    // rotation for the angled text.
    Canvas canvas(&host);
    canvas.Pen() = {kRed, PenStyle::Solid, 1, R2_XORPEN};
    canvas.Brush() = {kGreen, BrushStyle::Solid, {}};
    canvas.Rectangle(2, 2, 10, 10);
    canvas.Font().angle = 450;
    canvas.TextOut(12, 20, "A");
    // Readable, as the painter draws on an image; the mix mode applies to the fill too.
    EXPECT_EQ(canvas.Pixel(5, 5), kGreen ^ kWhite);
    EXPECT_EQ(canvas.Pixel(2, 2), kRed ^ kWhite);
  }
  // Once the canvas is gone, the host's pen, composition mode and identity transform are all back,
  // despite the XOR pen and the 45-degree text.
  EXPECT_EQ(host.pen().width(), 7);
  EXPECT_EQ(host.pen().color(), QColor(Qt::blue));
  EXPECT_EQ(host.compositionMode(), QPainter::CompositionMode_Multiply);
  EXPECT_TRUE(host.transform().isIdentity());
  host.end();
  // What the canvas drew stays on the surface after the host ends.
  EXPECT_EQ(surface.pixel(5, 5), ColorRefToRgb(kGreen ^ kWhite));
}

}  // namespace
