/*
 * Converts points between the program's projection kinds. The two Mercator kinds convert directly
 * into each other, and all other pairs go through longitude and latitude in degrees.
 * TileSpaceToMetres turns the Mercator kinds' tile-space coordinates into metres.
 */
#include "webmap/projection/coord_convert.h"

#include "webmap/projection/gauss_kruger.h"
#include "webmap/projection/mercator.h"
#include "webmap/projection/projection_kinds.h"

namespace pv {
namespace {

// Kinds outside this range are left unchanged by ConvertCoords.
bool KnownKind(int kind) { return kind >= pkSphericalMercator && kind <= pkGaussKrueger; }

// Any kind to degrees (longitude, latitude).
TPlanePoint ToGeographic(int kind, double x, double y) {
  switch (kind) {
    case pkSphericalMercator:
      // Tile-space y is flipped as 1 - y before the row conversion, and FromGeographic flips it
      // back the same way.
      return {TileXToLongitude(x), SphericalRowToLatitude(1 - y)};
    case pkEllipsoidalMercator:
      return {TileXToLongitude(x), EllipsoidalRowToLatitude(1 - y)};
    case pkGaussKrueger:
      // Gauss-Krueger takes y before x here, and latitude before longitude in FromGeographic.
      return GaussKruegerInverse(y, x);
    default:
      // Any other kind in range is taken to be degrees already.
      return {x, y};
  }
}

// Degrees (longitude, latitude) to any kind.
TPlanePoint FromGeographic(int kind, double longitude, double latitude) {
  switch (kind) {
    case pkSphericalMercator:
      return {LongitudeToTileX(longitude), 1 - LatitudeToSphericalRow(latitude)};
    case pkEllipsoidalMercator:
      return {LongitudeToTileX(longitude), 1 - LatitudeToEllipsoidalRow(latitude)};
    case pkGaussKrueger:
      return GaussKruegerForward(latitude, longitude);
    default:
      return {longitude, latitude};
  }
}

}  // namespace

void ConvertCoords(int fromKind, int toKind, double& x, double& y) {
  // With the same kind on both sides or an unknown kind, the point stays as given.
  if (fromKind == toKind || !KnownKind(fromKind) || !KnownKind(toKind)) return;

  // The two Mercator kinds go straight into each other; x stays.
  if (fromKind == pkSphericalMercator && toKind == pkEllipsoidalMercator) {
    y = SphericalToEllipsoidalY(y);
    return;
  }
  if (fromKind == pkEllipsoidalMercator && toKind == pkSphericalMercator) {
    y = EllipsoidalToSphericalY(y);
    return;
  }

  const TPlanePoint degrees = ToGeographic(fromKind, x, y);
  const TPlanePoint result = FromGeographic(toKind, degrees.x, degrees.y);
  x = result.x;
  y = result.y;
}

void TileSpaceToMetres(int kind, double& x, double& y) {
  TPlanePoint metres;
  if (kind == pkSphericalMercator) {
    metres = GeoToSphericalMercator(TileXToLongitude(x), SphericalRowToLatitude(1 - y));
  } else if (kind == pkEllipsoidalMercator) {
    metres = GeoToEllipticalMercator(TileXToLongitude(x), EllipsoidalRowToLatitude(1 - y));
  } else {
    // Kinds other than the two Mercator ones are left unchanged.
    return;
  }
  x = metres.x;
  y = metres.y;
}

}  // namespace pv
