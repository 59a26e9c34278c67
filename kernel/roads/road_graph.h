#pragma once
// TCommiVoyager: the road graph. Roads are segments between two map points
// with a price for each direction; road ends closer than the snapping
// tolerance share one graph point. The graph answers least-price paths
// between two positions (each snapped to the nearest point) with a search in
// the order of prices cut by the target's label, and labels every point with
// its least price from a start. Its five blocks (roads, points, adjacency
// pool, grid, queue) can live in a scratch file. Beside them, in process
// memory, it keeps what makes adding roads and searching fast: the snap index
// of the points, and the search's records of the points with their arcs and
// its heap. These are made when first needed and given back when the blocks
// go into the scratch file (or its view is unmapped); the labels of the last
// search then go into the point records.
#include "kernel/model/geometry/geometry_types.h"
#include "kernel/roads/grid_index.h"
#include "kernel/roads/int_pool.h"
#include "kernel/roads/owned_block.h"
#include "kernel/roads/price_heap.h"
#include "kernel/roads/ring_queue.h"
#include "kernel/roads/search_records.h"
#include "kernel/roads/snap_index.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace polvex {

class TRoadScratchFile;

// Stored as they are in the scratch file.
struct TCVRoad {
  double length;  // between the two given end positions
  double priceF;  // from `from` to `to`
  double priceB;  // against it
  int32_t from, to;
  int32_t callerId;
  int32_t reserved;
};
static_assert(sizeof(TCVRoad) == 40);
static_assert(offsetof(TCVRoad, priceF) == 8 && offsetof(TCVRoad, priceB) == 16);
static_assert(offsetof(TCVRoad, from) == 24 && offsetof(TCVRoad, to) == 28);
static_assert(offsetof(TCVRoad, callerId) == 32);

// label and prevRoad hold the last search's result once the search's records
// were given back (Label and PrevRoad give it at any time).
struct TCVPoint {
  double x, y;
  double label;       // least price from the start, kGeoInfinity while unreached
  int32_t adjacency;  // the point's road list in the adjacency pool
  int32_t prevRoad;   // the road that set the label, -1
  int32_t queued;
  int32_t reserved;
};
static_assert(sizeof(TCVPoint) == 40);
static_assert(offsetof(TCVPoint, label) == 16 && offsetof(TCVPoint, adjacency) == 24);
static_assert(offsetof(TCVPoint, prevRoad) == 28 && offsetof(TCVPoint, queued) == 32);

struct TCVPathInfo {
  int32_t roadCount = 0;
  double price = 0, length = 0;
  double startX = 0, startY = 0, endX = 0, endY = 0;
};

// The work of the last search: points taken from the queue, and prices
// offered to a point along an arc.
struct TCVSearchCounts {
  int64_t pops = 0;
  int64_t relaxations = 0;
};

struct TCVPointInfo {
  double x = 0, y = 0, label = 0;
  int32_t prevCallerId = -1;
  int32_t roadCount = 0;
};

class TCommiVoyager {
 public:
  // Grid depths of the two create calls; -1 when the depth would exceed the grid's limit.
  static int32_t DefaultDepth(int32_t roadCapacity);
  static int32_t DepthWithOffset(int32_t roadCapacity, int32_t depthOffset);
  // Null for a negative capacity, counts that overflow 32 bits or a depth of -1.
  static std::unique_ptr<TCommiVoyager> Create(int32_t roadCapacity, int32_t depth, const TRectD& box,
                                               double tolerance);
  ~TCommiVoyager();
  TCommiVoyager(const TCommiVoyager&) = delete;
  TCommiVoyager& operator=(const TCommiVoyager&) = delete;

  // 1 when added; 0 when the roads are exhausted or an end could not be made.
  int AddRoad(int32_t callerId, double x1, double y1, double x2, double y2, double priceF, double priceB);
  int FindPath(double x1, double y1, double x2, double y2);
  int EvalPricePoints(double x, double y);
  int GetInfoPath(TCVPathInfo& info);
  // The callerIds of the path's roads from the target back to the start.
  int GetPath(int32_t* ids);
  int32_t GetNextRoad(int32_t road) const;
  int32_t GetNearestPoint(double x, double y, double& distance);
  int32_t GetCountPoints() const { return pointCount_; }
  int32_t GetCountRoads() const { return roadCount_; }
  int GetRoads(int32_t point, int32_t* ids);
  int GetInfoPoint(int32_t point, TCVPointInfo& info);
  int GetInfoRoad(int32_t road, TCVRoad& info) const;
  // The last search's label of a point (kGeoInfinity when it did not reach
  // it) and the road that set it (-1); the point must exist.
  double Label(int32_t point) const;
  int32_t PrevRoad(int32_t point) const;

  // Scratch file control: 1 when moved or (un)mapped, 0 when already so or on failure.
  int SetOwner(int inProcess);
  int FileMapping(int map);
  // False while the blocks are in the scratch file and it is not mapped.
  bool Usable() const { return inProcess_ || mapped_; }

  const TCVSearchCounts& LastSearchCounts() const { return counts_; }
  // Makes what the next search needs beside the blocks, as the search itself
  // would when it starts.
  void PrepareSearch();
  // The bytes of process memory the snap index and the search's records and
  // heap take beside the blocks.
  size_t WorkingMemoryBytes() const;

  // For tests and the scratch file: the blocks as they are.
  const TCVRoad* Roads() const { return roads_; }
  const TCVPoint* Points() const { return points_; }
  const TMemInt& Adjacency() const { return adjacency_; }
  const TQuadTree& Grid() const { return grid_; }
  const TQueueMy& Queue() const { return queue_; }
  int32_t RoadCapacity() const { return roadCapacity_; }
  // The byte size of the five blocks together, as the scratch file holds them.
  size_t BlocksSize() const;

 private:
  TCommiVoyager(int32_t roadCapacity, int32_t depth, const TRectD& box, double tolerance);

  // Appends a road to a point's list; false (after the message) when the pool refused.
  bool JoinPoint(int32_t list, int32_t road);
  // The point a road end at (x, y) joins, -1 for none; list: its road list.
  int32_t FindSnapPoint(double x, double y, int32_t& list);
  int32_t ScanSnapPoint(double x, double y);
  void EnterPointsIntoSnapIndex();
  int32_t MakePoint(int32_t road, double x, double y);
  void StartSearch();
  void RunSearch();
  // Writes the last search's labels into the point records and gives the
  // working memory back.
  void ReleaseWorkingMemory();
  template <typename Step>
  bool WalkPath(Step&& step) const;

  // Points the blocks into memory at base in the file's order, or with null
  // brings them back into memory of their own. The blocks' byte size.
  size_t AttachArrays(unsigned char* base);
  size_t MoveArraysToFile(unsigned char* base);
  friend class TRoadScratchFile;

  int roadsFullWarned_ = 0;
  bool inProcess_ = true;
  bool mapped_ = false;
  std::unique_ptr<TRoadScratchFile> file_;

  double tolerance_;
  int32_t roadCount_ = 0, roadCapacity_;
  TOwnedBlock<TCVRoad> ownedRoads_;
  TCVRoad* roads_;
  int32_t pointCount_ = 0, pointCapacity_;
  TOwnedBlock<TCVPoint> ownedPoints_;
  TCVPoint* points_;

  bool pathFound_ = false;
  double startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
  double startDist_ = 0, endDist_ = 0;
  int32_t startPoint_ = -1, targetPoint_ = -1;
  bool targetReached_ = false;
  double targetLabel_ = kGeoInfinity;

  TMemInt adjacency_;
  TQuadTree grid_;
  TQueueMy queue_;
  TSnapIndex snap_;
  bool snapReleased_ = false;  // the points are entered again before the next snap

  // The graph as the search walks it; rebuilt before the next search once
  // points or road lists changed.
  TCVSearchRecords records_;
  TPriceHeap heap_;
  bool recordsStale_ = true;
  TCVSearchCounts counts_;
};

}  // namespace polvex
