#pragma once
// The road graphs this library made and has not freed; other handles find none.
#include "kernel/include/polvex.h"
#include "kernel/api/export_guard.h"
#include "kernel/roads/road_graph.h"

#include <memory>

namespace polvex {

PvRoadGraph* AdoptRoadGraph(std::unique_ptr<TCommiVoyager> graph);
TCommiVoyager* LiveRoadGraph(PvRoadGraph* handle);
void FreeRoadGraph(PvRoadGraph* handle);

// Runs body(graph) on a live graph whose blocks can be reached (not in an
// unmapped scratch file); `failure` otherwise or when body throws.
template <typename Result, typename Body>
Result WithRoadGraph(PvRoadGraph* handle, Result failure, Body&& body) noexcept {
  return Guarded<Result>(failure, [&]() -> Result {
    TCommiVoyager* graph = LiveRoadGraph(handle);
    return graph && graph->Usable() ? body(*graph) : failure;
  });
}

}  // namespace polvex
