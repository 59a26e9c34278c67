// The least-price search: points are taken in the order of their labels
// (Dijkstra's order; among equal labels, first in first out), and prices above
// the one already found for the target are cut. It works on labels of its own
// beside the heap and walks the graph's arcs (both rebuilt before a search
// when roads were added); its labels are written into the points when it
// ends. Nothing is allocated while it runs.
#include "kernel/roads/road_graph.h"

#include <limits>

namespace polvex {

namespace {

// Beyond this share of the points, their records are walked in order rather
// than by the list of those the search labelled.
bool ManyOf(size_t touched, int32_t pointCount) { return touched > static_cast<size_t>(pointCount) / 4; }

}  // namespace

// A new search starts with every point unlabelled. Only the points the last
// search labelled carry a label in their records; they are kept in a list and
// cleared when this search writes its own labels, so that a point labelled by
// both is written once.
void TCommiVoyager::ResetLabels() {
  targetReached_ = false;
  targetLabel_ = kGeoInfinity;
  counts_ = TCVSearchCounts{};
  if (!staleLabels_.empty()) WriteLabels();  // a search that never wrote its labels
  heap_.Forget(staleLabels_);
  if (arcsStale_) {
    WriteLabels();  // the heap is remade: clear the records now
    arcs_.Build(points_, pointCount_, adjacency_, roads_, roadCount_);
    heap_.Resize(pointCount_);
    staleLabels_.reserve(static_cast<size_t>(pointCount_));
    arcsStale_ = false;
  }
}

// Writes the search's labels into the points and clears those left from the
// last one.
void TCommiVoyager::WriteLabels() {
  const std::vector<int32_t>& touched = heap_.Touched();
  auto write = [this](int32_t p) {
    const bool labelled = p < heap_.Size();
    points_[p].label = labelled ? heap_.At(p).label : kGeoInfinity;
    points_[p].prevRoad = labelled ? heap_.At(p).prevRoad : -1;
  };
  if (ManyOf(touched.size() + staleLabels_.size(), pointCount_)) {
    for (int32_t p = 0; p < pointCount_; ++p) write(p);
  } else {
    for (const int32_t p : staleLabels_) write(p);
    for (const int32_t p : touched) write(p);
  }
  staleLabels_.clear();
}

// A point leaves the heap with its least price: every later point costs at
// least as much, and prices are positive. For each point taken, every arc
// leaving it but the road it was reached by offers its price to the point it
// reaches (arc prices are positive and labels never negative, so no price
// offered is below 0): nothing above the price found for the target (the cut,
// an infinity until the target is labelled; equal prices still pass), nothing
// unless below the label there. A point above the cut offers nothing. Once the
// target has left, whatever is still waiting costs at least the target's
// price, so each of its arcs would be cut; the search ends there with the
// same labels. Kept in locals while it runs.
void TCommiVoyager::RunSearch() {
  const int32_t target = targetPoint_;
  double cut = std::numeric_limits<double>::infinity();
  int64_t pops = 0, relaxations = 0;
  heap_.Lower(startPoint_, 0, -1);
  while (!heap_.Empty()) {
    const int32_t p = heap_.PopLowest();
    ++pops;
    if (p == target) break;
    const TPriceHeap::Node& point = heap_.At(p);
    if (point.label > cut) continue;
    const double label = point.label;
    const int32_t prevRoad = point.prevRoad;
    const TCVArc* const end = arcs_.End(p);
    for (const TCVArc* arc = arcs_.Begin(p); arc != end; ++arc) {
      if (arc->road == prevRoad) continue;
      ++relaxations;
      const double price = label + arc->price;
      const int32_t q = arc->to;
      if (price > cut || !(price < heap_.At(q).label)) continue;
      if (q == target) cut = price;
      heap_.Lower(q, price, arc->road);
    }
  }
  heap_.Drain();
  targetReached_ = cut < std::numeric_limits<double>::infinity();
  targetLabel_ = targetReached_ ? cut : kGeoInfinity;
  counts_.pops = pops;
  counts_.relaxations = relaxations;
  WriteLabels();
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
  if (startPoint_ < 0 || targetPoint_ < 0) {
    WriteLabels();  // every point unlabelled
    return 0;
  }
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
  if (startPoint_ < 0) {
    WriteLabels();  // every point unlabelled
    return 0;
  }
  RunSearch();
  return 1;
}

}  // namespace polvex
