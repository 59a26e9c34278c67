#include "kernel/model/selection/select_by_area.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/model/geometry/geometry.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/selection/hit_test.h"
#include "kernel/model/layer.h"
#include "kernel/model/selection/selection.h"
#include "kernel/model/layer/view_services.h"

namespace polvex {

namespace {

constexpr double kLeastShare = 0.2;

// Clears the selection unless adding; 1 when that removed something.
int StartSelecting(TLayer& layer, int add) { return add ? 0 : layer.ClearSelection(); }

// More than the least share of the box lies in the rectangle; a box of no area only has to touch it.
bool CoveredEnough(const TRectD& box, const TRectD& rect) {
  if (!RectsMeet(box, rect)) return false;
  const double area = RectAreaD(box);
  if (area == 0.0) return true;
  TRectD common;
  IntersectRectD(common, box, rect);
  return RectAreaD(common) / area > kLeastShare;
}

// Asks for an object's record ahead of its use: every cache line it spans.
void FetchRecord(const TFeatureM* object) {
  const auto* bytes = reinterpret_cast<const char*>(object);
  constexpr size_t kLine = 64;
  for (size_t at = 0; at < sizeof(TFeatureM); at += kLine) __builtin_prefetch(bytes + at);
  __builtin_prefetch(bytes + sizeof(TFeatureM) - 1);
}

// The objects of the list, in list order, whose box meets the rectangle; with
// shownOnly only those whose state word is 0. The layer's hit index answers
// where it can: its contiguous entries name the few objects near the
// rectangle, whose records are then read a few ahead of their test, so that
// their loads overlap. The selection is changed afterwards, outside the walk.
std::vector<TFeatureM*> BoxesMeeting(TLayer& layer, const TRectD& rect, bool shownOnly) {
  std::vector<TFeatureM*> found;
  const TObjectList& objects = layer.Content().objects;
  const THitIndexBlock* index = UsableHitIndex(layer);
  if (!index) {
    for (const auto& object : objects)
      if ((!shownOnly || object->state == 0) && RectsMeet(object->box, rect)) found.push_back(object.get());
    CountPlainVisits(layer, objects.size());
    return found;
  }
  std::vector<uint32_t> near;
  const TRectD r = rect;  // kept in registers: the appends cannot change it
  const THitIndexWindow window(r);
  const uint64_t hidden = shownOnly ? SlotBit(kHiddenSlot) : 0;
  const size_t blocks = (objects.size() + kHitIndexLanes - 1) / kHitIndexLanes;
  for (size_t b = 0; b < blocks; ++b) {
    uint32_t lanes = window.MeetingLanes(index[b]);
    if (lanes != 0 && hidden != 0) lanes &= ~LanesInSlots(index[b], hidden);
    for (; lanes != 0; lanes &= lanes - 1) {
      const size_t i = b * kHitIndexLanes + static_cast<size_t>(std::countr_zero(lanes));
      if (i < objects.size()) near.push_back(static_cast<uint32_t>(i));  // the last block's spare lanes meet nothing anyway
    }
  }
  constexpr size_t kPointersAhead = 16, kRecordsAhead = 8;
  for (size_t j = 0; j < near.size(); ++j) {
    if (j + kPointersAhead < near.size()) __builtin_prefetch(&objects[near[j + kPointersAhead]]);
    if (j + kRecordsAhead < near.size()) FetchRecord(objects[near[j + kRecordsAhead]].get());
    TFeatureM* object = objects[near[j]].get();
    if (RectsMeet(object->box, r)) found.push_back(object);
  }
  return found;
}

// The share rule: on the box, or for an object of several parts and a box with
// area, on some part's box.
bool TakenByRect(const TFeatureM& object, const TRectD& rect) {
  if (RectAreaD(object.box) == 0.0 || object.partCount() < 2) return CoveredEnough(object.box, rect);
  for (const TPartM& part : object.parts)
    if (CoveredEnough(part.box, rect)) return true;
  return false;
}

bool SomePartBoxMeets(const TFeatureM& object, const TRectD& rect) {
  for (const TPartM& part : object.parts)
    if (RectsMeet(part.box, rect)) return true;
  return false;
}

bool LineMeetsRing(const TFeatureM& object, const TRectD& ringBox, const std::vector<TPointD>& ring) {
  const int n = static_cast<int>(ring.size());
  for (const TPartM& part : object.parts) {
    if (!RectsMeet(part.box, ringBox)) continue;
    for (int32_t i = 0; i + 1 < part.count(); ++i)
      if (PointInRing(part.points[i], ring.data(), n) ||
          SegCrossesRing(part.points[i], part.points[i + 1], ring.data(), n))
        return true;
  }
  return false;
}

bool AreaMeetsRing(const TFeatureM& object, const TRectD& ringBox, const std::vector<TPointD>& ring) {
  const int n = static_cast<int>(ring.size());
  for (const TPartM& part : object.parts)
    if (RectsMeet(part.box, ringBox) && PolygonRelation(part.points.data(), part.count(), ring.data(), n) != 0)
      return true;
  return false;
}

bool MeetsRing(const TFeatureM& object, const TRectD& ringBox, const std::vector<TPointD>& ring) {
  switch (object.type) {
    case FT_SYMBOL:
    case FT_FONT_SYMBOL:
    case FT_BITMAP_SYMBOL:
    case FT_PICTURE:
      return true;
    case FT_TEXT:
    case FT_POLYLINE:
    case FT_ARC:
      return LineMeetsRing(object, ringBox, ring);
    case FT_REGION:
    case FT_RECTANGLE:
    case FT_ELLIPSE:
      return AreaMeetsRing(object, ringBox, ring);
    default:
      return false;
  }
}

int SelectByRing(TLayer& layer, int add, const std::vector<TPointD>& ring) {
  TRectD ringBox = EmptyRectD();
  for (const TPointD& p : ring) WidenRectD(ringBox, p.x, p.y);
  int result = StartSelecting(layer, add);
  for (TFeatureM* object : BoxesMeeting(layer, ringBox, false))
    if (MeetsRing(*object, ringBox, ring)) result = ToggleSelObj(layer, *object, add);
  return result;
}

}  // namespace

int SelObjByRect(TLayer& layer, int add, const TRectD& rect) {
  if (layer.IsRastr()) return 0;
  int result = StartSelecting(layer, add);
  for (TFeatureM* object : BoxesMeeting(layer, rect, true))
    if (TakenByRect(*object, rect)) result = ToggleSelObj(layer, *object, add);
  return result;
}

int SelObjByDragRect(TLayer& layer, int add) {
  if (layer.IsRastr() || (layer.Param().interaction & kRubberSelect) == 0) return 0;
  TRectD rect;
  if (!ViewRubberRectOnMap(layer.View(), rect)) return 0;
  TViewBusyCursor busy(layer.View());
  return SelObjByRect(layer, add, rect);
}

int SelFeaByRect(TLayer& layer, int add, const TRectD& rect) {
  if (layer.IsRastr()) return 0;
  int result = StartSelecting(layer, add);
  for (TFeatureM* object : BoxesMeeting(layer, rect, false)) {
    if (object->type >= FT_TEXT && object->partCount() >= 2 && !SomePartBoxMeets(*object, rect)) continue;
    result = ToggleSelObj(layer, *object, add);
  }
  return result;
}

int SelObjByRectStrict(TLayer& layer, int add, const TRectD& rect) {
  if (layer.IsRastr()) return 0;
  return SelectByRing(layer, add,
                      {{rect.xmin, rect.ymin}, {rect.xmax, rect.ymin}, {rect.xmax, rect.ymax},
                       {rect.xmin, rect.ymax}, {rect.xmin, rect.ymin}});
}

int SelObjByPolygon(TLayer& layer, const TPointD* points, int32_t count, int add) {
  if (layer.IsRastr() || !points || count < 1) return 0;
  std::vector<TPointD> ring(points, points + count);
  ring.back() = ring.front();
  return SelectByRing(layer, add, ring);
}

}  // namespace polvex
