#pragma once
// Filling a road graph from a layer's polylines and arcs.
#include <string_view>

namespace polvex {

class TLayer;
class TCommiVoyager;

// One road per polyline or arc, in list order: the ends of its first part,
// the object id as the road's callerId. Prices come from the two fields when
// both exist (null names: "RoadPriceF" and "RoadPriceB"), read with '.' as the
// decimal separator: as prices, or with asSpeed as speeds (length / speed,
// 1e308 for a speed of 0 or less). Without the fields both directions cost the
// first part's length. A value that is not a number closes its direction.
void AddRoadsFromLay(TLayer& layer, TCommiVoyager& graph, const char* fieldF, const char* fieldB,
                     bool asSpeed);
// The same with the fields "RoadPriceF" and "RoadPriceB" read as prices.
void AssignLayWithCommiVoyager(TLayer& layer, TCommiVoyager& graph);

}  // namespace polvex
