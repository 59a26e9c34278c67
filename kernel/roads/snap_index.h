#pragma once
// TSnapIndex: finds the graph points that may lie within the snapping
// tolerance of a road end without walking the graph's grid cells, which hold
// hundreds of points each on a large graph. Squares of 16 tolerances are
// hashed into one flat table; each point is entered into every square that
// its tolerance reaches into (one to four), so a look-up reads one run of
// the table. An entry keeps the point's coordinates and a value of the
// caller's beside the point, so that a look-up reads nothing else. The
// points found are candidates only: the caller measures them. Kept in
// process memory beside the graph's blocks; released while they are in the
// scratch file, and entered again from them when next needed.
#include <cstddef>
#include <cstdint>

#include "kernel/roads/owned_block.h"
#include "platform/flat_hash_table.h"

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
  size_t ByteSize() const { return table_.Places() * sizeof(TSnapEntry); }
  // Asks for the part of the table a look-up at (x, y) reads, ahead of the look-up.
  void Prefetch(double x, double y) const {
    if (table_.Places() > 0 && Covers(x, y)) __builtin_prefetch(table_.HomeOf(SquareHash(x, y)));
  }
  // Room for the entries of about `points` points without growing; only
  // while empty. `use` says whether so many points are sure to come (kWhole)
  // or only an upper bound (kScattered: pages are taken as first written).
  void Reserve(size_t points, TBlockUse use);
  // Calls visit(entry) for every point entered into the square of (x, y)
  // (a point may come more than once); (x, y) must be covered.
  template <typename Visit>
  void ForEachCandidate(double x, double y, Visit&& visit) const {
    table_.ForEach(SquareHash(x, y), visit);
  }

 private:
  int64_t Square(double v) const;
  static uint64_t Hash(int64_t sx, int64_t sy);
  uint64_t SquareHash(double x, double y) const { return Hash(Square(x), Square(y)); }

  bool enabled_ = false;
  double perSquare_ = 0;  // 1 / the side of a square
  platform::TFlatHashTable<TSnapEntry, TOwnedBlock<TSnapEntry>> table_;
};

}  // namespace polvex
