// Exported functions: road graphs filled from a layer's lines, and a road
// layer's lines split where they meet.
#include "kernel/api/live_road_graphs.h"
#include "kernel/roads/road_normalization.h"
#include "kernel/roads/roads_from_layer.h"

using polvex::TCommiVoyager;
using polvex::TLayer;
using polvex::TMapView;

namespace {

// Resolves the layer first, then the graph, and runs fill on both; 1 means both were reached and
// fill ran, because fill itself returns nothing to check.
template <typename Fill>
pv_bool FillGraph(PvMapView* view, int32_t index, PvRoadGraph* handle, Fill&& fill) {
  return polvex::WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) -> pv_bool {
    return polvex::WithRoadGraph<pv_bool>(handle, 0, [&](TCommiVoyager& graph) -> pv_bool {
      fill(layer, graph);
      return 1;
    });
  });
}

}  // namespace

extern "C" {

pv_bool AddRoadsFromLay(PvMapView* view, int32_t index, PvRoadGraph* graph, const char* fieldF,
                        const char* fieldB, pv_bool asSpeed) noexcept {
  // fieldF and fieldB pass through unchanged, and any non-zero asSpeed counts as true.
  return FillGraph(view, index, graph, [&](TLayer& layer, TCommiVoyager& g) {
    polvex::AddRoadsFromLay(layer, g, fieldF, fieldB, asSpeed != 0);
  });
}

pv_bool AssignLayWithCommiVoyager(PvMapView* view, int32_t index, PvRoadGraph* graph) noexcept {
  return FillGraph(view, index, graph, [](TLayer& layer, TCommiVoyager& g) {
    polvex::AssignLayWithCommiVoyager(layer, g);
  });
}

int32_t RoadNormalization(PvMapView* view, int32_t index, int32_t options, double tolerance) noexcept {
  // RoadNormalization's count goes back as is; 0 is also the fallback when the layer is not
  // reached.
  return polvex::WithLayer<int32_t>(view, index, 0, [&](TMapView&, TLayer& layer) -> int32_t {
    return polvex::RoadNormalization(layer, options, tolerance);
  });
}

}  // extern "C"
