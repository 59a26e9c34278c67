#include "kernel/roads/snap_index.h"

#include <cmath>

namespace polvex {

namespace {

// A square is 16 tolerances wide; a point enters the squares that its
// tolerance, widened by an eighth against rounding, reaches into.
constexpr double kSquareInTolerances = 16;
constexpr double kReach = 1.125 / kSquareInTolerances;
// Positions are looked up only this many squares from the origin, where the
// rounding of x / side stays far below the widening.
constexpr double kCoveredSquares = 1099511627776.0;  // 2^40
constexpr size_t kFirstBuckets = 4096;

bool PositiveFinite(double v) { return v > 0 && std::isfinite(v); }

}  // namespace

TSnapIndex::TSnapIndex(double tolerance, double cellWidth, double cellHeight) {
  const double side = kSquareInTolerances * std::fabs(tolerance);
  const bool finerThanGrid = !(PositiveFinite(cellWidth) && side > cellWidth) &&
                             !(PositiveFinite(cellHeight) && side > cellHeight);
  enabled_ = PositiveFinite(side) && PositiveFinite(1 / side) && PositiveFinite(tolerance * tolerance) &&
             finerThanGrid;
  if (!enabled_) return;
  perSquare_ = 1 / side;
  buckets_.assign(kFirstBuckets, -1);
}

bool TSnapIndex::Covers(double x, double y) const {
  return enabled_ && std::fabs(x * perSquare_) <= kCoveredSquares && std::fabs(y * perSquare_) <= kCoveredSquares;
}

int64_t TSnapIndex::Square(double v) const { return static_cast<int64_t>(std::floor(v * perSquare_)); }

uint64_t TSnapIndex::Hash(int64_t sx, int64_t sy) {
  uint64_t h = static_cast<uint64_t>(sx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(sy) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 32);
}

void TSnapIndex::Reserve(size_t points) {
  if (enabled_) entries_.reserve(points + points / 2);
}

void TSnapIndex::Release() {
  std::vector<int32_t>().swap(buckets_);
  std::vector<Entry>().swap(entries_);
}

void TSnapIndex::Enter(uint64_t hash, int32_t point) {
  if (entries_.size() >= buckets_.size()) Rehash();
  int32_t& head = buckets_[Bucket(hash)];
  entries_.push_back(Entry{hash, point, head});
  head = static_cast<int32_t>(entries_.size() - 1);
}

void TSnapIndex::Rehash() {
  buckets_.assign(buckets_.empty() ? kFirstBuckets : buckets_.size() * 2, -1);
  for (size_t e = 0; e < entries_.size(); ++e) {
    int32_t& head = buckets_[Bucket(entries_[e].hash)];
    entries_[e].next = head;
    head = static_cast<int32_t>(e);
  }
}

void TSnapIndex::Add(int32_t point, double x, double y) {
  if (!enabled_) return;
  const double u = x * perSquare_, v = y * perSquare_;
  if (!(std::fabs(u) <= kCoveredSquares + 1) || !(std::fabs(v) <= kCoveredSquares + 1)) return;
  const auto x0 = static_cast<int64_t>(std::floor(u - kReach)), x1 = static_cast<int64_t>(std::floor(u + kReach));
  const auto y0 = static_cast<int64_t>(std::floor(v - kReach)), y1 = static_cast<int64_t>(std::floor(v + kReach));
  for (int64_t sy = y0; sy <= y1; ++sy)
    for (int64_t sx = x0; sx <= x1; ++sx) Enter(Hash(sx, sy), point);
}

}  // namespace polvex
