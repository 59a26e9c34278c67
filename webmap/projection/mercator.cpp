/*
 * Holds the closed-form Mercator conversions. They take tile-space x and row to degrees and back
 * for the spherical and ellipsoidal kinds, step y directly between the two tile spaces, and turn
 * degrees into Mercator metres for each kind. The tile formulas take the row t counted from the
 * top. The two Y steps instead pass the program's y as the row, and the mirrored metres undo the
 * mirrored latitude. The tile and metre eccentricities are separate constants, each used only by
 * its own formulas.
 */
#include "webmap/projection/mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pv {
namespace {

using Real = long double;
constexpr Real kPi = std::numbers::pi_v<long double>;

constexpr Real kEarthRadius = 6378137.0L;
// Half the equator, pi times kEarthRadius; the Y steps count metres down from this value.
constexpr Real kHalfCircumference = 20037508.342789L;
// 53.5865938 / (2^23 * 256): one over the circumference.
constexpr Real kPerMetre = 53.5865938L / (8388608.0L * 256.0L);
// Eccentricity as the tile-space formulas use it.
constexpr Real kTileEccentricity = 0.0818191908426L;
// Eccentricity and its half as the metre formula uses them.
constexpr Real kMetreEccentricity = 0.081819190928906199465L;
constexpr Real kMetreHalfEccentricity = 0.0409095954644531L;
// Clamp limit for the metre conversions, where log(tan) would grow without bound at the poles.
constexpr Real kLatitudeLimit = 89.5L;

Real Radians(Real degrees) { return degrees * kPi / 180.0L; }

// Latitude from the conformal latitude chi (series of the WGS84 ellipsoid).
Real ConformalToLatitude(Real chi) {
  return chi + 0.00335655146887969L * std::sin(2 * chi) +
         6.57187271079536e-6L * std::sin(4 * chi) +
         1.764564338702e-8L * std::sin(6 * chi) +
         5.328478445e-11L * std::sin(8 * chi);
}

// Ellipsoidal Mercator metres of a latitude, with the metre formula's constants.
Real EllipsoidalMetres(Real latitude) {
  const Real phi = Radians(latitude);
  const Real e = kMetreEccentricity;
  return kEarthRadius *
         std::log(std::tan(phi / 2 + kPi / 4) /
                  std::pow(std::tan(std::asin(e * std::sin(phi)) / 2 + kPi / 4), e));
}

}  // namespace

// x = 0 gives -180, x = 0.5 gives the prime meridian and x = 1 gives 180.
double TileXToLongitude(double x) { return static_cast<double>((Real(x) - 0.5L) * 360.0L); }

double LongitudeToTileX(double longitude) {
  return static_cast<double>(Real(longitude) / 360.0L + 0.5L);
}

double SphericalRowToLatitude(double t) {
  // Inverse Gudermannian. For t = 0.5 the exponent is 0, atan(1) - pi/4 is 0, and the latitude is
  // 0; rows above 0.5 give southern latitudes.
  return static_cast<double>((std::atan(std::exp((0.5L - t) * 2 * kPi)) - kPi / 4) * 360.0L /
                             kPi);
}

double LatitudeToSphericalRow(double latitude) {
  // Latitude 0 gives tan(pi/4) = 1, log 0 and row 0.5; northern latitudes give rows below 0.5.
  return static_cast<double>(0.5L - std::log(std::tan(latitude * kPi / 360.0L + kPi / 4)) /
                                        (2 * kPi));
}

double EllipsoidalRowToLatitude(double t) {
  // Near t = 0.5 the exponent is close to 0, so chi and the resulting latitude are close to the
  // equator.
  const Real chi = kPi / 2 - 2 * std::atan(1 / std::exp(kPi - 6.2831853286601491455L * t));
  return static_cast<double>(ConformalToLatitude(chi) * 180.0L / kPi);
}

double LatitudeToEllipsoidalRow(double latitude) {
  const Real phi = Radians(latitude);
  const Real e = kTileEccentricity;
  const Real ratio = std::tan(phi / 2 + kPi / 4) /
                     std::pow(std::tan(std::asin(e * std::sin(phi)) / 2 + kPi / 4), e);
  // At latitude 0 the ratio is 1 and its log is 0, so the row is the leading constant.
  return static_cast<double>(0.49999999829062507579L -
                             std::log(ratio) * 0.15915494254778632895L);
}

// The program's y is used as the row here, which mirrors the latitude; the
// mirrored metres put it back, so the result counts from the bottom again.
double SphericalToEllipsoidalY(double y) {
  const Real mirroredLatitude = SphericalRowToLatitude(y);
  // Metres counted down from the top edge are scaled to tile units by kPerMetre.
  return static_cast<double>((kHalfCircumference - EllipsoidalMetres(mirroredLatitude)) *
                             kPerMetre);
}

double EllipsoidalToSphericalY(double y) {
  // Undoes the kPerMetre scaling of the other step, giving metres from the top, then takes the
  // conformal latitude from metres / R.
  const Real metres = kHalfCircumference - 8388608.0L * (y * 256.0L) / 53.5865938L;
  const Real chi = kPi / 2 - 2 * std::atan(1 / std::exp(metres / kEarthRadius));
  // The ellipsoidal latitude is fed into the spherical row formula to finish the step.
  const Real mirroredLatitude = ConformalToLatitude(chi) * 180.0L / kPi;
  return static_cast<double>(0.5L - std::log(std::tan(mirroredLatitude * kPi / 360.0L + kPi / 4)) /
                                        (2 * kPi));
}

TPlanePoint GeoToSphericalMercator(double longitude, double latitude) {
  // The clamp keeps tan finite; latitude 90 would otherwise give an infinite northing.
  const Real lat = std::clamp<Real>(latitude, -kLatitudeLimit, kLatitudeLimit);
  return {static_cast<double>(Radians(longitude) * kEarthRadius),
          static_cast<double>(std::log(std::tan(lat * kPi / 360.0L + kPi / 4)) * kEarthRadius)};
}

TPlanePoint GeoToEllipticalMercator(double longitude, double latitude) {
  const Real phi = Radians(std::clamp<Real>(latitude, -kLatitudeLimit, kLatitudeLimit));
  const Real s = kMetreEccentricity * std::sin(phi);
  // Ellipsoidal Mercator: the spherical log(tan) with a factor of ((1 - e sin phi) / (1 + e sin
  // phi)) raised to e / 2.
  const Real y = std::log(std::tan(phi / 2 + kPi / 4) *
                          std::pow((1 - s) / (1 + s), kMetreHalfEccentricity)) *
                 kEarthRadius;
  return {static_cast<double>(Radians(longitude) * kEarthRadius), static_cast<double>(y)};
}

}  // namespace pv
