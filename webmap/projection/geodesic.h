#pragma once
// Distance on the Krasovsky ellipsoid (Vincenty's inverse formula).

namespace pv {

// Metres between two points given in degrees. The iteration stops after a
// fixed number of rounds, so nearly antipodal points, where the formula does
// not settle, still return promptly with the last estimate.
double GeodesicDistance(double longitude1, double latitude1, double longitude2, double latitude2);

inline constexpr int kGeodesicMaxIterations = 200;
inline constexpr double kGeodesicTolerance = 1e-12;

}  // namespace pv
