#pragma once
// The program's four projection kinds and the point type its conversions use.
//   1 spherical Mercator (EPSG 3857), normalised tile space
//   2 ellipsoidal Mercator (EPSG 3395), normalised tile space
//   3 geographic, longitude and latitude in degrees
//   4 the regional Gauss-Krueger zone (EPSG 28416), easting (false easting
//     included) and northing in metres
// Tile space: x runs from 0 at longitude -180 to 1 at +180, y from 0 at the
// bottom edge of the world square to 1 at its top edge.

namespace pv {

enum TProjectionKind : int {
  pkSphericalMercator = 1,
  pkEllipsoidalMercator = 2,
  pkGeographic = 3,
  pkGaussKrueger = 4,
};

struct TPlanePoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const TPlanePoint&, const TPlanePoint&) = default;
};

}  // namespace pv
