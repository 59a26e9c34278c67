// Boxes in a table's coordinate system, as PROJ takes it, brought onto maps
// of each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "webmap/projection/gauss_kruger.h"
#include "webmap/projection/proj_gauss_kruger.h"
#include "webmap/projection/projection_kinds.h"
#include "webmap/projection/proj_definitions.h"
#include "webmap/projection/table_to_map.h"

namespace pv {
namespace {

// A box of the regional Gauss-Krueger zone comes back as itself on a map of
// that zone and holds the degrees of its corners on a geographic map; a Web
// Mercator box lands on the tile space's quarters.
TEST(TableToMap, BoxesArriveInTheMapsOwnCoordinates) {
  ASSERT_TRUE(UseProj4GaussKrueger());
  const std::string zone = kGaussKruegerDefinition;
  const TMapBox grid{16400000, 6100000, 16600000, 6300000};

  const TTableToMap toZone(zone, pkGaussKrueger);
  ASSERT_TRUE(toZone.Valid());
  const std::optional<TMapBox> same = toZone.Convert(grid);
  ASSERT_TRUE(same);
  EXPECT_NEAR(same->left, grid.left, 0.01);
  EXPECT_NEAR(same->bottom, grid.bottom, 0.01);
  EXPECT_NEAR(same->right, grid.right, 0.01);
  EXPECT_NEAR(same->top, grid.top, 0.01);

  // On degrees the box's straight edges curve: the box holds every point of them.
  const TTableToMap toDegrees(zone, pkGeographic);
  const std::optional<TMapBox> degrees = toDegrees.Convert(grid);
  ASSERT_TRUE(degrees);
  for (const double easting : {grid.left, (grid.left + grid.right) / 2, grid.right})
    for (const double northing : {grid.bottom, grid.top}) {
      const TPlanePoint point = GaussKruegerInverse(northing, easting);
      EXPECT_GE(point.x, degrees->left - 1e-9);
      EXPECT_LE(point.x, degrees->right + 1e-9);
      EXPECT_GE(point.y, degrees->bottom - 1e-9);
      EXPECT_LE(point.y, degrees->top + 1e-9);
    }
  EXPECT_LT(degrees->right - degrees->left, 4) << "a few degrees, not metres";

  const TTableToMap webMercator(kSphericalMercatorDefinition, pkSphericalMercator);
  const double half = 20037508.342789;
  const std::optional<TMapBox> quarter = webMercator.Convert({-half / 2, 0, 0, half / 2});
  ASSERT_TRUE(quarter);
  EXPECT_NEAR(quarter->left, 0.25, 1e-9);
  EXPECT_NEAR(quarter->bottom, 0.5, 1e-9);
  EXPECT_NEAR(quarter->right, 0.5, 1e-9);
  EXPECT_NEAR(quarter->top, 0.75, 1e-9);
  InstallBuiltInGaussKrueger();
}

}  // namespace
}  // namespace pv
