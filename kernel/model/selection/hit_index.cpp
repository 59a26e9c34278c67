#include "kernel/model/selection/hit_index.h"

#include <bit>
#include <cmath>
#include <limits>

#include "kernel/model/layer.h"

namespace polvex {

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The largest float not above v (v itself when it is NaN).
float FloatAtOrBelow(double v) {
  if (std::isnan(v)) return static_cast<float>(v);
  if (v <= -kFloatMax) return -kInfinity;
  if (v >= kFloatMax) return kFloatMax;
  const float f = static_cast<float>(v);
  return f > v ? std::nextafter(f, -kInfinity) : f;
}

// The smallest float not below v (v itself when it is NaN).
float FloatAtOrAbove(double v) {
  if (std::isnan(v)) return static_cast<float>(v);
  if (v >= kFloatMax) return kInfinity;
  if (v <= -kFloatMax) return -kFloatMax;
  const float f = static_cast<float>(v);
  return f < v ? std::nextafter(f, kInfinity) : f;
}

// One object's part of a block.
struct TEntry {
  float xmin, ymin, xmax, ymax;
  uint8_t slot;
};

TEntry EntryOf(const TFeatureM& object) {
  const TRectD& b = object.box;
  const uint32_t slot = object.state != 0 ? kHiddenSlot : TypeSlot(object.type);
  return {FloatAtOrBelow(b.xmin), FloatAtOrBelow(b.ymin), FloatAtOrAbove(b.xmax), FloatAtOrAbove(b.ymax),
          static_cast<uint8_t>(slot)};
}

// What fills the lanes past the last object: a place no search accepts, and a
// box (NaN) that meets no window.
constexpr TEntry kNoEntry = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                             static_cast<uint8_t>(kHiddenSlot)};

void Put(THitIndexBlock& block, int lane, const TEntry& entry) {
  block.xmin[lane] = entry.xmin;
  block.ymin[lane] = entry.ymin;
  block.xmax[lane] = entry.xmax;
  block.ymax[lane] = entry.ymax;
  block.slot[lane] = entry.slot;
}

TEntry Get(const THitIndexBlock& block, int lane) {
  return {block.xmin[lane], block.ymin[lane], block.xmax[lane], block.ymax[lane], block.slot[lane]};
}

bool SameEntry(const TEntry& a, const TEntry& b) {
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  return a.slot == b.slot && bits(a.xmin) == bits(b.xmin) && bits(a.ymin) == bits(b.ymin) &&
         bits(a.xmax) == bits(b.xmax) && bits(a.ymax) == bits(b.ymax);
}

bool MadeFrom(const TLayerHitIndexState& state, const TObjectList& objects) {
  return state.hitIndexCount == objects.size() && state.hitIndexList == objects.data();
}

void Drop(TLayerHitIndexState& state) {
  state.hitIndex.clear();
  state.hitIndexCount = 0;
  state.hitIndexSlots = 0;
  state.hitIndexCurrent = false;
  state.hitIndexList = nullptr;
  state.plainVisits = 0;
}

void Make(TLayerHitIndexState& state, const TObjectList& objects) {
  const size_t count = objects.size();
  state.hitIndex.assign((count + kHitIndexLanes - 1) / kHitIndexLanes, THitIndexBlock{});
  state.hitIndexSlots = 0;
  for (size_t i = 0; i < state.hitIndex.size() * kHitIndexLanes; ++i) {
    const TEntry entry = i < count ? EntryOf(*objects[i]) : kNoEntry;
    Put(state.hitIndex[i / kHitIndexLanes], static_cast<int>(i % kHitIndexLanes), entry);
    if (i < count) state.hitIndexSlots |= SlotBit(entry.slot);
  }
  state.hitIndexCount = count;
  state.hitIndexCurrent = true;
  state.hitIndexList = objects.data();
}

// A side of the window: a NaN side bounds nothing, so that the window never
// rejects an entry the exact test might take.
float LowSide(double v) { return std::isnan(v) ? -kInfinity : FloatAtOrBelow(v); }
float HighSide(double v) { return std::isnan(v) ? kInfinity : FloatAtOrAbove(v); }

// Far more than the rounding of a few double operations on such values.
constexpr double kRoundingShare = 0x1p-40;

}  // namespace

THitIndexWindow::THitIndexWindow(const TRectD& rect)
    : xmin_(TFloats{} + LowSide(rect.xmin)),
      ymin_(TFloats{} + LowSide(rect.ymin)),
      xmax_(TFloats{} + HighSide(rect.xmax)),
      ymax_(TFloats{} + HighSide(rect.ymax)) {}

THitIndexWindow THitIndexWindow::AroundPoint(TPointD at, double reach) {
  const double r = std::fabs(reach);
  const double rx = r + (std::fabs(at.x) + r) * kRoundingShare, ry = r + (std::fabs(at.y) + r) * kRoundingShare;
  return THitIndexWindow({at.x - rx, at.y - ry, at.x + rx, at.y + ry});
}

void NoteObjectsChanged(TLayer& layer) { Drop(layer.HitIndex()); }

const THitIndexBlock* UsableHitIndex(TLayer& layer) {
  TLayerHitIndexState& state = layer.HitIndex();
  const TObjectList& objects = layer.Content().objects;
  if (state.hitIndexCurrent && MadeFrom(state, objects)) return state.hitIndex.data();
  // A list that changed under a current index was changed unnoted: start over.
  if (state.hitIndexCurrent) Drop(state);
  if (objects.empty() || state.plainVisits < objects.size()) return nullptr;
  Make(state, objects);
  return state.hitIndex.data();
}

void CountPlainVisits(TLayer& layer, size_t visited) { layer.HitIndex().plainVisits += visited; }

uint64_t HitIndexSlots(const TLayer& layer) { return layer.HitIndex().hitIndexSlots; }

bool HitIndexMatchesObjects(const TLayer& layer) {
  const TLayerHitIndexState& state = layer.HitIndex();
  if (!state.hitIndexCurrent) return true;
  const TObjectList& objects = layer.Content().objects;
  if (!MadeFrom(state, objects)) return false;
  for (size_t i = 0; i < state.hitIndex.size() * kHitIndexLanes; ++i) {
    const TEntry expected = i < objects.size() ? EntryOf(*objects[i]) : kNoEntry;
    if (!SameEntry(Get(state.hitIndex[i / kHitIndexLanes], static_cast<int>(i % kHitIndexLanes)), expected))
      return false;
  }
  return true;
}

}  // namespace polvex
