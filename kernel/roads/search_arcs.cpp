#include "kernel/roads/search_arcs.h"

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/roads/int_pool.h"
#include "kernel/roads/road_graph.h"

namespace polvex {

namespace {

bool CanLowerALabel(double price) { return price > 0 && price < kGeoInfinity; }

}  // namespace

void TCVSearchArcs::Build(const TCVPoint* points, int32_t pointCount, TMemInt& adjacency,
                          const TCVRoad* roads, int32_t roadCount) {
  first_.assign(static_cast<size_t>(pointCount) + 1, 0);
  arcs_.clear();
  for (int32_t p = 0; p < pointCount; ++p) {
    first_[p] = static_cast<int32_t>(arcs_.size());
    int32_t list = points[p].adjacency;
    for (int32_t r = adjacency.First(list); r != -1 && r < roadCount; r = adjacency.Next(list)) {
      const TCVRoad& road = roads[r];
      // The same choice of direction as a walk of the list: a road whose two
      // ends are this point is taken forward for both of its entries.
      if (road.from == p) {
        if (CanLowerALabel(road.priceF)) arcs_.push_back(TCVArc{road.to, r, road.priceF});
      } else if (CanLowerALabel(road.priceB)) {
        arcs_.push_back(TCVArc{road.from, r, road.priceB});
      }
    }
  }
  first_[pointCount] = static_cast<int32_t>(arcs_.size());
}

}  // namespace polvex
