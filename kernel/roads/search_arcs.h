#pragma once
// The graph's roads as the search walks them: for every point, the arcs that
// leave it, in the order of the point's road list, each with the point it
// reaches, its road and its price in that direction. Arcs that can never
// lower a label (price 0 or less, NaN, or kGeoInfinity and above) are left
// out. Built from the graph's blocks after roads were added and kept in
// process memory, so the search reads one contiguous run per point instead
// of following chained blocks and road records.
#include <cstdint>
#include <vector>

namespace polvex {

struct TCVRoad;
struct TCVPoint;
class TMemInt;

struct TCVArc {
  int32_t to;
  int32_t road;
  double price;
};

class TCVSearchArcs {
 public:
  // Rebuilt from the points' road lists; an entry not below roadCount ends a
  // list, as it ends the walk of the search.
  void Build(const TCVPoint* points, int32_t pointCount, TMemInt& adjacency, const TCVRoad* roads,
             int32_t roadCount);
  const TCVArc* Begin(int32_t point) const { return arcs_.data() + first_[point]; }
  const TCVArc* End(int32_t point) const { return arcs_.data() + first_[point + 1]; }

 private:
  std::vector<int32_t> first_;
  std::vector<TCVArc> arcs_;
};

}  // namespace polvex
