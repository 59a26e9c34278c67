#pragma once
// Closed formulas of the two Mercator kinds: tile space <-> degrees, the
// direct step between the two tile spaces, and degrees -> Mercator metres.
// Inside the tile-space formulas the row t counts from the top (t = 1 - y).
#include "webmap/projection/projection_kinds.h"

namespace pv {

double TileXToLongitude(double x);
double LongitudeToTileX(double longitude);

double SphericalRowToLatitude(double t);
double LatitudeToSphericalRow(double latitude);
double EllipsoidalRowToLatitude(double t);
double LatitudeToEllipsoidalRow(double latitude);

// Program y (counted from the bottom) of one Mercator kind into the other's.
double SphericalToEllipsoidalY(double y);
double EllipsoidalToSphericalY(double y);

// Mercator metres; the latitude is clamped to -89.5 .. 89.5.
TPlanePoint GeoToSphericalMercator(double longitude, double latitude);
TPlanePoint GeoToEllipticalMercator(double longitude, double latitude);

}  // namespace pv
