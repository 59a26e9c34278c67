// The least-price search: first-in first-out label correcting, cut by the
// price already found for the target. Nothing is allocated while it runs.
#include "kernel/roads/road_graph.h"

namespace polvex {

void TCommiVoyager::ResetLabels() {
  targetReached_ = false;
  targetLabel_ = kGeoInfinity;
  for (int32_t i = 0; i < pointCount_; ++i) {
    points_[i].label = kGeoInfinity;
    points_[i].prevRoad = -1;
    points_[i].queued = 0;
  }
}

void TCommiVoyager::RelaxPoint(int32_t q, int32_t road, double price) {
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
  if (!point.queued) {
    point.queued = 1;
    queue_.Push(q);
  }
}

void TCommiVoyager::RelaxRoads(int32_t p) {
  const TCVPoint& point = points_[p];
  int32_t list = point.adjacency;
  for (int32_t r = adjacency_.First(list); r != -1 && r < roadCount_; r = adjacency_.Next(list)) {
    if (r == point.prevRoad) continue;
    const TCVRoad& road = roads_[r];
    if (road.from == p) {
      if (road.priceF > 0) RelaxPoint(road.to, r, point.label + road.priceF);
    } else if (road.priceB > 0) {
      RelaxPoint(road.from, r, point.label + road.priceB);
    }
  }
}

void TCommiVoyager::RunSearch() {
  points_[startPoint_].label = 0;
  queue_.Clear();
  points_[startPoint_].queued = 1;
  queue_.Push(startPoint_);
  while (!queue_.IsEmpty()) {
    const int32_t p = queue_.Pop();
    points_[p].queued = 0;
    RelaxRoads(p);
  }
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
