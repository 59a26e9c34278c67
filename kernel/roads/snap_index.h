#pragma once
// TSnapIndex: finds the graph points that may lie within the snapping
// tolerance of a road end without walking the graph's grid cells, which hold
// hundreds of points each on a large graph. Squares of 16 tolerances are
// hashed into buckets; each point is entered into every square that its
// tolerance reaches into (one to four), so a look-up reads one bucket. The
// points found are candidates only: the caller measures them. Kept in
// process memory beside the graph's blocks; released while they are in the
// scratch file, and entered again from them when next needed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace polvex {

class TSnapIndex {
  struct Entry {
    uint64_t hash;
    int32_t point;
    int32_t next;
  };
  int64_t Square(double v) const;
  static uint64_t Hash(int64_t sx, int64_t sy);
  size_t Bucket(uint64_t hash) const { return static_cast<size_t>(hash) & (buckets_.size() - 1); }

 public:
  // cellWidth, cellHeight: the graph grid's cells. The index stays off (the
  // caller scans the grid) for a tolerance that is not a positive finite
  // size below a grid cell's, where the grid itself is as fine.
  TSnapIndex(double tolerance, double cellWidth, double cellHeight);

  // Whether a look-up at (x, y) finds every point within the tolerance.
  bool Covers(double x, double y) const;
  // Enters a point; points whose coordinates are too large for the squares
  // are left out (no position that Covers accepts lies within the tolerance of them).
  void Add(int32_t point, double x, double y);
  // Gives the memory back; the index is empty until points are added again.
  void Release();
  size_t ByteSize() const { return buckets_.capacity() * sizeof(int32_t) + entries_.capacity() * sizeof(Entry); }
  // Room for the entries of about `points` points, taken from the system
  // only as they come.
  void Reserve(size_t points);
  // Calls visit(point) for every point entered into the square of (x, y)
  // (a point may come more than once); (x, y) must be covered.
  template <typename Visit>
  void ForEachCandidate(double x, double y, Visit&& visit) const {
    if (buckets_.empty()) return;
    const uint64_t hash = Hash(Square(x), Square(y));
    for (int32_t e = buckets_[Bucket(hash)]; e >= 0; e = entries_[e].next)
      if (entries_[e].hash == hash) visit(entries_[e].point);
  }

 private:
  void Enter(uint64_t hash, int32_t point);
  void Rehash();

  bool enabled_ = false;
  double perSquare_ = 0;  // 1 / the side of a square
  std::vector<int32_t> buckets_;
  std::vector<Entry> entries_;
};

}  // namespace polvex
