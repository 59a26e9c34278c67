// Distances on the Krasovsky ellipsoid (a = 6378245 m, f = 1/298.3).
#include <gtest/gtest.h>

#include <cmath>
#include <future>

#include "webmap/projection/geodesic.h"

namespace pv {
namespace {

TEST(GeodesicDistance, KnownArcs) {
  struct Case {
    const char* what;
    double lon1, lat1, lon2, lat2, metres, tolerance;
  };
  const Case cases[] = {
      {"same point", 92.88, 56.01, 92.88, 56.01, 0, 0},
      // 10 degrees of the equator: a * pi / 18.
      {"along the equator", 0, 0, 10, 0, 1113213.7574886573, 1e-6},
      // The meridian quadrant, by numerical integration of the meridian radius.
      {"equator to pole", 30, 0, 30, 90, 10002137.497543009, 1e-3},
      // About 840 m: the local plane with the meridian and prime vertical radii.
      {"short oblique", 93, 56, 93.01, 56.005, 836.1723867107565, 1e-3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(GeodesicDistance(c.lon1, c.lat1, c.lon2, c.lat2), c.metres, c.tolerance);
  }
}

TEST(GeodesicDistance, IsSymmetric) {
  const double there = GeodesicDistance(37.6, 55.75, 92.88, 56.01);
  const double back = GeodesicDistance(92.88, 56.01, 37.6, 55.75);
  EXPECT_NEAR(there, back, 1e-6);
  EXPECT_GT(there, 3.3e6);
  EXPECT_LT(there, 3.4e6);
}

TEST(GeodesicDistance, NearlyAntipodalPointsReturnWithinTheCap) {
  // The iteration does not settle here; the cap must end it.
  auto distance = std::async(std::launch::async, [] { return GeodesicDistance(0, 0, 179.7, 0.5); });
  ASSERT_EQ(distance.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const double metres = distance.get();
  EXPECT_TRUE(std::isfinite(metres));
  // Between a half meridian and half the equator, give or take the estimate.
  EXPECT_GT(metres, 19.9e6);
  EXPECT_LT(metres, 20.1e6);
}

}  // namespace
}  // namespace pv
