// Building the road graph and reading it back.
#include "kernel/roads/road_graph.h"

#include "kernel/model/geometry/geometry.h"
#include "kernel/roads/road_scratch_file.h"
#include "platform/message_box.h"

#include <cmath>
#include <limits>

namespace polvex {

namespace {

constexpr int32_t kPoolSlotsPerRoad = 14;
constexpr int32_t kPointListSlots = 4;

void ShowError(const char* text) {
  platform::ShowMessageBox(QStringLiteral("Error"), QString::fromLatin1(text));
}

int32_t DepthOrNone(double depth) {
  if (depth > TQuadTree::kMaxDepth) return -1;
  return depth > 0 ? static_cast<int32_t>(depth) : 0;
}

}  // namespace

int32_t TCommiVoyager::DefaultDepth(int32_t roadCapacity) {
  return DepthOrNone(std::trunc(std::log(2.0 * roadCapacity) / std::log(10.0)));
}

int32_t TCommiVoyager::DepthWithOffset(int32_t roadCapacity, int32_t depthOffset) {
  return DepthOrNone(
      std::trunc((std::log(2.0 * roadCapacity) / std::log(2.0) - depthOffset - 1) * 0.5));
}

std::unique_ptr<TCommiVoyager> TCommiVoyager::Create(int32_t roadCapacity, int32_t depth,
                                                     const TRectD& box, double tolerance) {
  if (roadCapacity < 0 || depth < 0 ||
      roadCapacity > std::numeric_limits<int32_t>::max() / kPoolSlotsPerRoad)
    return nullptr;
  return std::unique_ptr<TCommiVoyager>(new TCommiVoyager(roadCapacity, depth, box, tolerance));
}

TCommiVoyager::TCommiVoyager(int32_t roadCapacity, int32_t depth, const TRectD& box, double tolerance)
    : tolerance_(tolerance),
      roadCapacity_(roadCapacity),
      ownedRoads_(NewZeroedBlock<TCVRoad>(static_cast<size_t>(roadCapacity))),
      roads_(ownedRoads_.get()),
      pointCapacity_(2 * roadCapacity),
      ownedPoints_(NewZeroedBlock<TCVPoint>(static_cast<size_t>(pointCapacity_))),
      points_(ownedPoints_.get()),
      adjacency_(kPoolSlotsPerRoad * roadCapacity, 1000),
      grid_(depth, box, roadCapacity),
      queue_(2 * roadCapacity + 1),
      snap_(tolerance, grid_.CellWidth(), grid_.CellHeight()) {
  // As many points as a road map of this many roads; the host's count is an
  // upper bound, so only the pages written are taken.
  snap_.Reserve(static_cast<size_t>(roadCapacity) / 2, TBlockUse::kScattered);
}

TCommiVoyager::~TCommiVoyager() = default;

namespace {

// The cells a road end's snap looks at, in order: its own, then the eight
// around it row by row (an edge cell may come twice).
constexpr int32_t kSnapCells = 9;
constexpr int32_t kSnapSteps[kSnapCells][2] = {{0, 0},  {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                               {1, 0},  {-1, 1},  {0, 1},  {1, 1}};

}  // namespace

// The first point within the tolerance met in the cells' order and, within a
// cell, in its list, that is in the order the points were made.
int32_t TCommiVoyager::ScanSnapPoint(double x, double y) {
  const double limit = tolerance_ * tolerance_;
  for (const auto& step : kSnapSteps) {
    int32_t cell = grid_.NeighbourCell(step[0], step[1], x, y);
    for (int32_t p = grid_.First(cell); p != -1; p = grid_.Next(cell))
      if (SqDistanceXY(points_[p].x, points_[p].y, x, y) < limit) return p;
  }
  return -1;
}

void TCommiVoyager::EnterPointsIntoSnapIndex() {
  snap_.Reserve(static_cast<size_t>(pointCount_), TBlockUse::kWhole);
  for (int32_t p = 0; p < pointCount_; ++p) snap_.Add(p, points_[p].x, points_[p].y, points_[p].adjacency);
  snapReleased_ = false;
}

// The same point as the scan, found among the snap index's candidates: the
// one whose cell comes first in the scan's order, and the oldest in its cell.
// Cells are ranked only when two candidates lie within the tolerance.
int32_t TCommiVoyager::FindSnapPoint(double x, double y, int32_t& list) {
  if (snapReleased_) EnterPointsIntoSnapIndex();
  if (!snap_.Covers(x, y)) {
    const int32_t p = ScanSnapPoint(x, y);
    if (p >= 0) list = points_[p].adjacency;
    return p;
  }
  const double limit = tolerance_ * tolerance_;
  int32_t cells[kSnapCells];
  bool cellsKnown = false;
  auto rankOf = [&](const TSnapEntry& e) {
    if (!cellsKnown) {
      for (int32_t i = 0; i < kSnapCells; ++i) cells[i] = grid_.CellNumber(kSnapSteps[i][0], kSnapSteps[i][1], x, y);
      cellsKnown = true;
    }
    const int32_t cell = grid_.CellNumber(0, 0, e.x, e.y);
    int32_t rank = 0;
    while (rank < kSnapCells && cells[rank] != cell) ++rank;
    return rank;
  };
  const TSnapEntry* best = nullptr;
  int32_t bestRank = -1;  // -1: not ranked yet
  snap_.ForEachCandidate(x, y, [&](const TSnapEntry& e) {
    if ((best && e.point == best->point) || !(SqDistanceXY(e.x, e.y, x, y) < limit)) return;
    if (!best) {
      best = &e;
      return;
    }
    if (bestRank < 0) bestRank = rankOf(*best);
    const int32_t rank = rankOf(e);
    if (rank < bestRank || (rank == bestRank && e.point < best->point)) {
      best = &e;
      bestRank = rank;
    }
  });
  if (!best) return -1;
  list = best->value;
  return best->point;
}

int32_t TCommiVoyager::MakePoint(int32_t road, double x, double y) {
  if (pointCount_ >= pointCapacity_) {
    ShowError("Memory of Points is exhausted!");
    return -1;
  }
  const int32_t list = adjacency_.NewList(kPointListSlots);
  if (list < 0 || !adjacency_.Add(list, road)) {
    ShowError("Error in adding road in GetPoint");
    return -1;
  }
  const int32_t p = pointCount_;
  if (!grid_.AddPoint(x, y, p)) return -1;
  snap_.Add(p, x, y, list);
  points_[p] = TCVPoint{x, y, kGeoInfinity, list, -1, 0, 0};
  ++pointCount_;
  return p;
}

bool TCommiVoyager::JoinPoint(int32_t list, int32_t road) {
  if (adjacency_.Add(list, road)) return true;
  ShowError("Error in adding road in GetPoint");
  return false;
}

// Each end joins the point it snaps to, or makes one, the first end before
// the second. The two look-ups are asked for together, and the second is
// made before the first end's road list is written (it reads only the snap
// index, which that does not change), so that their reads overlap.
int TCommiVoyager::AddRoad(int32_t callerId, double x1, double y1, double x2, double y2,
                           double priceF, double priceB) {
  if (roadCount_ >= roadCapacity_) {
    if (!roadsFullWarned_) ShowError("Memory of Roads is exhausted");
    roadsFullWarned_ = 1;
    return 0;
  }
  const int32_t r = roadCount_;
  recordsStale_ = true;  // points or road lists change
  if (!snapReleased_) {
    snap_.Prefetch(x1, y1);
    snap_.Prefetch(x2, y2);
  }
  int32_t listA = -1, listB = -1;
  int32_t a = FindSnapPoint(x1, y1, listA);
  const bool joinA = a >= 0;
  if (joinA)
    adjacency_.Prefetch(listA);
  else if ((a = MakePoint(r, x1, y1)) < 0)
    return 0;
  int32_t b = FindSnapPoint(x2, y2, listB);
  if (joinA && !JoinPoint(listA, r)) return 0;
  const bool joinedB = b >= 0 ? JoinPoint(listB, r) : (b = MakePoint(r, x2, y2)) >= 0;
  if (!joinedB) {
    adjacency_.DropLast(points_[a].adjacency);
    return 0;
  }
  roads_[r] = TCVRoad{DistanceXY(x1, y1, x2, y2), priceF < 0 ? kGeoInfinity : priceF,
                      priceB < 0 ? kGeoInfinity : priceB, a, b, callerId, 0};
  ++roadCount_;
  pathFound_ = false;
  return 1;
}

int32_t TCommiVoyager::GetNearestPoint(double x, double y, double& distance) {
  double best = kGeoInfinity;
  int32_t nearest = -1;
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      int32_t cell = grid_.NeighbourCell(dx, dy, x, y);
      for (int32_t p = grid_.First(cell); p != -1; p = grid_.Next(cell)) {
        const double d = SqDistanceXY(points_[p].x, points_[p].y, x, y);
        if (d < best) {
          best = d;
          nearest = p;
        }
      }
    }
  distance = std::sqrt(best);
  return nearest;
}

// Follows prevRoad from the target back to the start, calling step(road) for
// each road; false when a label does not fall along the way.
template <typename Step>
bool TCommiVoyager::WalkPath(Step&& step) const {
  int32_t current = targetPoint_;
  for (int32_t steps = 0; Label(current) != 0; ++steps) {
    const int32_t r = PrevRoad(current);
    if (r < 0 || r >= roadCount_ || steps >= roadCount_) return false;
    const int32_t next = roads_[r].from != current ? roads_[r].from : roads_[r].to;
    if (Label(current) < Label(next)) return false;
    step(roads_[r]);
    current = next;
  }
  return true;
}

int TCommiVoyager::GetInfoPath(TCVPathInfo& info) {
  if (!pathFound_) return 0;
  info = TCVPathInfo{};
  info.price = Label(targetPoint_);
  info.startX = points_[startPoint_].x;
  info.startY = points_[startPoint_].y;
  info.endX = points_[targetPoint_].x;
  info.endY = points_[targetPoint_].y;
  info.length = startDist_ + endDist_;
  const bool consistent = WalkPath([&](const TCVRoad& road) {
    info.length += road.length;
    ++info.roadCount;
  });
  if (!consistent) {
    ShowError("Error in GetInfoPath");
    return 0;
  }
  return 1;
}

int TCommiVoyager::GetPath(int32_t* ids) {
  if (!pathFound_ || !ids) return 0;
  int32_t n = 0;
  return WalkPath([&](const TCVRoad& road) { ids[n++] = road.callerId; }) ? 1 : 0;
}

int32_t TCommiVoyager::GetNextRoad(int32_t road) const {
  if (road < 0 || road >= roadCount_) return -1;
  const int32_t a = roads_[road].from, b = roads_[road].to;
  const double aLabel = Label(a), bLabel = Label(b);
  if (aLabel == kGeoInfinity) return -2;
  if (aLabel == 0 || bLabel == 0) return -1;
  return aLabel >= bLabel ? PrevRoad(b) : PrevRoad(a);
}

int TCommiVoyager::GetRoads(int32_t point, int32_t* ids) {
  if (point < 0 || point >= pointCount_ || !ids) return 0;
  int32_t list = points_[point].adjacency;
  int32_t n = 0;
  for (int32_t r = adjacency_.First(list); r != -1; r = adjacency_.Next(list))
    if (r < roadCount_) ids[n++] = roads_[r].callerId;
  return 1;
}

int TCommiVoyager::GetInfoPoint(int32_t point, TCVPointInfo& info) {
  if (point < 0 || point >= pointCount_) return 0;
  const TCVPoint& p = points_[point];
  const int32_t prevRoad = PrevRoad(point);
  info = TCVPointInfo{p.x, p.y, Label(point), -1, 0};
  if (prevRoad >= 0 && prevRoad < roadCount_) info.prevCallerId = roads_[prevRoad].callerId;
  int32_t list = p.adjacency;
  for (int32_t r = adjacency_.First(list); r != -1; r = adjacency_.Next(list))
    if (r < roadCount_) ++info.roadCount;
  return 1;
}

int TCommiVoyager::GetInfoRoad(int32_t road, TCVRoad& info) const {
  if (road < 0 || road >= roadCount_) return 0;
  info = roads_[road];
  return 1;
}

}  // namespace polvex
