#pragma once
// TRoadNormalization: splits a road layer's lines where they meet, so that a
// road graph built from the layer joins them. Wherever the first part of one
// polyline or arc crosses or touches (SegCrossTol with the tolerance) the
// first part of another, both are split there: the head stays in the object,
// the tail becomes a new object with the same attributes, the layer's next id
// and no user id. In select mode the objects that would be split are selected
// instead and nothing changes. Objects are addressed by their index in the
// layer's list, which only grows while the normalisation runs. Splits send no
// events.
#include "kernel/model/geometry/geometry_types.h"
#include "kernel/roads/grid_index.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace polvex {

class TLayer;
struct TFeatureM;

class TRoadNormalization {
 public:
  // Option bits; the others are ignored.
  static constexpr int32_t kUseGrid = 1;
  static constexpr int32_t kSelectOnly = 2;
  static constexpr int32_t kRepeatPair = 16;

  TRoadNormalization(TLayer& layer, int32_t options, double tolerance);
  TRoadNormalization(const TRoadNormalization&) = delete;
  TRoadNormalization& operator=(const TRoadNormalization&) = delete;
  ~TRoadNormalization();

  // The number of splits made; 0 without a change when a road's first part
  // has a coordinate that is not finite or beyond 1e150 in size.
  int32_t Normalize();
  // Every pair of roads whose boxes meet.
  int32_t NormalizeAllPairs();
  // Roads that lie in one grid cell meet only the roads of their cell and
  // those whose boxes span cells; the latter meet every later road.
  int32_t NormalizeByGrid();
  // Splits objects a and b (list indexes) where their first parts touch.
  int32_t ProcessPair(int32_t a, int32_t b);
  // Splits object `index` at p on segment k (s0-s1) of its first part of n
  // vertices, or selects it; 1 when it was split.
  int SplitRoad(int32_t index, int32_t k, int32_t n, TPointD p, TPointD s0, TPointD s1);

 private:
  TFeatureM& Object(int32_t index) const;
  int32_t ObjectCount() const;
  bool IsRoad(int32_t index) const;
  bool RoadsUsable() const;
  // Segment pairs of the two first parts that touch.
  int32_t CountTouches(int32_t a, int32_t b) const;
  bool BoxesMeet(int32_t a, int32_t b) const;
  // Within the tolerance of the vertex, or on it up to the rounding of
  // coordinates of the size `scale`.
  bool NearVertex(TPointD p, TPointD vertex, double scale) const;
  // A new object's grid cell, or the side list when its box spans cells.
  void EnterIntoGrid(int32_t index);
  int32_t PairsInCell(int32_t index, int32_t cell);
  int32_t PairsWithLaterRoads(int32_t index);

  TLayer& layer_;
  double tolerance_;
  bool useGrid_;
  bool selectOnly_;
  bool repeatPair_;
  // Lines of V vertices in all have V * V segment pairs, each meeting at most
  // once, and V vertices: no exact normalisation splits more often. Splits past
  // that are rounding feeding on itself and are not made.
  int64_t splitBudget_ = 0;
  int64_t splitsMade_ = 0;
  std::vector<int32_t> sideList_;
  std::unique_ptr<TQuadTree> grid_;
};

// Runs a normalisation over the layer; the number of splits.
int32_t RoadNormalization(TLayer& layer, int32_t options, double tolerance);

}  // namespace polvex
