#include "kernel/roads/snap_index.h"

#include <algorithm>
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
constexpr size_t kFirstSlots = 4096;
// The table doubles before more than this share of its slots is taken, so
// that a look-up's run of taken slots stays short.
constexpr size_t kFullNumerator = 3, kFullDenominator = 4;
// About how many squares a point enters, with room to spare.
constexpr size_t kEntriesPerPointNumerator = 3, kEntriesPerPointDenominator = 2;

bool PositiveFinite(double v) { return v > 0 && std::isfinite(v); }

}  // namespace

TSnapIndex::TSnapIndex(double tolerance, double cellWidth, double cellHeight) {
  const double side = kSquareInTolerances * std::fabs(tolerance);
  const bool finerThanGrid = !(PositiveFinite(cellWidth) && side > cellWidth) &&
                             !(PositiveFinite(cellHeight) && side > cellHeight);
  enabled_ = PositiveFinite(side) && PositiveFinite(1 / side) && PositiveFinite(tolerance * tolerance) &&
             finerThanGrid;
  if (enabled_) perSquare_ = 1 / side;
}

bool TSnapIndex::Covers(double x, double y) const {
  return enabled_ && std::fabs(x * perSquare_) <= kCoveredSquares && std::fabs(y * perSquare_) <= kCoveredSquares;
}

int64_t TSnapIndex::Square(double v) const { return static_cast<int64_t>(std::floor(v * perSquare_)); }

uint64_t TSnapIndex::Hash(int64_t sx, int64_t sy) {
  uint64_t h = static_cast<uint64_t>(sx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(sy) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  h *= 0xD6E8FEB86659FD93ull;
  return (h ^ (h >> 32)) | (uint64_t{1} << 63);  // never 0, the mark of a free slot
}

void TSnapIndex::Release() {
  slots_.reset();
  slotCount_ = entryCount_ = 0;
}

// Every slot free (zeroed), the entries so far placed again.
void TSnapIndex::MakeTable(size_t slotCount, TBlockUse use) {
  TOwnedBlock<TSnapEntry> old = std::move(slots_);
  const size_t oldCount = slotCount_;
  slots_ = NewZeroedBlock<TSnapEntry>(slotCount, use);
  slotCount_ = slotCount;
  for (size_t s = 0; s < oldCount; ++s)
    if (old[s].hash != 0) Place(old[s]);
}

void TSnapIndex::Reserve(size_t points, TBlockUse use) {
  if (!enabled_ || entryCount_ > 0) return;
  const size_t entries = points / kEntriesPerPointDenominator * kEntriesPerPointNumerator;
  size_t slots = kFirstSlots;
  while (slots / kFullDenominator * kFullNumerator < entries) slots *= 2;
  if (slots > slotCount_) MakeTable(slots, use);
}

void TSnapIndex::Place(const TSnapEntry& entry) {
  size_t s = HomeSlot(entry.hash);
  while (slots_[s].hash != 0) s = (s + 1) & (slotCount_ - 1);
  slots_[s] = entry;
}

void TSnapIndex::Enter(const TSnapEntry& entry) {
  if ((entryCount_ + 1) * kFullDenominator > slotCount_ * kFullNumerator)
    MakeTable(std::max(kFirstSlots, 2 * slotCount_), TBlockUse::kWhole);
  Place(entry);
  ++entryCount_;
}

void TSnapIndex::Add(int32_t point, double x, double y, int32_t value) {
  if (!enabled_) return;
  const double u = x * perSquare_, v = y * perSquare_;
  if (!(std::fabs(u) <= kCoveredSquares + 1) || !(std::fabs(v) <= kCoveredSquares + 1)) return;
  const auto x0 = static_cast<int64_t>(std::floor(u - kReach)), x1 = static_cast<int64_t>(std::floor(u + kReach));
  const auto y0 = static_cast<int64_t>(std::floor(v - kReach)), y1 = static_cast<int64_t>(std::floor(v + kReach));
  for (int64_t sy = y0; sy <= y1; ++sy)
    for (int64_t sx = x0; sx <= x1; ++sx) Enter(TSnapEntry{x, y, Hash(sx, sy), point, value});
}

}  // namespace polvex
