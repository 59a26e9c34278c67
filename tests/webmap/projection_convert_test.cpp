// Conversions between the four projection kinds and tile space, checked
// against Mercator metres computed independently by PROJ (EPSG 3857 / 3395).
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "webmap/projection/coord_convert.h"
#include "webmap/projection/gauss_kruger.h"
#include "webmap/projection/mercator.h"

namespace pv {
namespace {

// The world width of spherical Mercator in metres: `0.5 + metres / kCircumference` maps ±half of
// it onto 0..1 of tile space. For example, x = 4185612.853827 m gives 0.5 + 0.104444 ≈ 0.604444,
// the same as 0.5 + 37.6 / 360.
constexpr double kCircumference = 40075016.68557849;  // 2 * pi * 6378137

// Each row is one point in degrees with its Mercator metres on the sphere and on the ellipsoid. A
// single x serves both Mercators because both place longitude the same way.
struct MercatorReference {
  double longitude, latitude;
  double x, sphericalY, ellipsoidalY;  // metres
};

constexpr MercatorReference kReferences[] = {
    {37.6, 55.75, 4185612.853827, 7508807.851302, 7473460.434527},
    {-70.5, -33.4, -7848024.100926, -3948518.427099, -3924998.267749},
    {150, 80, 16697923.618991, 15538711.096309, 15496570.739724},
    {92.8816174062499, 56.0103, 10339534.353719, 7560466.368055, 7525009.641765},
};

// Northing metres become tile space with y growing northward: 0 m gives 0.5, and half the
// circumference gives 1.
double TileY(double metres) { return 0.5 + metres / kCircumference; }

// The ellipsoidal tile-space formulas carry their own rounded constants and
// agree with the ellipsoid to a few centimetres; the spherical ones are exact.
constexpr double kEllipsoidalTileTolerance = 5e-9;  // 0.2 m
// About 0.2 m of latitude, since 2e-6 × 111 km ≈ 0.22 m.
constexpr double kEllipsoidalDegreeTolerance = 2e-6;
constexpr double kEllipsoidalMetreTolerance = 0.2;

// Kind 3 takes degrees and kind 1 takes spherical tile space. Degrees (0, 0) land on the centre of
// the square, longitude 180 on its right edge, and converting from 1 to 3 inverts both.
TEST(ConvertCoords, FixedPointsOfTileSpace) {
  double x = 0, y = 0;
  ConvertCoords(3, 1, x, y);
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, 0.5);

  x = 180, y = 0;
  ConvertCoords(3, 1, x, y);
  EXPECT_DOUBLE_EQ(x, 1.0);

  x = 0.5, y = 0.5;
  ConvertCoords(1, 3, x, y);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);

  // The top edge of the square is the spherical Mercator limit.
  x = 0.0, y = 1.0;
  ConvertCoords(1, 3, x, y);
  EXPECT_NEAR(x, -180, 1e-12);
  EXPECT_NEAR(y, 85.0511287798066, 1e-10);

  // Converting the limit latitude forward reaches the top edge, so the square spans ±85.0511
  // degrees.
  x = 0, y = 85.0511287798066;
  ConvertCoords(3, 1, x, y);
  EXPECT_NEAR(y, 1.0, 1e-12);
}

// Kind 2 is the ellipsoidal tile space; only y is checked for it, since longitude maps the same
// way as in kind 1.
TEST(ConvertCoords, DegreesToBothMercatorsMatchReference) {
  for (const auto& r : kReferences) {
    SCOPED_TRACE(testing::Message() << r.longitude << ", " << r.latitude);
    double x = r.longitude, y = r.latitude;
    ConvertCoords(3, 1, x, y);
    EXPECT_NEAR(x, 0.5 + r.x / kCircumference, 1e-12);
    EXPECT_NEAR(y, TileY(r.sphericalY), 1e-10);

    x = r.longitude, y = r.latitude;
    ConvertCoords(3, 2, x, y);
    EXPECT_NEAR(y, TileY(r.ellipsoidalY), kEllipsoidalTileTolerance);
  }
}

TEST(ConvertCoords, MercatorToMercatorAndBackToDegrees) {
  for (const auto& r : kReferences) {
    SCOPED_TRACE(testing::Message() << r.longitude << ", " << r.latitude);
    const double tileX = 0.5 + r.x / kCircumference;

    double x = tileX, y = TileY(r.sphericalY);
    // Moving between the two Mercators changes only y, so x must come back unchanged to the last
    // bit.
    ConvertCoords(1, 2, x, y);
    EXPECT_DOUBLE_EQ(x, tileX);
    EXPECT_NEAR(y, TileY(r.ellipsoidalY), kEllipsoidalTileTolerance);

    ConvertCoords(2, 1, x, y);
    // The way back is held to 1e-10, much tighter than the 5e-9 each direction may be off the
    // reference, so the two formulas must invert each other closely.
    EXPECT_NEAR(y, TileY(r.sphericalY), 1e-10);

    x = tileX, y = TileY(r.ellipsoidalY);
    ConvertCoords(2, 3, x, y);
    EXPECT_NEAR(x, r.longitude, 1e-9);
    EXPECT_NEAR(y, r.latitude, kEllipsoidalDegreeTolerance);
  }
}

// Equal kinds, and pairs using kind 0, 5 or 7, leave both coordinates bit-for-bit unchanged.
TEST(ConvertCoords, EqualAndUnknownKindsLeaveThePoint) {
  for (auto [from, to] : {std::pair{1, 1}, {4, 4}, {0, 1}, {3, 5}, {7, 3}}) {
    double x = 0.25, y = 0.75;
    ConvertCoords(from, to, x, y);
    EXPECT_EQ(x, 0.25);
    EXPECT_EQ(y, 0.75);
  }
}

// Kind 4 goes through whatever Gauss-Krueger routines are installed, a process-wide choice.
// Installing the built-in ones first keeps this test off whatever earlier tests installed.
TEST(ConvertCoords, GaussKruegerGoesThroughTheInstalledRoutines) {
  InstallBuiltInGaussKrueger();
  double x = 93, y = 56;
  ConvertCoords(3, 4, x, y);
  // Longitude 93 is the zone's central meridian, so the easting is exactly the 16500000 false
  // easting.
  EXPECT_EQ(x, 16500000.0);
  EXPECT_NEAR(y, 6208671.7743, 1e-3);

  // Tile space of kind 1 to Gauss-Krueger and back.
  double tx = 0.5 + 10339534.353719 / kCircumference, ty = TileY(7560466.368055);
  // Tile space to Gauss-Krueger and back must return within 1e-11 of the start.
  ConvertCoords(1, 4, tx, ty);
  ConvertCoords(4, 1, tx, ty);
  EXPECT_NEAR(tx, 0.5 + 10339534.353719 / kCircumference, 1e-11);
  EXPECT_NEAR(ty, TileY(7560466.368055), 1e-11);
}

TEST(TileSpaceToMetres, MercatorKindsGiveMetres) {
  double x = 1, y = 0.5;
  // Tile x = 1 is the east edge, half the circumference in metres, and tile y = 0.5 is the
  // equator.
  TileSpaceToMetres(1, x, y);
  EXPECT_NEAR(x, 20037508.342789244, 1e-6);
  EXPECT_NEAR(y, 0, 1e-6);

  for (const auto& r : kReferences) {
    SCOPED_TRACE(testing::Message() << r.longitude << ", " << r.latitude);
    double sx = 0.5 + r.x / kCircumference, sy = TileY(r.sphericalY);
    TileSpaceToMetres(1, sx, sy);
    EXPECT_NEAR(sx, r.x, 1e-3);
    EXPECT_NEAR(sy, r.sphericalY, 1e-3);

    double ex = 0.5 + r.x / kCircumference, ey = TileY(r.ellipsoidalY);
    TileSpaceToMetres(2, ex, ey);
    EXPECT_NEAR(ex, r.x, 1e-3);
    EXPECT_NEAR(ey, r.ellipsoidalY, kEllipsoidalMetreTolerance);
  }

  // Kind 4 is already in metres, so it passes through unchanged.
  double gx = 16500000, gy = 6200000;
  TileSpaceToMetres(4, gx, gy);
  EXPECT_EQ(gx, 16500000);
  EXPECT_EQ(gy, 6200000);
}

// These functions return metres directly, not tile space. Latitudes of 90, and even -95, give the
// same y as ±89.5, so the input is clamped at or inside 89.5 degrees and the ellipsoidal pole
// stays finite.
TEST(GeoToMercatorMetres, MatchReferenceAndClampNearThePoles) {
  const auto& r = kReferences[0];
  const TPlanePoint spherical = GeoToSphericalMercator(r.longitude, r.latitude);
  EXPECT_NEAR(spherical.x, r.x, 1e-3);
  EXPECT_NEAR(spherical.y, r.sphericalY, 1e-3);
  const TPlanePoint ellipsoidal = GeoToEllipticalMercator(r.longitude, r.latitude);
  EXPECT_NEAR(ellipsoidal.x, r.x, 1e-3);
  EXPECT_NEAR(ellipsoidal.y, r.ellipsoidalY, 1e-3);

  EXPECT_EQ(GeoToSphericalMercator(0, 90).y, GeoToSphericalMercator(0, 89.5).y);
  EXPECT_EQ(GeoToSphericalMercator(0, -95).y, GeoToSphericalMercator(0, -89.5).y);
  EXPECT_EQ(GeoToEllipticalMercator(0, 90).y, GeoToEllipticalMercator(0, 89.5).y);
  EXPECT_TRUE(std::isfinite(GeoToEllipticalMercator(0, 90).y));
}

}  // namespace
}  // namespace pv
