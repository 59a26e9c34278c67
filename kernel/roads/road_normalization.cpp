#include "kernel/roads/road_normalization.h"

#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_copy.h"
#include "kernel/model/objects/part_boxes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace polvex {

namespace {

// A touch point this close to a vertex, relative to the coordinates, is that
// vertex: a split there would leave a piece of no length, and with a small
// tolerance the same touch would be split again and again.
constexpr double kRoundingShare = 1e-9;

// Coordinates of road vertices must stay within this size: then differences,
// their products and squared distances (up to about 1e301) stay finite, and
// a touch point can be measured against the vertices around it.
constexpr double kCoordinateLimit = 1e150;

bool UsableCoordinate(double v) { return std::isfinite(v) && std::fabs(v) <= kCoordinateLimit; }

bool UsablePoint(TPointD p) { return UsableCoordinate(p.x) && UsableCoordinate(p.y); }

bool SamePoint(TPointD a, TPointD b) { return a.x == b.x && a.y == b.y; }

// The touch point of two segments. Where they share an end, a computed point
// other than one of their ends can only be that end blurred by rounding: the
// shared end is taken instead, so that pieces cut at one point are never cut
// again a rounding error away from it.
bool TouchPoint(TPointD& p, TPointD a0, TPointD a1, TPointD b0, TPointD b1, double tolerance) {
  if (!SegCrossTol(p, a0, a1, b0, b1, tolerance)) return false;
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const TPointD ends[] = {a0, a1, b0, b1};
  for (const TPointD& end : ends)
    if (SamePoint(p, end)) return true;
  for (const TPointD& a : {a0, a1})
    for (const TPointD& b : {b0, b1})
      if (SamePoint(a, b)) p = a;
  return true;
}

// The head's 3-D vertices: those of vertices 0 .. last and, with a new end
// point between `last` and `last` + 1, its height taken along that segment.
std::vector<double> HeadVertices3D(const TPartM& part, int32_t last, const TPointD* newEnd) {
  const size_t kept = 3 * (static_cast<size_t>(last) + 1);
  if (part.vertices3D.size() < kept + (newEnd ? 3 : 0)) return {};
  std::vector<double> head(part.vertices3D.begin(), part.vertices3D.begin() + static_cast<ptrdiff_t>(kept));
  if (newEnd) {
    const TPointD a = part.points[last], b = part.points[last + 1];
    const double length = Distance(a, b);
    const double share = length > 0 ? Distance(a, *newEnd) / length : 0;
    const double za = part.vertices3D[kept - 1], zb = part.vertices3D[kept + 2];
    head.insert(head.end(), {newEnd->x, newEnd->y, za + (zb - za) * share});
  }
  return head;
}

}  // namespace

TRoadNormalization::TRoadNormalization(TLayer& layer, int32_t options, double tolerance)
    : layer_(layer),
      tolerance_(tolerance),
      useGrid_((options & kUseGrid) != 0),
      selectOnly_((options & kSelectOnly) != 0),
      repeatPair_((options & kRepeatPair) != 0) {}

TRoadNormalization::~TRoadNormalization() = default;

TFeatureM& TRoadNormalization::Object(int32_t index) const { return *layer_.GetObjList()[index]; }

int32_t TRoadNormalization::ObjectCount() const { return static_cast<int32_t>(layer_.GetObjList().size()); }

bool TRoadNormalization::IsRoad(int32_t index) const {
  const TFeatureM& object = Object(index);
  return (object.type == FT_POLYLINE || object.type == FT_ARC) && !object.parts.empty() &&
         object.parts[0].count() >= 2;
}

// Boxes widened by the tolerance, so that roads touching within it across a
// gap between their boxes are compared too.
bool TRoadNormalization::BoxesMeet(int32_t a, int32_t b) const {
  const double margin = tolerance_ > 0 ? tolerance_ : 0;
  const TRectD& boxA = Object(a).box;
  const TRectD widened{boxA.xmin - margin, boxA.ymin - margin, boxA.xmax + margin, boxA.ymax + margin};
  TRectD common;
  return IntersectRectD(common, widened, Object(b).box) != 0;
}

bool TRoadNormalization::NearVertex(TPointD p, TPointD vertex, double scale) const {
  const double distance = Distance(p, vertex);
  return distance < tolerance_ || distance <= kRoundingShare * scale;
}

bool TRoadNormalization::RoadsUsable() const {
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    if (!IsRoad(i)) continue;
    const auto& points = Object(i).parts[0].points;
    if (!std::all_of(points.begin(), points.end(), UsablePoint)) return false;
  }
  return true;
}

int32_t TRoadNormalization::Normalize() {
  if (!RoadsUsable()) return 0;
  int64_t vertices = 0;
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (IsRoad(i)) vertices += Object(i).parts[0].count();
  splitBudget_ = vertices * (vertices + 1);
  return useGrid_ ? NormalizeByGrid() : NormalizeAllPairs();
}

int32_t TRoadNormalization::PairsWithLaterRoads(int32_t index) {
  int32_t splits = 0;
  for (int32_t j = index + 1; j < ObjectCount(); ++j)
    if (IsRoad(j) && BoxesMeet(index, j)) splits += ProcessPair(index, j);
  return splits;
}

int32_t TRoadNormalization::NormalizeAllPairs() {
  int32_t splits = 0;
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (IsRoad(i)) splits += PairsWithLaterRoads(i);
  return splits;
}

void TRoadNormalization::EnterIntoGrid(int32_t index) {
  if (!grid_->AddRect(Object(index).box, index)) sideList_.push_back(index);
}

// The side list and then the cell's list, both read afresh as splits add to them.
int32_t TRoadNormalization::PairsInCell(int32_t index, int32_t cell) {
  int32_t splits = 0;
  auto visit = [&](int32_t other) {
    if (Object(other).id > Object(index).id && BoxesMeet(index, other)) splits += ProcessPair(index, other);
  };
  for (size_t s = 0; s < sideList_.size(); ++s) visit(sideList_[s]);
  std::vector<int32_t> members;
  for (size_t done = 0;;) {
    members.clear();
    int32_t list = cell;
    for (int32_t value = grid_->First(list); value != -1; value = grid_->Next(list)) members.push_back(value);
    if (done >= members.size()) return splits;
    for (; done < members.size(); ++done) visit(members[done]);
  }
}

int32_t TRoadNormalization::NormalizeByGrid() {
  const int32_t count = ObjectCount();
  if (count == 0) return 0;
  const auto depth = static_cast<int32_t>(std::trunc(std::log10(static_cast<double>(count))));
  grid_ = std::make_unique<TQuadTree>(depth, layer_.GetExtentRect(), count);
  sideList_.clear();
  sideList_.reserve(1000);
  for (int32_t i = 0; i < count; ++i)
    if (IsRoad(i)) EnterIntoGrid(i);
  int32_t splits = 0;
  for (int32_t i = 0; i < ObjectCount(); ++i) {
    if (!IsRoad(i)) continue;
    const int32_t cell = grid_->CellOfRect(Object(i).box);
    splits += cell >= 0 ? PairsInCell(i, cell) : PairsWithLaterRoads(i);
  }
  grid_.reset();
  sideList_.clear();
  return splits;
}

int32_t TRoadNormalization::CountTouches(int32_t a, int32_t b) const {
  const auto& pa = Object(a).parts[0].points;
  const auto& pb = Object(b).parts[0].points;
  int32_t touches = 0;
  for (size_t i = 0; i + 1 < pa.size(); ++i)
    for (size_t j = 0; j + 1 < pb.size(); ++j) {
      TPointD p{};
      if (TouchPoint(p, pa[i], pa[i + 1], pb[j], pb[j + 1], tolerance_)) ++touches;
    }
  return touches;
}

int32_t TRoadNormalization::ProcessPair(int32_t a, int32_t b) {
  int32_t splits = 0;
  // Scanned again after each split, a pair is split at most as often as its
  // two lines have vertices and touches to begin with.
  const int64_t budget = repeatPair_ ? int64_t{Object(a).parts[0].count()} + Object(b).parts[0].count() +
                                           CountTouches(a, b)
                                     : 2;
  for (bool rescan = true; rescan && splits < budget;) {
    rescan = false;
    const int32_t na = Object(a).parts[0].count(), nb = Object(b).parts[0].count();
    for (int32_t i = 0; i + 1 < na && !rescan; ++i)
      for (int32_t j = 0; j + 1 < nb; ++j) {
        const auto& pa = Object(a).parts[0].points;
        const auto& pb = Object(b).parts[0].points;
        const TPointD a0 = pa[i], a1 = pa[i + 1], b0 = pb[j], b1 = pb[j + 1];
        TPointD p{};
        if (!TouchPoint(p, a0, a1, b0, b1, tolerance_)) continue;
        int pairSplits = SplitRoad(a, i, na, p, a0, a1);
        pairSplits += SplitRoad(b, j, nb, p, b0, b1);
        if (pairSplits == 0) continue;  // the touch is at an end of both
        splits += pairSplits;
        if (!repeatPair_) return splits;
        rescan = true;  // a and b now end at the split point
        break;
      }
  }
  return splits;
}

int TRoadNormalization::SplitRoad(int32_t index, int32_t k, int32_t n, TPointD p, TPointD s0, TPointD s1) {
  const double scale = std::fabs(s0.x) + std::fabs(s0.y) + std::fabs(s1.x) + std::fabs(s1.y);
  const bool nearStart = NearVertex(p, s0, scale);
  const bool nearEnd = NearVertex(p, s1, scale);
  if ((k == 0 && nearStart) || (k == n - 2 && nearEnd)) return 0;
  if (splitsMade_ >= splitBudget_) return 0;
  TFeatureM& object = Object(index);
  if (selectOnly_) {
    layer_.MarkObjSelected(object, 1);
    return 0;
  }
  const auto& points = object.parts[0].points;
  std::vector<TPointD> head, tail;
  std::vector<double> head3D;
  if (nearStart || nearEnd) {
    const int32_t m = nearStart ? k : k + 1;
    head.assign(points.begin(), points.begin() + m + 1);
    tail.assign(points.begin() + m, points.end());
    head3D = HeadVertices3D(object.parts[0], m, nullptr);
  } else {
    head.assign(points.begin(), points.begin() + k + 1);
    head.push_back(p);
    tail.push_back(p);
    tail.insert(tail.end(), points.begin() + k + 1, points.end());
    head3D = HeadVertices3D(object.parts[0], k, &p);
  }

  // The tail's object first: when the layer has no id left nothing changes.
  auto piece = std::make_unique<TFeatureM>();
  CopyObjAttrs(*piece, object);
  piece->id = layer_.NewObjectId();
  if (piece->id < 0) return 0;
  piece->uiId = -1;
  piece->selected = 0;
  TPartM tailPart;
  tailPart.points = std::move(tail);
  tailPart.box = GetPartRect(tailPart);
  piece->box = tailPart.box;
  piece->parts.push_back(std::move(tailPart));
  UpdateMaxVertices(layer_, piece->vertexCount());
  if (!layer_.AppendObject(std::move(piece))) return 0;

  TFeatureM& kept = Object(index);
  TPartM& first = kept.parts[0];
  first.points = std::move(head);
  first.vertices3D = std::move(head3D);
  first.box = GetPartRect(first);
  kept.box = GetRectParts(layer_, kept.parts);
  NoteObjectsChanged(layer_);
  UpdateMaxVertices(layer_, kept.vertexCount());
  if (useGrid_ && grid_) EnterIntoGrid(ObjectCount() - 1);
  ++splitsMade_;
  return 1;
}

int32_t RoadNormalization(TLayer& layer, int32_t options, double tolerance) {
  TRoadNormalization normalization(layer, options, tolerance);
  return normalization.Normalize();
}

}  // namespace polvex
