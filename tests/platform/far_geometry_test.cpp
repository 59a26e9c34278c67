// Lines and areas reaching far outside the surface: what lands on the surface
// is what the whole figure draws there, and the work done follows the visible
// part only.
#include "platform/canvas.h"
#include "platform/segment_clip.h"
#include "platform/thin_lines.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <climits>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace platform;

using PixelSet = std::set<std::pair<int, int>>;

// Gathers the pixels that fall inside box as a set of (x, y) pairs. Two walks can then be compared
// without regard to pixel order or repeats.
PixelSet InBox(const std::vector<QPoint>& pixels, const QRect& box) {
  PixelSet out;
  for (const QPoint& p : pixels)
    if (box.contains(p)) out.insert({p.x(), p.y()});
  return out;
}

// The box from INT_MIN to INT_MAX on both axes contains every point, so this is simply the set of
// all pixels in the walk.
PixelSet AsSet(const std::vector<QPoint>& pixels) { return InBox(pixels, QRect(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX))); }

// The whole walk: a box holding both ends is walked from end to end.
std::vector<QPoint> WholeLine(QPoint from, QPoint to) {
  std::vector<QPoint> out;
  // The ±100000 box holds every end that the first test passes in (the farthest is 7000), so
  // nothing is cut and the result is the reference walk.
  AppendLinePixels(from, to, QRect(QPoint(-100000, -100000), QPoint(100000, 100000)), out);
  return out;
}

// The first `limit` steps of the plain Bresenham walk, for lines too long to walk whole.
std::vector<QPoint> FirstSteps(QPoint from, QPoint to, int limit) {
  // The spans are taken in long long (0LL + ...) because a line from INT_MIN to INT_MAX spans
  // about 2^32, which would overflow int.
  const long long dx = std::llabs(0LL + to.x() - from.x()), dy = std::llabs(0LL + to.y() - from.y());
  const int sx = to.x() >= from.x() ? 1 : -1, sy = to.y() >= from.y() ? 1 : -1;
  long long x = from.x(), y = from.y();
  std::vector<QPoint> out;
  // At most limit pixels are produced, and never more than the major-axis span; the far end itself
  // is never emitted because each pixel is pushed before the step.
  const long long n = std::min<long long>(std::max(dx, dy), limit);
  // The error starts at half the major span. For dx = 10 and dy = 4 it goes 5, 1, then -3, which
  // moves y and resets the error to 7, so the pixels run (0,0), (1,0), (2,1).
  long long error = (dx >= dy ? dx : dy) / 2;
  for (long long i = 0; i < n; ++i) {
    out.emplace_back(static_cast<int>(x), static_cast<int>(y));
    if (dx >= dy) {
      x += sx;
      error -= dy;
      if (error < 0) y += sy, error += dx;
    } else {
      y += sy;
      error -= dx;
      if (error < 0) x += sx, error += dy;
    }
  }
  return out;
}

// The lines cover one wholly inside, lines leaving on either side, each long line in both
// directions, a single point, lines missing the box, and corner-to-corner diagonals.
TEST(FarGeometry, ThinLinesInABoxAreThePixelsOfTheWholeLineThere) {
  const QRect box(0, 0, 200, 100);
  const std::vector<std::pair<QPoint, QPoint>> lines = {
      {{10, 10}, {190, 90}},     {{-500, 50}, {700, 51}},     {{700, 51}, {-500, 50}},  {{-3000, -1700}, {4000, 2100}},
      {{4000, 2100}, {-3000, -1700}}, {{100, -900}, {105, 900}}, {{105, 900}, {100, -900}}, {{-50, 300}, {300, -50}},
      {{250, -20}, {-40, 130}},  {{-10, -10}, {-5, 500}},     {{150, 50}, {150, 50}},   {{-7000, 99}, {7000, 0}},
      {{50, 120}, {300, 100}},   {{0, 0}, {199, 99}},         {{199, 0}, {0, 99}},      {{-100, -50}, {0, 0}},
  };
  for (const auto& [from, to] : lines) {
    std::vector<QPoint> clipped;
    AppendLinePixels(from, to, box, clipped);
    // The cut walk must pick the very pixels the whole walk has inside the box. Cutting may not
    // shift the walk's rounding, in either direction.
    EXPECT_EQ(AsSet(clipped), InBox(WholeLine(from, to), box)) << from.x() << "," << from.y() << " -> " << to.x()
                                                              << "," << to.y();
    // A set as large as the vector means no pixel was appended twice.
    EXPECT_EQ(clipped.size(), AsSet(clipped).size());
  }
}

// These lines are too long to walk whole. Each starts in or just beside the box and leaves it well
// within 400 steps, so the first 400 steps from that end serve as the reference.
TEST(FarGeometry, SaturatedEndsWalkOnlyTheVisiblePixelsWithoutOverflow) {
  const QRect box(0, 0, 200, 100);
  const std::vector<std::pair<QPoint, QPoint>> lines = {
      {{0, 100}, {INT_MAX, INT_MIN}}, {{0, 0}, {INT_MAX, 0}},       {{150, 60}, {INT_MIN, INT_MIN}},
      {{30, 40}, {INT_MIN, INT_MAX}}, {{199, 99}, {INT_MAX, INT_MAX}}, {{100, 50}, {INT_MAX - 7, INT_MIN + 3}},
  };
  for (const auto& [from, to] : lines) {
    std::vector<QPoint> clipped;
    AppendLinePixels(from, to, box, clipped);
    EXPECT_EQ(AsSet(clipped), InBox(FirstSteps(from, to, 400), box)) << to.x() << "," << to.y();
    // An x-major line has at most one pixel per column and a y-major one at most one per row, so
    // 200 is the most the 200x100 box can hold.
    EXPECT_LE(clipped.size(), 200u);
  }
  // Both ends far away, the line crossing the box.
  std::vector<QPoint> crossing;
  // A horizontal line at y = 50 over the whole int range covers all 200 columns of that row.
  AppendLinePixels({INT_MIN, 50}, {INT_MAX, 50}, box, crossing);
  EXPECT_EQ(crossing.size(), 200u);
  std::vector<QPoint> missing;
  // A line at y = INT_MIN never meets the box, so nothing may be appended.
  AppendLinePixels({INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, box, missing);
  EXPECT_TRUE(missing.empty());
}

// The dash pattern must advance along the parts outside the box as if they had been drawn, so that
// the dashes inside land where the uncut walk puts them.
TEST(FarGeometry, DashPhaseRunsOnOutsideTheBox) {
  const int runs[] = {5, 3, 1, 3};
  const QRect box(0, 0, 200, 100);
  // This box holds every vertex of ring, so the walk with `whole` is the uncut reference.
  const QRect everything(QPoint(-100000, -100000), QPoint(100000, 100000));
  const QPoint ring[] = {{-700, 20}, {150, 80}, {900, -300}, {60, 400}, {20, 30}};
  for (bool closed : {false, true}) {
    DashRuns cut(runs), whole(runs);
    std::vector<QPoint> drawn, gaps, wholeDrawn, wholeGaps;
    RasteriseThinPolyline(ring, closed, box, cut, drawn, gaps);
    RasteriseThinPolyline(ring, closed, everything, whole, wholeDrawn, wholeGaps);
    EXPECT_EQ(AsSet(drawn), InBox(wholeDrawn, box));
    EXPECT_EQ(AsSet(gaps), InBox(wholeGaps, box));
    // The dash state left after the walk must agree, so that a following figure would continue the
    // same pattern.
    EXPECT_TRUE(cut.NextIsOn() == whole.NextIsOn() && cut.NextIsOn() == whole.NextIsOn());
  }
}

// Pixels whose colour differs between two pictures of one size.
int Differences(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

QImage White() {
  // The image is 200x100, the same size as the box in the other tests.
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Wide pens and fills reaching far beyond the surface go to QPainter cut; the
// same figure painted uncut by QPainter itself (its vertices still within the
// range QPainter rasterises exactly) gives the same pixels.
TEST(FarGeometry, CutWidePensAndFillsPaintWhatTheWholeFigurePaints) {
  // The vertices reach ±30000, still within the range where QPainter itself draws exactly.
  const std::vector<std::vector<QPoint>> figures = {
      {{20, 20}, {30000, 90}, {30, 80}},
      {{-25000, 10}, {100, 50}, {180, -30000}, {190, 95}},
      {{20, 20}, {30000, 50}, {20, 80}},
      {{-30000, -30000}, {30000, 60}, {-30000, 30000}},
  };
  for (const std::vector<QPoint>& figure : figures) {
    for (int width : {3, 8}) {
      QImage cut = White(), whole = White();
      {
        Canvas canvas(&cut);
        canvas.Pen().width = width;
        canvas.Pen().color = 0x0000FF;
        canvas.Polyline(figure);
      }
      {
        QPainter painter(&whole);
        GdiPen pen;
        pen.width = width;
        pen.color = 0x0000FF;
        // Both sides go through ToQPen with the same GdiPen settings, so any difference comes from
        // cutting the figure alone.
        painter.setPen(ToQPen(pen));
        painter.drawPolyline(QPolygon(QList<QPoint>(figure.begin(), figure.end())));
      }
      EXPECT_EQ(Differences(cut, whole), 0) << "width " << width << ", first vertex " << figure[0].x();
    }
    QImage cut = White(), whole = White();
    {
      Canvas canvas(&cut);
      // A clear pen leaves only the fill, matching the reference, which is filled without an
      // outline.
      canvas.Pen().style = PenStyle::Clear;
      canvas.Brush().color = 0x00FF00;
      canvas.Polygon(figure);
    }
    {
      QPainter painter(&whole);
      QPainterPath path;
      // The reference fills with the odd-even rule, so the canvas's polygon fill must follow the
      // same rule for the pixels to match.
      path.setFillRule(Qt::OddEvenFill);
      path.addPolygon(QPolygonF(QPolygon(QList<QPoint>(figure.begin(), figure.end()))));
      path.closeSubpath();
      painter.fillPath(path, QColor(0, 255, 0));
    }
    EXPECT_EQ(Differences(cut, whole), 0) << "fill, first vertex " << figure[0].x();
  }
}

TEST(FarGeometry, WorkFollowsTheVisiblePartNotTheDistance) {
  for (int width : {1, 4}) {
    QImage image = White();
    Canvas canvas(&image);
    canvas.Pen().width = width;
    const QPoint line[] = {{0, 0}, {INT_MAX, INT_MAX}};
    canvas.Polyline(line);
    const QPoint region[] = {{20, 20}, {INT_MAX, 50}, {20, 80}, {20, 20}};
    canvas.Polygon(region);
    // The bound reads as 100 for the diagonal, which meets each of the 100 rows once, up to 200
    // for each long polygon edge, up to 100 for the vertical edge, and a margin of 12. A count
    // that grew with the far coordinates would be vastly larger.
    EXPECT_LE(canvas.RasterisedPoints(), 100u + 2 * 200u + 100u + 12u) << "width " << width;
    EXPECT_EQ(QColor(image.pixel(50, 50)), QColor(Qt::white));  // the inside was filled with the white brush
    // The upper edge runs from (20, 20) with a slope of about 30 over 2^31, so at x = 50 it still
    // lies on row 20 and is drawn in the black pen.
    EXPECT_EQ(QColor(image.pixel(50, 20)), QColor(Qt::black));
  }
}

}  // namespace
