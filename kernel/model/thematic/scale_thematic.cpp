/*
 * Keeps and applies a layer's styles by scale. InitScaleThematic sizes one class map per range and
 * gives every live object per-style record arrays of -1. The Add/Set item calls store
 * drawing-record ids into (range, class) items, and SetScaleClassObj copies one item into one
 * object's arrays. At a drawing pass in scale mode, FindScaleRange picks the first range that
 * holds the view's scale, and ApplyScaleRange switches every object to that range's records,
 * hiding those without one. The item cache and currentRange are shared state; clearing resets both
 * by replacing the whole thematic.
 */
#include "kernel/model/thematic/scale_thematic.h"

#include "kernel/model/selection/hit_index.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/styles/style_slots.h"
#include "kernel/model/layer/view_services.h"

namespace polvex {

namespace {

bool HasSymbRecords(int32_t type) { return type >= FT_NONE && type <= FT_BITMAP_SYMBOL; }
bool HasPenRecords(int32_t type) { return type >= FT_POLYLINE && type <= FT_ELLIPSE; }
bool HasBrushRecords(int32_t type) { return IsAreaType(type); }

// Both keys at -1 also make a lookup of (-1, -1) hit the cache and return its null item at once.
void ResetItemCache(TScaleThematic& st) {
  st.cachedRange = -1;
  st.cachedClass = -1;
  st.cachedItem = nullptr;
}

void DropRecordArrays(TFeatureM& object) {
  DropRangeRecords(object.extras);
}

// Old arrays are dropped first, so a second Init never leaves arrays of the earlier capacity. An
// object gets only the arrays its type uses; SetScaleClassObj and RangeRecord then skip the styles
// it has no array for.
void MakeRecordArrays(TFeatureM& object, int32_t n) {
  DropRecordArrays(object);
  const TCompactArray<int32_t> unset(static_cast<size_t>(n), -1);
  if (HasSymbRecords(object.type)) object.extras.Set(&TFeatureExtras::symbByRange, unset);
  if (HasPenRecords(object.type)) object.extras.Set(&TFeatureExtras::penByRange, unset);
  if (HasBrushRecords(object.type)) object.extras.Set(&TFeatureExtras::brushByRange, unset);
}

// Bounded by rangeCapacity, not by ranges.size(): items may be stored for ranges not yet appended,
// while ranges appended beyond n take none.
bool AcceptsRange(const TScaleThematic& st, int32_t range) {
  return st.exists && range >= 0 && range < st.rangeCapacity;
}

// Stores record(layer) in one word of item (range, class). With create an
// empty slot gets a new item; without it the item must exist. The style is
// found or added only once the item is known to take it.
template <class MakeRecord>
int StoreScaleItemWord(TLayer& layer, int32_t range, int32_t classIndex, int word, bool create,
                       MakeRecord record) {
  TScaleThematic& st = layer.Styles().scaleThematic;
  // Checked before record() runs, so a rejected call adds no style to the layer's tables.
  if (!AcceptsRange(st, range) || classIndex < 0) return 0;
  auto& classSlots = st.classes[static_cast<size_t>(range)];
  auto found = classSlots.find(classIndex);
  if (found == classSlots.end()) {
    if (!create) return 0;
    // A new item starts as kEmptyScaleClassItem, so its other three words stay -1.
    found = classSlots.emplace(classIndex, kEmptyScaleClassItem).first;
  }
  found->second[static_cast<size_t>(word)] = record();
  return 1;
}

int StoreBrush(TLayer& layer, int32_t range, int32_t classIndex, const TBrushAttrs& brush, bool create) {
  return StoreScaleItemWord(layer, range, classIndex, kScaleItemBrush, create,
                            [&] { return GetBrushBmpId(layer, AddBrushOf(layer, brush)); });
}

int StorePen(TLayer& layer, int32_t range, int32_t classIndex, const TPenAttrs& pen, bool create) {
  return StoreScaleItemWord(layer, range, classIndex, kScaleItemPen, create,
                            [&] { return GetPenBmpId(layer, AddPenOf(layer, pen)); });
}

int StoreSymb(TLayer& layer, int32_t range, int32_t classIndex, const TSymbolAttrs& symbol, bool create) {
  return StoreScaleItemWord(layer, range, classIndex, kScaleItemSymb, create,
                            [&] { return GetSymbBmpId(layer, AddSymbOf(layer, symbol)); });
}

// The object's record of range r for one style: none when the object has no
// array for it, -1 past the array's end (a range appended beyond n).
bool RangeRecord(const TFeatureM& object, const TStyleSlot& slot, int32_t r, int32_t& record) {
  // slot.byRange is a member pointer into the extras. Example: arrays made with n = 3 and a range
  // appended as index 4 give r = 4 past the end, so the record is -1 and the object is hidden.
  const TCompactArray<int32_t>& byRange = object.Extras().*slot.byRange;
  if (byRange.empty()) return false;
  record = static_cast<size_t>(r) < byRange.size() ? byRange[static_cast<size_t>(r)] : -1;
  return true;
}

// Gives the object its records of range r; one it has no record for hides it
// (out of the scale range).
void ApplyRangeStyles(TLayer& layer, TFeatureM& object, int32_t r) {
  // The mode bits are cleared first, so an object hidden in the previous range shows again unless
  // a missing record hides it now.
  object.state &= ~kStateStyleModeMask;
  // Pictures return with the bits already cleared, so they are shown in every range.
  if (object.type == FT_PICTURE) return;
  for (const TStyleSlot& slot : kStyleSlots) {
    int32_t record = -1;
    if (!RestyledAlone(slot.kind, object.type) || !RangeRecord(object, slot, r, record)) continue;
    // The -1 is still set as the draw record before the object is marked out of range.
    if (record < 0) {
      SetDrawRecord(layer, object, slot.kind, record);
      object.state |= kStateOutOfScaleRange;
    } else {
      // A selected object draws the range's record combined with its selection style.
      const int32_t selection = SelectionStyle(layer, object, slot.kind);
      SetDrawRecord(layer, object, slot.kind,
                    object.selected ? RecordWithSelection(layer, slot.kind, record, selection) : record);
    }
  }
}

// The same, noting a change of whether the object is shown (a search index
// keeps that).
void ApplyRangeToObject(TLayer& layer, TFeatureM& object, int32_t r) {
  // An object counts as shown only when its state is 0. The change is noted only when that flips,
  // either way.
  const bool wasShown = object.state == 0;
  ApplyRangeStyles(layer, object, r);
  if ((object.state == 0) != wasShown) NoteObjectsChanged(layer);
}

}  // namespace

void InitScaleThematic(TLayer& layer, int32_t n, int32_t) {
  // Clearing with restore returns the objects to their own styles when a thematic existed.
  ClearScaleThematic(layer, true);
  // A negative n becomes 0: the thematic exists but no range accepts items.
  if (n < 0) n = 0;
  TScaleThematic& st = layer.Styles().scaleThematic;
  st.exists = true;
  st.rangeCapacity = n;
  try {
    st.classes.resize(static_cast<size_t>(n));
    // Only live objects get arrays; deleted ones are left without.
    for (const auto& object : layer.Content().objects) MakeRecordArrays(*object, n);
  } catch (...) {
    // No half-made thematic is left behind when memory runs out.
    ClearScaleThematic(layer, false);
    throw;
  }
}

// Replacing the whole struct also resets the item cache and sets currentRange back to
// kNoRangeApplied.
void ClearScaleThematic(TLayer& layer, bool restore) {
  const bool existed = layer.Styles().scaleThematic.exists;
  layer.Param().styleMode &= ~kStyleModeScale;
  layer.Styles().scaleThematic = {};
  for (const auto& object : layer.Content().objects) DropRecordArrays(*object);
  // Deleted objects lose their arrays too, so none keeps records made for this thematic.
  for (const auto& object : layer.Content().deleted) DropRecordArrays(*object);
  // Restoring is skipped when no thematic existed, so clearing an unused layer does not re-style
  // its objects.
  if (existed && restore) ResetObjDrawStyles(layer);
}

// Ranges are not checked against each other; FindScaleRange takes the first that holds, so with
// overlaps the earlier one wins.
int32_t AddScaleRange(TLayer& layer, double lower, double upper) {
  TScaleThematic& st = layer.Styles().scaleThematic;
  if (!st.exists) return -1;
  st.ranges.push_back({lower, upper});
  return static_cast<int32_t>(st.ranges.size()) - 1;
}

int AddScaleClassItemBrush(TLayer& layer, int32_t range, int32_t classIndex, const TBrushAttrs& brush) {
  return StoreBrush(layer, range, classIndex, brush, true);
}

int AddScaleClassItemPen(TLayer& layer, int32_t range, int32_t classIndex, const TPenAttrs& pen) {
  return StorePen(layer, range, classIndex, pen, true);
}

int AddScaleClassItemSymb(TLayer& layer, int32_t range, int32_t classIndex, const TSymbolAttrs& symbol) {
  return StoreSymb(layer, range, classIndex, symbol, true);
}

int SetScaleClassItemBrush(TLayer& layer, int32_t range, int32_t classIndex, const TBrushAttrs& brush) {
  return StoreBrush(layer, range, classIndex, brush, false);
}

int SetScaleClassItemPen(TLayer& layer, int32_t range, int32_t classIndex, const TPenAttrs& pen) {
  return StorePen(layer, range, classIndex, pen, false);
}

int SetScaleClassItemSymb(TLayer& layer, int32_t range, int32_t classIndex, const TSymbolAttrs& symbol) {
  return StoreSymb(layer, range, classIndex, symbol, false);
}

TScaleClassItem* FindScaleItem(TLayer& layer, int32_t range, int32_t classIndex) {
  TScaleThematic& st = layer.Styles().scaleThematic;
  // The cache is checked before the range is validated. Two lookups of (2, 5) search the map once.
  // The pointer stays valid while other classes are added, because map nodes keep their address;
  // Clear and Init drop it along with the struct.
  if (range == st.cachedRange && classIndex == st.cachedClass) return st.cachedItem;
  TScaleClassItem* item = nullptr;
  if (AcceptsRange(st, range)) {
    auto& classSlots = st.classes[static_cast<size_t>(range)];
    if (auto found = classSlots.find(classIndex); found != classSlots.end()) item = &found->second;
  }
  // A failed lookup resets the cache rather than keeping the previous hit.
  if (!item) {
    ResetItemCache(st);
    return nullptr;
  }
  st.cachedRange = range;
  st.cachedClass = classIndex;
  st.cachedItem = item;
  return item;
}

bool GetScaleClassItem(TLayer& layer, int32_t range, int32_t classIndex, TScaleClassItem& item) {
  const TScaleClassItem* found = FindScaleItem(layer, range, classIndex);
  if (!found) return false;
  item = *found;
  return true;
}

// An object whose state is not 0 (hidden or out of range) is refused.
int SetScaleClassObj(TLayer& layer, int32_t range, int32_t classIndex, int32_t objectId) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object || object->state != 0) return 0;
  const TScaleClassItem* item = FindScaleItem(layer, range, classIndex);
  if (!item) return 0;
  // The item's -1 words are copied too, so a style the item lacks hides the object in that range.
  // The draw records themselves are not changed here; ApplyScaleRange or UpdateObjScaleStyle picks
  // the change up.
  for (const TStyleSlot& slot : kStyleSlots) {
    if (static_cast<size_t>(range) < (object->Extras().*slot.byRange).size())
      (object->EditExtras().*slot.byRange)[static_cast<size_t>(range)] = (*item)[static_cast<size_t>(slot.scaleWord)];
  }
  return 1;
}

int32_t FindScaleRange(TLayer& layer) {
  const TScaleThematic& st = layer.Styles().scaleThematic;
  if (!st.exists) return -1;
  // The draw context gives the starting scale factor and width. When the view supplies its own,
  // they override both and the view decides whether scales are shown as width.
  double s = layer.DrawContext().transform.k;
  int32_t width = layer.DrawContext().surfaceWidth;
  bool asWidth = layer.DrawContext().scaleAsWidth;
  if (ViewScaleAndWidth(layer.View(), s, width)) asWidth = ViewScalesAsWidth(layer.View());
  if (asWidth) InvertScaleVar(s, width);
  for (size_t i = 0; i < st.ranges.size(); ++i) {
    const TScaleRange& range = st.ranges[i];
    // In width presentation a range holds s when upper ≤ s ≤ lower, so lower is the larger end:
    // range {2000, 500} holds s = 1000.
    const bool holds = asWidth ? (range.upper <= s && s <= range.lower) : (range.lower <= s && s <= range.upper);
    if (holds) return static_cast<int32_t>(i);
  }
  return -1;
}

int ApplyScaleRange(TLayer& layer, int32_t r) {
  if (!layer.Styles().scaleThematic.exists) return 0;
  // With r < 0, every live object is marked out of range without its draw records being touched,
  // and the change is noted once.
  if (r < 0) {
    for (const auto& object : layer.Content().objects) object->state |= kStateOutOfScaleRange;
    NoteObjectsChanged(layer);
    return 1;
  }
  // Returns 1 even when no object changed.
  for (const auto& object : layer.Content().objects) ApplyRangeToObject(layer, *object, r);
  return 1;
}

void ApplyScaleRangeForPass(TLayer& layer) {
  // Runs only when the style mode is exactly the scale mode; any other bit set alongside it skips
  // the pass.
  if (layer.Param().styleMode != kStyleModeScale) return;
  const int32_t r = FindScaleRange(layer);
  // currentRange is stored only after a successful apply, so without a thematic it keeps its value
  // and every pass tries again.
  if (r != layer.Styles().scaleThematic.currentRange && ApplyScaleRange(layer, r)) layer.Styles().scaleThematic.currentRange = r;
}

void UpdateObjScaleStyle(TLayer& layer, TFeatureM& object, bool combine) {
  int32_t r = layer.Styles().scaleThematic.currentRange;
  // Until a pass has applied a range, the range is found afresh on each call.
  if (r == kNoRangeApplied) r = FindScaleRange(layer);
  if (r < 0) return;
  for (const TStyleSlot& slot : kStyleSlots) {
    int32_t record = -1;
    // Unlike ApplyRangeStyles, this neither clears nor sets the hidden bits; -1 records pass
    // through as they are, and combine adds the selection style only to real records.
    if (!RestyledAlone(slot.kind, object.type) || !RangeRecord(object, slot, r, record)) continue;
    SetDrawRecord(layer, object, slot.kind,
                  (combine && record >= 0)
                      ? RecordWithSelection(layer, slot.kind, record, SelectionStyle(layer, object, slot.kind))
                      : record);
  }
}

// Each end is inverted in place for a surface n pixels wide. currentRange and the objects' applied
// styles are not recomputed here.
void InvertScaleRanges(TLayer& layer, int n) {
  for (TScaleRange& range : layer.Styles().scaleThematic.ranges) {
    InvertScaleVar(range.lower, n);
    InvertScaleVar(range.upper, n);
  }
}

}  // namespace polvex
