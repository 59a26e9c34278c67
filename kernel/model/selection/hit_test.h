#pragma once
// Whether a map point hits an object, and which object of a layer lies under a
// map point. Tolerances are in pixels of the layer's view.
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/layer/list_cycler.h"

namespace polvex {

class TLayer;

// The layer's interaction bits.
inline constexpr uint32_t kClickSelect = 1;
inline constexpr uint32_t kRubberSelect = 2;
inline constexpr uint32_t kLabelSelect = 4;
// Geometry classes: points, and a class below none.
inline constexpr int32_t kPointClass = 1;
inline constexpr int32_t kNoClass = 5;

// 0 none, 1 point, 2 line (texts too), 3 area, 4 picture; the lower, the
// more a click prefers it. Inline: clicks ask it of every object.
constexpr int32_t GetGeomClass(int32_t type) {
  constexpr int8_t kClassOfType[] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 1, 0, 0, 0, 0, 0, 4};
  return type >= 0 && type < static_cast<int32_t>(sizeof kClassOfType) ? kClassOfType[type] : 0;
}
// As GetGeomClass, texts giving 0.
int32_t GetGeomClassNoText(int32_t type);

// 1 when (x, y) lies within w + 2 pixels of the segment, measured along the axis
// across the segment's longer extent (not perpendicular); k pixels per map unit.
int PointNearSegment(TPointD a, TPointD b, int32_t w, double x, double y, double k);

// 1 when the map point hits the object. With record, a segment found near the
// point is kept as the layer's edit part and vertex (node insertion).
int HitTestObj(TLayer& layer, TFeatureM& object, int record, double x, double y);
// The same at the view's scale k (pixels per map unit), taken once by walks
// that test many objects.
int HitTestObjAtScale(TLayer& layer, TFeatureM& object, int record, double x, double y, double k);
// The view's scale of the layer, in pixels per map unit.
double LayerViewScale(const TLayer& layer);
// HitTestObj without recording; 0 for an unknown id.
int PtInObj(TLayer& layer, int32_t objectId, double x, double y);
// 1 when a line (type 5 or 6) has a segment within the tolerance of the point.
int TestPointOnNearLine(TLayer& layer, int32_t objectId, double tolerance, double x, double y);

// A circular walk over the layer's objects in its hit order: the object drawn
// last comes first (the reverse-order parameter turns the walk round). The
// object list must not change during the walk.
class TObjectWalk {
 public:
  explicit TObjectWalk(const TLayer& layer);
  TObjectWalk(const TObjectWalk&) = delete;
  TObjectWalk& operator=(const TObjectWalk&) = delete;
  using TCycler = TListCycler<TFeatureM, std::vector<std::unique_ptr<TFeatureM>>>;
  TCycler& Cycler() { return cycler_; }
  TFeatureM* Next() { return cycler_.Next(); }
  // The next object for which found(object) holds (see TListCycler::FindNext).
  template <class Found>
  TFeatureM* FindNext(Found&& found) {
    return cycler_.FindNext(found);
  }
  // The same, found(index) asked with the object's position in the layer's list.
  template <class Found>
  TFeatureM* FindNextAt(Found&& found) {
    return cycler_.FindNextAt(found);
  }
  // The same, the walk handed over in runs (see TListCycler::FindNextInRun).
  template <class FoundInRun>
  TFeatureM* FindNextInRun(FoundInRun&& foundInRun) {
    return cycler_.FindNextInRun(foundInRun);
  }
  // The number of objects the walk has still to meet.
  int32_t Remaining() const { return cycler_.Remaining(); }
  // The position in the object list of the object returned last.
  int32_t LastIndex() const { return cycler_.LastIndex(); }

 private:
  TCycler cycler_;
};

// The visible objects under a map point, met one by one along a walk. With
// the small-object preference every object found is of a lower geometry class
// than the one before, and the search ends at a point.
class TPointSearch {
 public:
  TPointSearch(TLayer& layer, TPointD at, bool prefer);
  // The next object under the point; null when the walk or the search ends.
  TFeatureM* Next(TObjectWalk& walk);

 private:
  TLayer& layer_;
  TPointD at_;
  double k_;
  double lineSlack_;          // the widening of a line's box, in map units
  bool prefer_;
  bool labelEdit_;
  bool ended_ = false;
  uint64_t acceptedTypes_ = 0;  // the bits of the types that may still count
};

// The id of the visible object under the map point, -1 when none; with the
// layer's small-object preference the lowest geometry class wins.
int32_t FindObjByPt(TLayer& layer, double x, double y);

}  // namespace polvex
