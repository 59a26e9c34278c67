// The built-in Krueger series of the regional zone, against PROJ's
// transverse Mercator on the Krasovsky ellipsoid without datum shift.
#include <gtest/gtest.h>

#include "webmap/projection/gauss_kruger.h"

namespace pv {
namespace {

// Rows are latitude first, the order GeoToGaussKrueger takes its arguments in.
struct GaussKruegerReference {
  double latitude, longitude, easting, northing;
};

constexpr GaussKruegerReference kReferences[] = {
    {56, 93, 16500000.0, 6208671.774315},
    {60, 100, 16890119.211162, 6674866.009266},
    {50, 90, 16284926.154141, 5545259.581248},
};

TEST(BuiltInGaussKrueger, ForwardOnTheCentralMeridianIsExact) {
  const TPlanePoint p = GeoToGaussKrueger(56, 93);
  EXPECT_EQ(p.x, 16500000.0);
}

TEST(BuiltInGaussKrueger, ForwardAndInverseMatchReference) {
  for (const auto& r : kReferences) {
    SCOPED_TRACE(testing::Message() << r.latitude << ", " << r.longitude);
    // The forward routine takes latitude then longitude, and returns easting in x and northing in
    // y.
    const TPlanePoint projected = GeoToGaussKrueger(r.latitude, r.longitude);
    EXPECT_NEAR(projected.x, r.easting, 1e-3);
    EXPECT_NEAR(projected.y, r.northing, 1e-3);

    // The inverse takes northing then easting, and returns longitude in x and latitude in y.
    const TPlanePoint degrees = GaussKruegerToGeo(r.northing, r.easting);
    EXPECT_NEAR(degrees.x, r.longitude, 1e-8);
    EXPECT_NEAR(degrees.y, r.latitude, 1e-8);
  }
}

// The fakes shift by fixed amounts, so a result shows which routines answered; they also invert
// each other.
TPlanePoint FakeForward(double latitude, double longitude) { return {longitude + 1, latitude + 2}; }
TPlanePoint FakeInverse(double northing, double easting) { return {easting - 1, northing - 2}; }

// The installed routines are process-wide state, so the test ends by restoring the built-in ones
// for later tests.
TEST(InstalledGaussKrueger, StartsBuiltInAndCanBeReplacedAndRestored) {
  InstallBuiltInGaussKrueger();
  EXPECT_TRUE(BuiltInGaussKruegerInstalled());
  EXPECT_EQ(GaussKruegerForward(56, 93), GeoToGaussKrueger(56, 93));

  InstallGaussKruegerRoutines(&FakeForward, &FakeInverse);
  EXPECT_FALSE(BuiltInGaussKruegerInstalled());
  EXPECT_EQ(GaussKruegerForward(56, 93), (TPlanePoint{94, 58}));
  EXPECT_EQ(GaussKruegerInverse(58, 94), (TPlanePoint{93, 56}));

  InstallBuiltInGaussKrueger();
  EXPECT_TRUE(BuiltInGaussKruegerInstalled());
}

}  // namespace
}  // namespace pv
