// A table's CoordSys clause read into the system the pre-load converts its
// objects from, and boxes in that system brought onto maps of each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "webmap/projection/gauss_kruger.h"
#include "webmap/projection/proj_gauss_kruger.h"
#include "webmap/projection/projection_kinds.h"
#include "webmap/projection/table_coord_system.h"
#include "webmap/projection/table_to_map.h"

namespace pv {
namespace {

TEST(TableCoordSystem, SystemsThatHaveAPlaceOnAMapAndThoseThatDoNot) {
  struct Case {
    const char* clause;
    const char* definition;  // null: not converted
  };
  const Case cases[] = {
      {"Earth Projection 1, 104", "+proj=longlat +datum=WGS84 +no_defs"},
      {"CoordSys Earth Projection 1, 1001 Bounds (-180, -90) (180, 90)",
       "+proj=longlat +ellps=krass +towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +no_defs"},
      {"Earth Projection 8, 1001, \"m\", 93, 0, 1, 16500000, 0",
       "+proj=tmerc +lat_0=0 +lon_0=93 +k=1 +x_0=16500000 +y_0=0 +ellps=krass "
       "+towgs84=23.57,-140.95,-79.8,0,0.35,0.79,-0.22 +units=m +no_defs"},
      {"Earth Projection 8, 104, \"m\", 39, 0, 0.9996, 500000, 10000000",
       "+proj=tmerc +lat_0=0 +lon_0=39 +k=0.9996 +x_0=500000 +y_0=10000000 +datum=WGS84 +units=m +no_defs"},
      {"Earth Projection 10, 157, \"m\", 0",
       "+proj=merc +a=6378137 +b=6378137 +lat_ts=0.0 +lon_0=0.0 +x_0=0.0 +y_0=0 +k=1.0 +units=m "
       "+nadgrids=@null +wktext +no_defs"},
      {"NonEarth Units \"m\"", nullptr},
      {"Earth Projection 9, 62, \"m\", -96, 23, 29.5, 45.5, 0, 0", nullptr},  // Albers
      {"Earth Projection 8, 104, \"km\", 39, 0, 0.9996, 500, 0", nullptr},     // grid in other units
      {"Earth Projection 8, 999, \"m\", 39, 0, 1, 500000, 0", nullptr},       // datum of its own
      {"Earth Projection 10, 104, \"m\", 0", nullptr},                        // Mercator on the ellipsoid
      {"Earth Projection 1, 999, 4, 0, 0, 0", nullptr},
      {"Earth Projection 8, 1001, \"m\", 93, 0, 0, 16500000, 0", nullptr},    // no scale
      {"Earth Projection 8, 1001, \"m\", 93, 0, 1, 16500000", nullptr},       // a value short
      {"Earth Projection 8, 1001, \"m\", 93x, 0, 1, 16500000, 0", nullptr},
      {"Earth Projection", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> definition = Proj4DefinitionOfCoordSys(c.clause);
    if (c.definition)
      EXPECT_EQ(definition, std::optional<std::string>(c.definition)) << c.clause;
    else
      EXPECT_EQ(definition, std::nullopt) << c.clause;
  }
}

// A box of the regional Gauss-Krueger zone comes back as itself on a map of
// that zone and holds the degrees of its corners on a geographic map; a Web
// Mercator box lands on the tile space's quarters.
TEST(TableToMap, BoxesArriveInTheMapsOwnCoordinates) {
  ASSERT_TRUE(UseProj4GaussKrueger());
  const std::string zone = *Proj4DefinitionOfCoordSys("Earth Projection 8, 1001, \"m\", 93, 0, 1, 16500000, 0");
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

  const TTableToMap webMercator(*Proj4DefinitionOfCoordSys("Earth Projection 10, 157, \"m\", 0"), pkSphericalMercator);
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
