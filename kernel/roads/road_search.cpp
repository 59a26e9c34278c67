// The least-price search: points are taken in the order of their labels
// (Dijkstra's order; among equal labels, first in first out), and prices above
// the one already found for the target are cut. It works on the search's
// records of the points and their arcs (rebuilt before a search when roads
// were added); the labels stay there until the records are given back, when
// they go into the point records. Nothing is allocated while it runs.
#include "kernel/roads/road_graph.h"

#include <limits>

namespace polvex {

void TCommiVoyager::PrepareSearch() {
  if (!recordsStale_) return;
  records_.Build(pointCount_, roads_, roadCount_);
  heap_.Reserve(pointCount_);
  recordsStale_ = false;
}

size_t TCommiVoyager::WorkingMemoryBytes() const {
  return snap_.ByteSize() + records_.ByteSize() + heap_.ByteSize();
}

void TCommiVoyager::ReleaseWorkingMemory() {
  for (int32_t p = 0; p < records_.PointCount(); ++p) {
    points_[p].label = Label(p);
    points_[p].prevRoad = PrevRoad(p);
  }
  records_.Release();
  heap_.Release();
  recordsStale_ = true;
  snap_.Release();
  snapReleased_ = true;
}

// Points made after the records were built have never been labelled.
double TCommiVoyager::Label(int32_t point) const {
  if (point >= records_.PointCount()) return points_[point].label;
  const TCVSearchRecord* record = records_.Labelled(point);
  return record ? record->label : kGeoInfinity;
}

int32_t TCommiVoyager::PrevRoad(int32_t point) const {
  if (point >= records_.PointCount()) return points_[point].prevRoad;
  const TCVSearchRecord* record = records_.Labelled(point);
  return record ? record->prevRoad : -1;
}

// A new search starts with every point unlabelled.
void TCommiVoyager::StartSearch() {
  targetReached_ = false;
  targetLabel_ = kGeoInfinity;
  counts_ = TCVSearchCounts{};
  PrepareSearch();
  records_.NewSearch();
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
  TCVSearchRecords& records = records_;
  const int32_t target = targetPoint_ < 0 ? -1 : records.RecordOf(targetPoint_);
  const uint32_t stamp = records.Stamp();
  double cut = std::numeric_limits<double>::infinity();
  int64_t pops = 0, relaxations = 0;
  heap_.Lower(records, records.RecordOf(startPoint_), 0, -1);
  while (!heap_.Empty()) {
    const int32_t p = heap_.PopLowest(records);
    ++pops;
    if (p == target) break;
    const TCVSearchRecord& point = records.At(p);
    if (point.label > cut) continue;
    const double label = point.label;
    const int32_t prevRoad = point.prevRoad;
    const TCVSearchArc* arc = records.ArcsOf(p);
    const TCVSearchArc* const end = arc + point.arcCount;
    // The records the arcs reach are fetched together before the first is
    // needed, rather than one after the other behind each arc's test.
    for (const TCVSearchArc* ahead = arc; ahead != end; ++ahead) __builtin_prefetch(&records.At(ahead->to));
    for (; arc != end; ++arc) {
      if (arc->road == prevRoad) continue;
      ++relaxations;
      const double price = label + arc->price;
      if (price > cut) continue;
      const int32_t q = arc->to;
      const TCVSearchRecord& next = records.At(q);
      if (!(price < (next.stamp == stamp ? next.label : kGeoInfinity))) continue;
      if (q == target) cut = price;
      heap_.Lower(records, q, price, arc->road);
    }
  }
  heap_.Drain();
  targetReached_ = cut < std::numeric_limits<double>::infinity();
  targetLabel_ = targetReached_ ? cut : kGeoInfinity;
  counts_.pops = pops;
  counts_.relaxations = relaxations;
}

int TCommiVoyager::FindPath(double x1, double y1, double x2, double y2) {
  startX_ = x1;
  startY_ = y1;
  endX_ = x2;
  endY_ = y2;
  pathFound_ = false;
  StartSearch();
  startPoint_ = GetNearestPoint(x1, y1, startDist_);
  targetPoint_ = GetNearestPoint(x2, y2, endDist_);
  if (startPoint_ < 0 || targetPoint_ < 0) return 0;  // every point unlabelled
  RunSearch();
  pathFound_ = Label(targetPoint_) != kGeoInfinity;
  return pathFound_ ? 1 : 0;
}

int TCommiVoyager::EvalPricePoints(double x, double y) {
  startX_ = x;
  startY_ = y;
  endX_ = endY_ = endDist_ = kGeoInfinity;
  targetPoint_ = -1;
  pathFound_ = false;  // the labels no longer describe a path to a target
  StartSearch();
  startPoint_ = GetNearestPoint(x, y, startDist_);
  if (startPoint_ < 0) return 0;  // every point unlabelled
  RunSearch();
  return 1;
}

}  // namespace polvex
