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
  return platform::FlatHash(static_cast<uint64_t>(sx), static_cast<uint64_t>(sy));
}

void TSnapIndex::Release() { table_.Release(); }

void TSnapIndex::Reserve(size_t points, TBlockUse use) {
  if (!enabled_ || table_.Count() > 0) return;
  table_.Reserve(points / kEntriesPerPointDenominator * kEntriesPerPointNumerator,
                 [use](size_t count) { return NewZeroedBlock<TSnapEntry>(count, use); });
}

void TSnapIndex::Add(int32_t point, double x, double y, int32_t value) {
  if (!enabled_) return;
  const double u = x * perSquare_, v = y * perSquare_;
  if (!(std::fabs(u) <= kCoveredSquares + 1) || !(std::fabs(v) <= kCoveredSquares + 1)) return;
  const auto x0 = static_cast<int64_t>(std::floor(u - kReach)), x1 = static_cast<int64_t>(std::floor(u + kReach));
  const auto y0 = static_cast<int64_t>(std::floor(v - kReach)), y1 = static_cast<int64_t>(std::floor(v + kReach));
  for (int64_t sy = y0; sy <= y1; ++sy)
    for (int64_t sx = x0; sx <= x1; ++sx)
      table_.Insert(TSnapEntry{x, y, Hash(sx, sy), point, value},
                    [](size_t count) { return NewZeroedBlock<TSnapEntry>(count, TBlockUse::kWhole); });
}

}  // namespace polvex
