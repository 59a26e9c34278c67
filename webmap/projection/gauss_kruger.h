#pragma once
// The regional Gauss-Krueger zone (central meridian 93, false easting
// 16500000 m, Krasovsky ellipsoid): the built-in Krueger series and the
// routines currently installed for it. The installed pair starts as the
// built-in series; UseProj4GaussKrueger (proj_gauss_kruger.h) replaces it
// with PROJ, which adds the datum shift to WGS84.
#include "webmap/projection/projection_kinds.h"

namespace pv {

// Returns (easting, northing).
using TGeoToGaussKrueger = TPlanePoint (*)(double latitude, double longitude);
// Returns (longitude, latitude).
using TGaussKruegerToGeo = TPlanePoint (*)(double northing, double easting);

// The built-in series, without datum shift.
TPlanePoint GeoToGaussKrueger(double latitude, double longitude);
TPlanePoint GaussKruegerToGeo(double northing, double easting);

// The installed routines, safe to read from any thread. Installing is done
// on the window thread before other threads use them.
TPlanePoint GaussKruegerForward(double latitude, double longitude);
TPlanePoint GaussKruegerInverse(double northing, double easting);
void InstallGaussKruegerRoutines(TGeoToGaussKrueger forward, TGaussKruegerToGeo inverse);
void InstallBuiltInGaussKrueger();
bool BuiltInGaussKruegerInstalled();

}  // namespace pv
