// The view transform: rounding of pixels, saturation far away, and the way back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "kernel/model/geometry/view_transform.h"

namespace polvex {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ViewTransform, PixelsAreTheValuePlusOneHalfTruncatedAndSaturated) {
  const TViewTransform unit{1.0, 0.0, 0.0};
  const TViewTransform shifted{2.0, 10.0, 100.0};
  struct Case {
    const char* what;
    TViewTransform t;
    double x, y;
    int32_t column, row;
  } cases[] = {
      {"origin", unit, 0.0, 0.0, 0, 0},
      {"+0.5 rounds up", unit, 0.5, -0.5, 1, 1},
      {"just below +0.5", unit, 0.49, -0.49, 0, 0},
      {"-0.5 reaches zero", unit, -0.5, 0.5, 0, 0},
      {"toward zero below -0.5", unit, -0.6, 0.6, 0, 0},
      {"-1.5 gives -1", unit, -1.5, 1.5, -1, -1},
      {"-1.6 gives -1", unit, -1.6, 1.6, -1, -1},
      {"scale and origin", shifted, 3.25, 7.0, 17, 86},
      {"far right and down", unit, 1e300, -1e300, kMax, kMax},
      {"far left and up", unit, -1e300, 1e300, kMin, kMin},
      {"just past the int range", unit, 2147483648.0, 2147483650.0, kMax, kMin},
      {"infinities", unit, INFINITY, INFINITY, kMax, kMin},
      {"not a number", unit, kNaN, kNaN, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // At the edge, 2147483648 + 0.5 is above kMax, and row −2147483650 + 0.5 is below kMin, so
    // both saturate instead of wrapping.
    const PvPoint p = c.t.ToPixel(c.x, c.y);
    EXPECT_EQ(p.x, c.column);
    EXPECT_EQ(p.y, c.row);
  }
}

TEST(ViewTransform, TruncatedPixelsDropTheHalf) {
  const TViewTransform unit{1.0, 0.0, 0.0};
  // Without the half, 0.9 truncates to column 0 and row 0. A map y of −1e300 is a row far below,
  // so it saturates at kMax while the column goes to kMin.
  const PvPoint p = unit.ToPixelTruncated(0.9, -0.9);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  const PvPoint far = unit.ToPixelTruncated(-1e300, -1e300);
  EXPECT_EQ(far.x, kMin);
  EXPECT_EQ(far.y, kMax);
}

TEST(ViewTransform, RoundTripsBetweenMapAndPixels) {
  const TViewTransform t{2.5, -40.0, 300.0};
  for (const TPointD m : {TPointD{0.0, 0.0}, TPointD{12.3, -4.56}, TPointD{-1e6, 2e6}}) {
    // ToPixelExact keeps the unrounded pixel, so ToMap must undo it to about nine significant
    // digits; the tolerance widens with the size of the coordinate for −1e6 and 2e6.
    const TPointD pixel = t.ToPixelExact(m.x, m.y);
    const TPointD back = t.ToMap(pixel.x, pixel.y);
    EXPECT_NEAR(back.x, m.x, 1e-9 * (1 + std::fabs(m.x)));
    EXPECT_NEAR(back.y, m.y, 1e-9 * (1 + std::fabs(m.y)));
  }
  // Whole pixels at or right of and below the origin come back to themselves
  // (left of it trunc(v + 0.5) goes toward zero).
  for (int px = 0; px <= 6; ++px) {
    const TPointD m = t.ToMap(px, 7 - px);
    const PvPoint p = t.ToPixel(m.x, m.y);
    EXPECT_EQ(p.x, px);
    EXPECT_EQ(p.y, 7 - px);
  }
  // Map y grows upwards, rows downwards.
  EXPECT_DOUBLE_EQ(t.ToMap(0, 0).y - t.ToMap(0, 10).y, 4.0);
}

TEST(ViewTransform, PlacingPutsTheMapPointOnThePixel) {
  const TViewTransform t = TViewTransform::Placing(4.0, {10.0, 20.0}, {50.0, 60.0});
  const TPointD pixel = t.ToPixelExact(10.0, 20.0);
  EXPECT_EQ(pixel.x, 50.0);
  EXPECT_EQ(pixel.y, 60.0);
  // Shifted moves the pixel the map point lands on by (3, −2) and keeps the scale, so (50, 60)
  // becomes (53, 58).
  const TViewTransform moved = t.Shifted(3.0, -2.0);
  EXPECT_EQ(moved.ToPixelExact(10.0, 20.0).x, 53.0);
  EXPECT_EQ(moved.ToPixelExact(10.0, 20.0).y, 58.0);
}

}  // namespace
}  // namespace polvex
