#include "kernel/model/selection/hit_test.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "kernel/model/geometry/geometry.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/drawing/labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/layer/view_services.h"

namespace polvex {

namespace {

constexpr int32_t kWidestHitPen = 10;
constexpr double kLineSlackPixels = 2.0;
constexpr double kShortestSegmentPixels = 0.1;
constexpr double kRayTolerancePixels = 0.01;

void RecordSegment(TLayer& layer, int32_t part, int32_t vertex) {
  layer.NodeEdit().editPart = part;
  layer.NodeEdit().editVertex = vertex;
  layer.NodeEdit().segmentHit = 1;
}

// The first segment of a part near the point; -1 when none.
int32_t NearSegment(const TPartM& part, int32_t w, double x, double y, double k) {
  for (int32_t i = 0; i + 1 < part.count(); ++i)
    if (PointNearSegment(part.points[i], part.points[i + 1], w, x, y, k)) return i;
  return -1;
}

int32_t OwnPenWidth(TLayer& layer, const TFeatureM& object) {
  const TIdPen* pen = FindPen(layer, object.pen);
  const int32_t w = pen ? PenPixels(*pen) : 1;
  return w > kWidestHitPen ? 1 : w;
}

int HitLine(TLayer& layer, const TFeatureM& object, int record, double x, double y, double k) {
  const double slack = kLineSlackPixels / k;
  const TRectD& b = object.box;
  if (!XYInRectD({b.xmin - slack, b.ymin - slack, b.xmax + slack, b.ymax + slack}, x, y)) return 0;
  const int32_t w = OwnPenWidth(layer, object);
  for (int32_t p = 0; p < object.partCount(); ++p) {
    const int32_t segment = NearSegment(object.parts[p], w, x, y, k);
    if (segment < 0) continue;
    if (record) RecordSegment(layer, p, segment);
    return 1;
  }
  return 0;
}

int HitArea(TLayer& layer, const TFeatureM& object, int record, double x, double y, double k) {
  if (!XYInRectD(object.box, x, y)) return 0;
  const double tolerance = kRayTolerancePixels / k;
  for (int32_t p = object.partCount() - 1; p >= 0; --p) {
    const TPartM& part = object.parts[p];
    if (record) {
      const int32_t segment = NearSegment(part, 1, x, y, k);
      if (segment >= 0) {
        RecordSegment(layer, p, segment);
        return 1;
      }
    }
    int left = 0, right = 0;
    for (int32_t i = 0; i + 1 < part.count(); ++i)
      RayCrossing(part.points[i], part.points[i + 1], left, right, x, y, tolerance);
    if (left % 2 == 1 && right % 2 == 1) return part.hole ? 0 : 1;
  }
  return 0;
}

}  // namespace

int32_t GetGeomClassNoText(int32_t type) { return type == FT_TEXT ? 0 : GetGeomClass(type); }

int PointNearSegment(TPointD a, TPointD b, int32_t w, double x, double y, double k) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double along = x - a.x, across = y - a.y;
  if (std::fabs(dx) <= std::fabs(dy)) {
    std::swap(dx, dy);
    std::swap(along, across);
  }
  if (std::fabs(dx) * k < kShortestSegmentPixels) return 0;
  const double t = along / dx;
  if (t < 0.0 || t > 1.0) return 0;
  const double distance = std::fabs(t * dy - across) * k;
  return w + kLineSlackPixels >= distance ? 1 : 0;
}

double LayerViewScale(const TLayer& layer) { return ViewWindowTransform(layer.View()).k; }

int HitTestObj(TLayer& layer, TFeatureM& object, int record, double x, double y) {
  return HitTestObjAtScale(layer, object, record, x, y, LayerViewScale(layer));
}

int HitTestObjAtScale(TLayer& layer, TFeatureM& object, int record, double x, double y, double k) {
  if (object.type == FT_NONE) return 0;
  if (layer.NodeEdit().labelEdit) return XYInRectD(GetLabelRect(layer, object), x, y);
  switch (object.type) {
    case FT_PICTURE:
    case FT_TEXT:
      return XYInRectD(object.box, x, y);
    case FT_SYMBOL:
    case FT_FONT_SYMBOL:
    case FT_BITMAP_SYMBOL:
      return XYInRectD(GetSymbolRect(layer, object), x, y);
    case FT_POLYLINE:
    case FT_ARC:
      return HitLine(layer, object, record, x, y, k);
    default:
      return object.type >= FT_REGION ? HitArea(layer, object, record, x, y, k) : 0;
  }
}

int PtInObj(TLayer& layer, int32_t objectId, double x, double y) {
  TFeatureM* object = layer.GetObjById(objectId);
  return object ? HitTestObj(layer, *object, 0, x, y) : 0;
}

int TestPointOnNearLine(TLayer& layer, int32_t objectId, double tolerance, double x, double y) {
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object || (object->type != FT_POLYLINE && object->type != FT_ARC)) return 0;
  if (!std::isfinite(tolerance)) return 0;
  const int32_t w = TViewTransform::TruncPixel(tolerance);
  const double k = ViewWindowTransform(layer.View()).k;
  for (const TPartM& part : object->parts)
    if (NearSegment(part, w, x, y, k) >= 0) return 1;
  return 0;
}

TObjectWalk::TObjectWalk(const TLayer& layer) : cycler_(layer.Content().objects, layer.Param().reverseOrder != 0) {}

namespace {

// A type's place in the type masks of a point search (hit_index.h): types 0 ..
// 31 their own bit, all others bit 32. Those are of class 0, and the full test
// hits a higher type as an area and a negative one never (or both by their label).
constexpr bool InMask(uint64_t mask, uint32_t slot) { return ((mask >> slot) & 1u) != 0; }
constexpr uint64_t TypeBits(std::initializer_list<int32_t> types) {
  uint64_t bits = 0;
  for (int32_t type : types) bits |= uint64_t{1} << TypeSlot(type);
  return bits;
}
// The types whose hit needs the point in their box (lines: widened); the
// symbol rectangle decides for symbols.
constexpr uint64_t kBoxedTypes = ~TypeBits({FT_NONE, FT_SYMBOL, FT_FONT_SYMBOL, FT_BITMAP_SYMBOL});

// The types of a class below c, for c from 0 to one above the highest class;
// type 0 in none, as it is never hit.
constexpr std::array<uint64_t, kNoClass + 2> kTypesBelowClass = [] {
  std::array<uint64_t, kNoClass + 2> below{};
  for (int32_t c = 0; c < static_cast<int32_t>(below.size()); ++c)
    for (int32_t type = FT_NONE + 1; type <= static_cast<int32_t>(kOtherTypesSlot); ++type)  // 32: all others
      if (GetGeomClass(type) < c) below[c] |= TypeBits({type});
  return below;
}();
// No search accepts an object that is not shown.
static_assert(!InMask(kTypesBelowClass[kNoClass + 1], kHiddenSlot));

bool InBox(const TRectD& b, double x, double y) { return b.xmin <= x && x <= b.xmax && b.ymin <= y && y <= b.ymax; }

// The cheap tests a walk makes before an object's geometry: whether its type
// may still count, whether it is visible and, for the types whose hit lies in
// their box, whether the box widened as for lines holds the point (the full
// test then takes the exact box). False only when the object cannot be chosen.
struct TCheapTest {
  uint64_t accepted;   // types that may still count
  uint64_t boxTested;  // of those, the ones whose box must hold the point
  double x, y, lineSlack;
  THitIndexWindow window;  // the index boxes that, widened as for lines, may hold the point

  TCheapTest(uint64_t acceptedTypes, uint64_t boxTestedTypes, TPointD at, double slack)
      : accepted(acceptedTypes),
        boxTested(boxTestedTypes),
        x(at.x),
        y(at.y),
        lineSlack(slack),
        window(THitIndexWindow::AroundPoint(at, slack)) {}

  bool Passes(const TFeatureM& object) const {
    const uint32_t slot = TypeSlot(object.type);
    if (!InMask(accepted, slot) || object.state != 0) return false;
    if (!InMask(boxTested, slot)) return true;
    const TRectD& b = object.box;
    return InBox({b.xmin - lineSlack, b.ymin - lineSlack, b.xmax + lineSlack, b.ymax + lineSlack}, x, y);
  }

  // The lanes of an index block that may pass, lane 0 the lowest bit: every
  // lane whose object Passes, as a lane's slot is its object's and its box
  // holds the object's; unboxed: the accepted slots the index holds that are
  // not box tested.
  uint32_t MayPassLanes(const THitIndexBlock& block, uint64_t unboxed) const {
    uint32_t lanes = window.MeetingLanes(block);
    if (unboxed != 0) lanes |= LanesInSlots(block, unboxed);
    if (lanes == 0) return 0;
    return lanes & LanesInSlots(block, accepted);
  }
};

// The lanes first to last of a block, a bit each.
constexpr uint32_t LaneSpan(int first, int last) { return (2u << last) - (1u << first); }

// The first position from `from` towards `end` (step 1 or -1; end not
// included) whose index lane may pass the cheap test and whose object then
// hits(position); end when none. The index is read a block at a time, in a
// tight loop over the blocks until one has a lane that may pass; only then
// are the lanes outside the run masked off.
template <class Hits>
int32_t FirstHitInRun(const THitIndexBlock* index, const TCheapTest& cheap, uint64_t unboxed, int32_t from,
                      int32_t end, int32_t step, Hits&& hits) {
  if (from == end) return end;
  const int32_t low = step > 0 ? from : end + 1, high = step > 0 ? end - 1 : from;
  const THitIndexBlock* block = index + from / kHitIndexLanes;
  const THitIndexBlock* const lastBlock = index + (end - step) / kHitIndexLanes;
  for (;; block += step) {
    if (uint32_t lanes = cheap.MayPassLanes(*block, unboxed)) {
      const int32_t base = static_cast<int32_t>(block - index) * kHitIndexLanes;
      lanes &= LaneSpan(std::max(low - base, 0), std::min(high - base, kHitIndexLanes - 1));
      while (lanes != 0) {
        const int lane = step > 0 ? std::countr_zero(lanes) : std::bit_width(lanes) - 1;
        lanes &= ~(1u << lane);
        if (hits(base + lane)) return base + lane;
      }
    }
    if (block == lastBlock) return end;
  }
}

}  // namespace

TPointSearch::TPointSearch(TLayer& layer, TPointD at, bool prefer)
    : layer_(layer),
      at_(at),
      k_(LayerViewScale(layer)),
      lineSlack_(kLineSlackPixels / k_),
      prefer_(prefer),
      labelEdit_(layer.NodeEdit().labelEdit != 0),
      acceptedTypes_(kTypesBelowClass[prefer ? kNoClass : kNoClass + 1]) {}

TFeatureM* TPointSearch::Next(TObjectWalk& walk) {
  if (ended_) return nullptr;
  // In the label-edit state the label rectangle decides, whatever the type.
  const TCheapTest cheap(acceptedTypes_, labelEdit_ ? 0 : acceptedTypes_ & kBoxedTypes, at_, lineSlack_);
  TLayer& layer = layer_;
  const TPointD at = at_;
  const double k = k_;
  auto hits = [&cheap, &layer, at, k](TFeatureM& object) {
    return cheap.Passes(object) && HitTestObjAtScale(layer, object, 0, at.x, at.y, k);
  };
  TFeatureM* hit = nullptr;
  if (const THitIndexBlock* index = UsableHitIndex(layer)) {
    // Nothing the index holds may still count: the search is over.
    const uint64_t present = HitIndexSlots(layer);
    if ((cheap.accepted & present) == 0) {
      ended_ = true;
      return nullptr;
    }
    const uint64_t unboxed = cheap.accepted & ~cheap.boxTested & present;
    const TObjectList& objects = layer.Content().objects;
    auto objectHits = [&](int32_t i) { return hits(*objects[i]); };
    hit = walk.FindNextInRun([&](int32_t from, int32_t end, int32_t step) {
      return FirstHitInRun(index, cheap, unboxed, from, end, step, objectHits);
    });
  } else {
    const int32_t before = walk.Remaining();
    hit = walk.FindNext([&](TFeatureM* object) { return hits(*object); });
    CountPlainVisits(layer, static_cast<size_t>(before - walk.Remaining()));
  }
  if (hit && prefer_) {
    const int32_t geomClass = GetGeomClass(hit->type);
    acceptedTypes_ = kTypesBelowClass[geomClass];
    ended_ = geomClass <= kPointClass;
  }
  return hit;
}

int32_t FindObjByPt(TLayer& layer, double x, double y) {
  const bool prefer = layer.Param().drawByClass != 0;
  TObjectWalk walk(layer);
  TPointSearch search(layer, {x, y}, prefer);
  int32_t found = -1;
  while (TFeatureM* object = search.Next(walk)) {
    found = object->id;
    if (!prefer) break;
  }
  return found;
}

}  // namespace polvex
