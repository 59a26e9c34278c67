// Delphi's Round and Trunc, saturating where the result would not fit.
#include "platform/number_format.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

long long SaturatedWhole(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= kTwoTo63) return std::numeric_limits<long long>::max();
  if (whole < -kTwoTo63) return std::numeric_limits<long long>::min();
  return static_cast<long long>(whole);
}

}  // namespace

long long RoundHalfEven(double value) {
  // nearbyint follows the current rounding mode: make sure it is to nearest, ties to even.
  const int mode = std::fegetround();
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double whole = std::nearbyint(value);
  if (mode != FE_TONEAREST) std::fesetround(mode);
  return SaturatedWhole(whole);
}

long long TruncSaturated(double value) { return SaturatedWhole(std::trunc(value)); }

int ClampToInt(long long value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

int TruncToInt(double value) { return ClampToInt(TruncSaturated(value)); }

}  // namespace platform
