// The least-price search: points are taken in the order of their labels
// (Dijkstra's order; among equal labels, first in first out), and prices above
// the one already found for the target are cut. It walks the graph's arcs
// (rebuilt before a search when roads were added); nothing is allocated while
// it runs.
#include "kernel/roads/road_graph.h"

namespace polvex {

void TCommiVoyager::ResetLabels() {
  targetReached_ = false;
  targetLabel_ = kGeoInfinity;
  counts_ = TCVSearchCounts{};
  for (int32_t i = 0; i < pointCount_; ++i) {
    points_[i].label = kGeoInfinity;
    points_[i].prevRoad = -1;
    points_[i].queued = 0;
  }
  if (arcsStale_) {
    arcs_.Build(points_, pointCount_, adjacency_, roads_, roadCount_);
    heap_.Resize(pointCount_);
    arcsStale_ = false;
  }
}

void TCommiVoyager::RelaxPoint(int32_t q, int32_t road, double price) {
  ++counts_.relaxations;
  if (price < 0) return;
  if (targetReached_ && price > targetLabel_) return;
  TCVPoint& point = points_[q];
  if (!(price < point.label)) return;
  if (q == targetPoint_) {
    targetReached_ = true;
    targetLabel_ = price;
  }
  point.label = price;
  point.prevRoad = road;
  point.queued = 1;
  heap_.Offer(q, price);
}

void TCommiVoyager::RelaxRoads(int32_t p) {
  const TCVPoint& point = points_[p];
  // Above the target's label every arc's price is cut: nothing to walk.
  if (targetReached_ && point.label > targetLabel_) return;
  const double label = point.label;
  const int32_t prevRoad = point.prevRoad;
  for (const TCVArc* arc = arcs_.Begin(p); arc != arcs_.End(p); ++arc)
    if (arc->road != prevRoad) RelaxPoint(arc->to, arc->road, label + arc->price);
}

// A point leaves the heap with its least price: every later point costs at
// least as much, and prices are positive. Once the target has left, whatever
// is still waiting costs at least the target's price, so each of its arcs
// would be cut; the search ends there with the same labels.
void TCommiVoyager::RunSearch() {
  points_[startPoint_].label = 0;
  points_[startPoint_].queued = 1;
  heap_.Offer(startPoint_, 0);
  while (!heap_.Empty()) {
    const int32_t p = heap_.PopLowest();
    ++counts_.pops;
    points_[p].queued = 0;
    if (p == targetPoint_) break;
    RelaxRoads(p);
  }
  heap_.Clear([this](int32_t p) { points_[p].queued = 0; });
}

int TCommiVoyager::FindPath(double x1, double y1, double x2, double y2) {
  startX_ = x1;
  startY_ = y1;
  endX_ = x2;
  endY_ = y2;
  pathFound_ = false;
  ResetLabels();
  startPoint_ = GetNearestPoint(x1, y1, startDist_);
  targetPoint_ = GetNearestPoint(x2, y2, endDist_);
  if (startPoint_ < 0 || targetPoint_ < 0) return 0;
  RunSearch();
  pathFound_ = points_[targetPoint_].label != kGeoInfinity;
  return pathFound_ ? 1 : 0;
}

int TCommiVoyager::EvalPricePoints(double x, double y) {
  startX_ = x;
  startY_ = y;
  endX_ = endY_ = endDist_ = kGeoInfinity;
  targetPoint_ = -1;
  pathFound_ = false;  // the labels no longer describe a path to a target
  ResetLabels();
  startPoint_ = GetNearestPoint(x, y, startDist_);
  if (startPoint_ < 0) return 0;
  RunSearch();
  return 1;
}

}  // namespace polvex
