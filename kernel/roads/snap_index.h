#pragma once
// TSnapIndex: finds the graph points that may lie within the snapping
// tolerance of a road end without walking the graph's grid cells, which hold
// hundreds of points each on a large graph. Squares of 16 tolerances are
// hashed into one open table; each point is entered into every square that
// its tolerance reaches into (one to four), so a look-up reads one run of
// the table. An entry keeps the point's coordinates and a value of the
// caller's beside the point, so that a look-up reads nothing else. The
// points found are candidates only: the caller measures them. Kept in
// process memory beside the graph's blocks; released while they are in the
// scratch file, and entered again from them when next needed.
#include <cstddef>
#include <cstdint>

#include "kernel/roads/owned_block.h"

namespace polvex {

struct TSnapEntry {
  double x, y;
  uint64_t hash;  // of the square the entry was made for; 0: the slot is free
  int32_t point;
  int32_t value;  // the caller's, given with the point
};

class TSnapIndex {
 public:
  // cellWidth, cellHeight: the graph grid's cells. The index stays off (the
  // caller scans the grid) for a tolerance that is not a positive finite
  // size below a grid cell's, where the grid itself is as fine.
  TSnapIndex(double tolerance, double cellWidth, double cellHeight);

  // Whether a look-up at (x, y) finds every point within the tolerance.
  bool Covers(double x, double y) const;
  // Enters a point; points whose coordinates are too large for the squares
  // are left out (no position that Covers accepts lies within the tolerance of them).
  void Add(int32_t point, double x, double y, int32_t value);
  // Gives the memory back; the index is empty until points are added again.
  void Release();
  size_t ByteSize() const { return slotCount_ * sizeof(TSnapEntry); }
  // Asks for the part of the table a look-up at (x, y) reads, ahead of the look-up.
  void Prefetch(double x, double y) const {
    if (slotCount_ > 0 && Covers(x, y)) __builtin_prefetch(&slots_[HomeSlot(SquareHash(x, y))]);
  }
  // Room for the entries of about `points` points without growing; only
  // while empty. `use` says whether so many points are sure to come (kWhole)
  // or only an upper bound (kScattered: pages are taken as first written).
  void Reserve(size_t points, TBlockUse use);
  // Calls visit(entry) for every point entered into the square of (x, y)
  // (a point may come more than once); (x, y) must be covered.
  template <typename Visit>
  void ForEachCandidate(double x, double y, Visit&& visit) const {
    if (slotCount_ == 0) return;
    const uint64_t hash = SquareHash(x, y);
    for (size_t s = HomeSlot(hash); slots_[s].hash != 0; s = (s + 1) & (slotCount_ - 1))
      if (slots_[s].hash == hash) visit(slots_[s]);
  }

 private:
  int64_t Square(double v) const;
  static uint64_t Hash(int64_t sx, int64_t sy);
  uint64_t SquareHash(double x, double y) const { return Hash(Square(x), Square(y)); }
  size_t HomeSlot(uint64_t hash) const { return static_cast<size_t>(hash) & (slotCount_ - 1); }
  void Enter(const TSnapEntry& entry);
  void Place(const TSnapEntry& entry);
  void MakeTable(size_t slotCount, TBlockUse use);

  bool enabled_ = false;
  double perSquare_ = 0;  // 1 / the side of a square
  TOwnedBlock<TSnapEntry> slots_;
  size_t slotCount_ = 0;  // a power of two, or 0 before the first entry
  size_t entryCount_ = 0;
};

}  // namespace polvex
