// Exported functions: road graphs, their least-price paths and scratch files.
#include "kernel/api/live_road_graphs.h"

using polvex::TCommiVoyager;
using polvex::TRectD;
using polvex::WithRoadGraph;

namespace {

// Writes through an out-pointer only when the caller passed one, so every output of the functions
// below is optional.
template <typename T>
void Put(T* out, T value) {
  if (out) *out = value;
}

// Creates the graph for the box and wraps it in a handle with AdoptRoadGraph; nullptr is the value
// Guarded is given to return in place of a handle.
PvRoadGraph* MakeGraph(int32_t roads, int32_t depth, const TRectD& box, double tolerance) {
  return polvex::Guarded<PvRoadGraph*>(nullptr, [&] {
    return polvex::AdoptRoadGraph(TCommiVoyager::Create(roads, depth, box, tolerance));
  });
}

}  // namespace

extern "C" {

PvRoadGraph* CreateCommiVoyager(int32_t roads, double xmin, double ymin, double xmax, double ymax,
                                double tolerance) noexcept {
  // The depth comes from the road count alone, through TCommiVoyager::DefaultDepth.
  return MakeGraph(roads, TCommiVoyager::DefaultDepth(roads), TRectD{xmin, ymin, xmax, ymax},
                   tolerance);
}

PvRoadGraph* CreateCommiVoyagerEx(int32_t roads, int32_t depthOffset, double xmin, double ymin,
                                  double xmax, double ymax, double tolerance) noexcept {
  // DepthWithOffset takes the road count and the caller's depthOffset, so the caller can move the
  // depth away from what the road count gives.
  return MakeGraph(roads, TCommiVoyager::DepthWithOffset(roads, depthOffset),
                   TRectD{xmin, ymin, xmax, ymax}, tolerance);
}

void DeleteCommiVoyager(PvRoadGraph* graph) noexcept {
  // Freeing is wrapped in Guarded like the other calls here, and the function returns nothing
  // either way.
  polvex::Guarded([&] { polvex::FreeRoadGraph(graph); });
}

void AddRoad(PvRoadGraph* graph, int32_t callerId, double x1, double y1, double x2, double y2,
             double priceF, double priceB) noexcept {
  // AddRoad's result is dropped because this export returns void; the int type only gives
  // WithRoadGraph its return type.
  WithRoadGraph<int>(graph, 0, [&](TCommiVoyager& g) {
    return g.AddRoad(callerId, x1, y1, x2, y2, priceF, priceB);
  });
}

pv_bool FindPath(PvRoadGraph* graph, double x1, double y1, double x2, double y2) noexcept {
  return WithRoadGraph<pv_bool>(graph, 0, [&](TCommiVoyager& g) { return g.FindPath(x1, y1, x2, y2); });
}

pv_bool EvalPricePoints(PvRoadGraph* graph, double x, double y) noexcept {
  return WithRoadGraph<pv_bool>(graph, 0, [&](TCommiVoyager& g) { return g.EvalPricePoints(x, y); });
}

pv_bool GetInfoPath(PvRoadGraph* graph, int32_t* roadCount, double* price, double* length,
                    double* startX, double* startY, double* endX, double* endY) noexcept {
  return WithRoadGraph<pv_bool>(graph, 0, [&](TCommiVoyager& g) -> pv_bool {
    polvex::TCVPathInfo info;
    // When GetInfoPath fails, no output is written and the caller's variables keep their old
    // values.
    if (!g.GetInfoPath(info)) return 0;
    // Each output is optional; a null pointer only skips that one value.
    Put(roadCount, info.roadCount);
    Put(price, info.price);
    Put(length, info.length);
    Put(startX, info.startX);
    Put(startY, info.startY);
    Put(endX, info.endX);
    Put(endY, info.endY);
    return 1;
  });
}

pv_bool Get_Path(PvRoadGraph* graph, int32_t* ids) noexcept {
  // GetPath writes into ids with no length known here, so the caller must size the buffer.
  return WithRoadGraph<pv_bool>(graph, 0, [&](TCommiVoyager& g) { return g.GetPath(ids); });
}

int32_t GetNextRoad(PvRoadGraph* graph, int32_t road) noexcept {
  // -1 is the fallback here, where the count functions below use 0.
  return WithRoadGraph<int32_t>(graph, -1, [&](TCommiVoyager& g) { return g.GetNextRoad(road); });
}

int32_t GetNearestPoint(PvRoadGraph* graph, double x, double y, double* distance) noexcept {
  return WithRoadGraph<int32_t>(graph, -1, [&](TCommiVoyager& g) {
    double d = 0;
    const int32_t point = g.GetNearestPoint(x, y, d);
    // The distance is written whenever the pointer is given, whatever point comes back; d starts
    // at 0 so it always holds a defined value.
    Put(distance, d);
    return point;
  });
}

int32_t GetCountPoints(PvRoadGraph* graph) noexcept {
  return WithRoadGraph<int32_t>(graph, 0, [](TCommiVoyager& g) { return g.GetCountPoints(); });
}

int32_t GetCountRoads(PvRoadGraph* graph) noexcept {
  return WithRoadGraph<int32_t>(graph, 0, [](TCommiVoyager& g) { return g.GetCountRoads(); });
}

pv_bool GetRoads(PvRoadGraph* graph, int32_t point, int32_t* ids) noexcept {
  return WithRoadGraph<pv_bool>(graph, 0, [&](TCommiVoyager& g) { return g.GetRoads(point, ids); });
}

pv_bool GetInfoPoint(PvRoadGraph* graph, int32_t point, double* x, double* y, double* label,
                     int32_t* prevCallerId, int32_t* roadCount) noexcept {
  return WithRoadGraph<pv_bool>(graph, 0, [&](TCommiVoyager& g) -> pv_bool {
    polvex::TCVPointInfo info;
    // A failed GetInfoPoint returns 0 before any output is touched.
    if (!g.GetInfoPoint(point, info)) return 0;
    Put(x, info.x);
    Put(y, info.y);
    Put(label, info.label);
    Put(prevCallerId, info.prevCallerId);
    Put(roadCount, info.roadCount);
    return 1;
  });
}

pv_bool GetInfoRoad(PvRoadGraph* graph, int32_t road, int32_t* callerId, int32_t* from, int32_t* to,
                    double* length, double* priceF, double* priceB) noexcept {
  return WithRoadGraph<pv_bool>(graph, 0, [&](TCommiVoyager& g) -> pv_bool {
    polvex::TCVRoad info;
    // As above, outputs are written only after GetInfoRoad succeeds.
    if (!g.GetInfoRoad(road, info)) return 0;
    Put(callerId, info.callerId);
    Put(from, info.from);
    Put(to, info.to);
    Put(length, info.length);
    Put(priceF, info.priceF);
    Put(priceB, info.priceB);
    return 1;
  });
}

// These two also run while the blocks are in an unmapped scratch file.
pv_bool CV_SetOwner(PvRoadGraph* graph, pv_bool inProcess) noexcept {
  // These look the graph up with LiveRoadGraph directly, not through WithRoadGraph; a handle it
  // does not resolve gives 0.
  return polvex::Guarded<pv_bool>(0, [&]() -> pv_bool {
    TCommiVoyager* g = polvex::LiveRoadGraph(graph);
    // Any non-zero inProcess counts as true.
    return g ? g->SetOwner(inProcess != 0) : 0;
  });
}

pv_bool CV_FileMapping(PvRoadGraph* graph, pv_bool map) noexcept {
  return polvex::Guarded<pv_bool>(0, [&]() -> pv_bool {
    TCommiVoyager* g = polvex::LiveRoadGraph(graph);
    // Any non-zero map counts as true.
    return g ? g->FileMapping(map != 0) : 0;
  });
}

}  // extern "C"
