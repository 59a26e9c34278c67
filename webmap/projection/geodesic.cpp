/*
 * Computes distance on the Krasovsky ellipsoid with Vincenty's inverse method. It iterates the
 * longitude difference on the auxiliary sphere until that difference changes by less than the
 * tolerance or the round limit runs out, then applies the ellipsoidal series correction. All
 * intermediate work is done in long double, and only the final metres are narrowed to double.
 */
#include "webmap/projection/geodesic.h"

#include <cmath>
#include <numbers>

namespace pv {
namespace {

using Real = long double;
constexpr Real kPi = std::numbers::pi_v<long double>;

// Krasovsky ellipsoid.
constexpr Real kSemiMinor = 6356863.018773047268L;
constexpr Real kOneMinusFlattening = 0.9966476701307408649L;
constexpr Real kFlattening = 0.003352329869259135099L;

Real Radians(double degrees) { return degrees * kPi / 180.0L; }

}  // namespace

double GeodesicDistance(double longitude1, double latitude1, double longitude2,
                        double latitude2) {
  const Real f = kFlattening;
  const Real b = kSemiMinor;
  // The semi-major axis is derived as b / (1 - f), so a, b and f stay consistent with each other.
  const Real a = b / kOneMinusFlattening;

  const Real lonDifference = Radians(longitude2) - Radians(longitude1);
  // Reduced latitudes, atan((1 - f) tan phi), put the points on the auxiliary sphere.
  const Real u1 = std::atan(kOneMinusFlattening * std::tan(Radians(latitude1)));
  const Real u2 = std::atan(kOneMinusFlattening * std::tan(Radians(latitude2)));
  const Real sinU1 = std::sin(u1), cosU1 = std::cos(u1);
  const Real sinU2 = std::sin(u2), cosU2 = std::cos(u2);

  Real lambda = lonDifference;
  Real sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
  for (int round = 0; round < kGeodesicMaxIterations; ++round) {
    const Real sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
    const Real p = cosU2 * sinLambda;
    const Real q = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
    sinSigma = std::sqrt(p * p + q * q);
    // Coincident points give sinSigma 0 in the first round and return 0 before the series below,
    // which would divide by it.
    if (sinSigma == 0) return 0;  // coincident points
    cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    sigma = std::atan2(sinSigma, cosSigma);
    const Real sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
    cosSqAlpha = 1 - sinAlpha * sinAlpha;
    // Both points on the equator make cosSqAlpha 0; the cos2SigmaM term is then set to 0 instead
    // of dividing by zero.
    cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
    const Real c = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
    const Real previous = lambda;
    lambda = lonDifference +
             (1 - c) * f * sinAlpha *
                 (sigma + c * sinSigma * (cos2SigmaM + c * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    // Without convergence the loop ends after kGeodesicMaxIterations rounds, and the values of the
    // last round are used.
    if (std::fabs(lambda - previous) < kGeodesicTolerance) break;
  }

  // uSq is cos^2 alpha times the second eccentricity squared, (a^2 - b^2) / b^2. A and B are
  // Vincenty's series in uSq.
  const Real uSq = cosSqAlpha * (a * a - b * b) / (b * b);
  const Real bigA = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
  const Real bigB = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
  const Real deltaSigma =
      bigB * sinSigma *
      (cos2SigmaM + bigB / 4 *
                        (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                         bigB / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) *
                             (-3 + 4 * cos2SigmaM * cos2SigmaM)));
  // The distance is b times A times sigma minus the correction deltaSigma.
  return static_cast<double>(b * bigA * (sigma - deltaSigma));
}

}  // namespace pv
