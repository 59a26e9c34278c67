/*
 * Keeps each adopted road graph alive in a map keyed by the graph's own address, which serves as
 * the host's handle. LiveRoadGraph finds only adopted graphs, and the erase in FreeRoadGraph
 * destroys the graph.
 */
#include "kernel/api/live_road_graphs.h"

#include <map>

namespace polvex {

namespace {

std::map<PvRoadGraph*, std::unique_ptr<TCommiVoyager>>& Graphs() {
  static std::map<PvRoadGraph*, std::unique_ptr<TCommiVoyager>> graphs;
  return graphs;
}

}  // namespace

PvRoadGraph* AdoptRoadGraph(std::unique_ptr<TCommiVoyager> graph) {
  if (!graph) return nullptr;
  auto* handle = reinterpret_cast<PvRoadGraph*>(graph.get());
  Graphs()[handle] = std::move(graph);
  return handle;
}

TCommiVoyager* LiveRoadGraph(PvRoadGraph* handle) {
  const auto found = Graphs().find(handle);
  return found == Graphs().end() ? nullptr : found->second.get();
}

void FreeRoadGraph(PvRoadGraph* handle) { Graphs().erase(handle); }

}  // namespace polvex
