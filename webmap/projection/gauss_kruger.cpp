/*
 * Projects degrees onto the regional Gauss-Krueger plane and back with a three-term Krueger
 * series, and holds the pair of routines the rest of the program calls for this zone. The forward
 * and inverse entry points each read an atomic function pointer. Both pointers start at the
 * built-in series and are replaced by InstallGaussKruegerRoutines, where a null argument falls
 * back to the built-in routine. Stores use release and loads use acquire, so a thread that sees a
 * new pointer also sees everything the installer wrote before storing it.
 */
#include "webmap/projection/gauss_kruger.h"

#include <atomic>
#include <cmath>
#include <numbers>

namespace pv {
namespace {

using Real = long double;
constexpr Real kPi = std::numbers::pi_v<long double>;
constexpr Real kDegreesPerRadian = 57.295779513082320877L;

constexpr Real kCentralMeridian = 93.0L;
constexpr Real kFalseEasting = 16500000.0L;
constexpr Real kRectifyingRadius = 6367558.4969L;
// Forward series alpha1..3, conformal-latitude series c1..3, inverse latitude series d1..3.
constexpr Real kAlpha[3] = {0.0008376118L, 7.606e-07L, 1.2e-09L};
constexpr Real kConformal[3] = {0.0033560728L, 4.6932e-06L, 8.2e-09L};
constexpr Real kLatitude[3] = {0.0033560695L, 6.5698e-06L, 1.75e-08L};

std::atomic<TGeoToGaussKrueger> installedForward{&GeoToGaussKrueger};
std::atomic<TGaussKruegerToGeo> installedInverse{&GaussKruegerToGeo};

}  // namespace

TPlanePoint GeoToGaussKrueger(double latitude, double longitude) {
  const Real phi = latitude * kPi / 180.0L;
  // Conformal latitude is the geodetic latitude corrected by the sine series, which lets the
  // spherical transverse Mercator formulas below apply.
  const Real chi = phi - kConformal[0] * std::sin(2 * phi) + kConformal[1] * std::sin(4 * phi) -
                   kConformal[2] * std::sin(6 * phi);
  const Real dLambda = (longitude - kCentralMeridian) * kPi / 180.0L;

  // xi and eta are the spherical transverse Mercator coordinates in units of the rectifying
  // radius; eta is atanh(q) written as a log, so it grows without bound as q nears 1.
  const Real xi = std::atan(std::tan(chi) / std::cos(dLambda));
  const Real q = std::cos(chi) * std::sin(dLambda);
  const Real eta = 0.5L * std::log((1 + q) / (1 - q));

  Real easting = eta;
  Real northing = xi;
  // Adds the three Krueger terms, where kAlpha[j - 1] goes with the 2j multiples of xi and eta.
  for (int j = 1; j <= 3; ++j) {
    easting += kAlpha[j - 1] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
    northing += kAlpha[j - 1] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
  }
  // Only the easting gets the false easting. Example: on the central meridian dLambda is 0, so q,
  // eta and every sinh term are 0, and the easting is exactly 16500000.
  return {static_cast<double>(kRectifyingRadius * easting + kFalseEasting),
          static_cast<double>(kRectifyingRadius * northing)};
}

TPlanePoint GaussKruegerToGeo(double northing, double easting) {
  // Removes the false easting and scales both coordinates back to units of the rectifying radius.
  const Real eta0 = (easting - kFalseEasting) / kRectifyingRadius;
  const Real xi0 = northing / kRectifyingRadius;
  Real eta = eta0;
  Real xi = xi0;
  // Inverts the forward series by fixed-point steps: each round subtracts the series, evaluated at
  // the current estimate, from the starting values. It runs exactly three rounds and has no
  // convergence test.
  for (int round = 0; round < 3; ++round) {
    Real etaSum = 0;
    Real xiSum = 0;
    for (int j = 1; j <= 3; ++j) {
      etaSum += kAlpha[j - 1] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
      xiSum += kAlpha[j - 1] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
    }
    eta = eta0 - etaSum;
    xi = xi0 - xiSum;
  }
  const Real th = std::tanh(eta);
  const Real tx = std::tan(xi);
  // Recovers the conformal latitude from xi and eta, using 1 - tanh^2 = sech^2. The next line
  // takes the angle from the central meridian from asin(tanh(eta) / cos(chi)).
  const Real chi = std::atan(tx * std::sqrt(1 - th * th) / std::sqrt(th * th * tx * tx + 1));
  const Real longitude = std::asin(th / std::cos(chi)) * kDegreesPerRadian + kCentralMeridian;
  // The d series turns the conformal latitude back into geodetic latitude.
  const Real latitude = (chi + kLatitude[0] * std::sin(2 * chi) +
                         kLatitude[1] * std::sin(4 * chi) + kLatitude[2] * std::sin(6 * chi)) *
                        kDegreesPerRadian;
  // The result is (longitude, latitude), the reverse of the argument order.
  return {static_cast<double>(longitude), static_cast<double>(latitude)};
}

TPlanePoint GaussKruegerForward(double latitude, double longitude) {
  return installedForward.load(std::memory_order_acquire)(latitude, longitude);
}

TPlanePoint GaussKruegerInverse(double northing, double easting) {
  return installedInverse.load(std::memory_order_acquire)(northing, easting);
}

void InstallGaussKruegerRoutines(TGeoToGaussKrueger forward, TGaussKruegerToGeo inverse) {
  // A null argument restores the built-in routine, so InstallBuiltInGaussKrueger is just two null
  // arguments.
  installedForward.store(forward ? forward : &GeoToGaussKrueger, std::memory_order_release);
  installedInverse.store(inverse ? inverse : &GaussKruegerToGeo, std::memory_order_release);
}

void InstallBuiltInGaussKrueger() { InstallGaussKruegerRoutines(nullptr, nullptr); }

// True only when both pointers are the built-in ones; a pair in which only one routine is replaced
// reports false.
bool BuiltInGaussKruegerInstalled() {
  return installedForward.load(std::memory_order_acquire) == &GeoToGaussKrueger &&
         installedInverse.load(std::memory_order_acquire) == &GaussKruegerToGeo;
}

}  // namespace pv
