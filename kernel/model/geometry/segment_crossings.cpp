#include "kernel/model/geometry/segment_crossings.h"

#include <algorithm>
#include <random>

namespace polvex {

namespace {

// Pairs counted one by one at most.
constexpr double kPairsCounted = 1 << 14;
// More pairs are sampled a round at a time, until enough of them cross for
// the estimate to hold within about an eighth, or none crossed, or the most
// pairs have been tried: most outlines cross themselves nowhere and cost one
// round. A round finds about three of this many crossings in all (up to a
// million pairs a round).
constexpr double kNoticedCrossings = 1e5;
constexpr size_t kEnoughCrossing = 64;
constexpr size_t kFewestPairsARound = size_t{1} << 12, kMostPairsARound = size_t{1} << 20;
constexpr size_t kMostPairsTried = size_t{1} << 22;

// The side of the line through a and b that c lies on: 1, -1, or 0 on it.
int Side(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c) {
  const double cross = (double(b.X) - double(a.X)) * (double(c.Y) - double(a.Y)) -
                       (double(b.Y) - double(a.Y)) * (double(c.X) - double(a.X));
  return (cross > 0) - (cross < 0);
}

}  // namespace

void TPathSegments::Add(const ClipperLib::Path& path) {
  if (path.size() < 2) return;
  if (starts_.empty()) starts_.push_back(0);
  paths_.push_back(&path);
  starts_.push_back(starts_.back() + path.size() - 1);
}

const ClipperLib::IntPoint* TPathSegments::Start(size_t segment) const {
  const size_t path = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), segment) - starts_.begin()) - 1;
  return &(*paths_[path])[segment - starts_[path]];
}

bool TPathSegments::Cross(size_t i, size_t j) const {
  const ClipperLib::IntPoint *a = Start(i), *b = Start(j);
  return Side(a[0], a[1], b[0]) * Side(a[0], a[1], b[1]) < 0 && Side(b[0], b[1], a[0]) * Side(b[0], b[1], a[1]) < 0;
}

double TPathSegments::Crossings() const {
  const size_t count = Count();
  if (count < 2) return 0;
  const double pairs = double(count) * double(count - 1) / 2;
  size_t crossings = 0;
  if (pairs <= kPairsCounted) {
    for (size_t i = 0; i < count; ++i)
      for (size_t j = i + 1; j < count; ++j) crossings += Cross(i, j);
    return double(crossings);
  }
  std::mt19937_64 random(count);
  std::uniform_int_distribution<size_t> any(0, count - 1);
  const auto aRound = static_cast<size_t>(
      std::clamp(3 * pairs / kNoticedCrossings, double(kFewestPairsARound), double(kMostPairsARound)));
  size_t tried = 0;
  do {
    for (size_t round = 0; round < aRound; ++round) {
      const size_t i = any(random), j = any(random);
      if (i != j) crossings += Cross(i, j);
    }
    tried += aRound;
  } while (crossings > 0 && crossings < kEnoughCrossing && tried < kMostPairsTried);
  // Ordered pairs drawn from count^2, each crossing pair twice.
  return double(crossings) / double(tried) * double(count) * double(count) / 2;
}

}  // namespace polvex
