// A layer's objects: ids, lookup, walks with the shared cursor, deletion with
// the stack of deleted objects, visibility and the selection list's upkeep.
#include <algorithm>
#include <limits>

#include "kernel/model/styles/draw_records.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/layer.h"
#include "kernel/model/selection/selection.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/store/geometry_store.h"
#include "kernel/model/objects/object_memory.h"
#include "kernel/model/objects/user_ids.h"
#include "kernel/model/layer/view_services.h"

namespace polvex {

namespace {

// The EventMask bit that asks for deletion events.
constexpr int32_t kEventMaskDeletions = 2;

// objects stays sorted by id with no duplicates, because AppendObject and RestoreDelObj keep that
// order. This gives the first object whose id is not below objectId.
TObjectList::const_iterator LowerBoundById(const TObjectList& list, int32_t objectId) {
  return std::lower_bound(list.begin(), list.end(), objectId,
                          [](const std::unique_ptr<TFeatureM>& o, int32_t wanted) { return o->id < wanted; });
}

}  // namespace

// Ids only grow from lastId. At the int32 maximum, every further request gets -1 instead of
// wrapping around.
int32_t TLayer::NewObjectId() {
  if (lastId == std::numeric_limits<int32_t>::max()) return -1;
  return ++lastId;
}

// The id may be -1 once ids are used up, and AppendObject refuses an object with a negative id.
void TLayer::InitFeatureM(TFeatureM& object) {
  object.id = NewObjectId();
  object.uiId = -1;
  object.state = 0;
  object.selected = 0;
  object.extras.Set(&TFeatureExtras::thematicClass, 0);
  SetSelectionBrush(*this, object, defSelBrush);
  SetSelectionPen(*this, object, defSelPen);
  object.labelHalfWidth = 0;
  object.labelHalfHeight = 0;
  DropRangeRecords(object.extras);
}

// Also empties the layer's partBox, which SetPart3DVertices sets to the box of the last 3-D part
// it set.
void TLayer::InitNewFeature(TFeatureM& object) {
  InitFeatureM(object);
  object.extras.Set(&TFeatureExtras::labelDx, 0.0);
  object.extras.Set(&TFeatureExtras::labelDy, 0.0);
  object.extras.Set(&TFeatureExtras::reserved152, std::array<uint8_t, 8>{});
  object.extras.Set(&TFeatureExtras::text, std::nullopt);
  object.extras.Set(&TFeatureExtras::picture, std::nullopt);
  partBox = EmptyRectD();
}

// Refuses a null object, a negative id, and any id not above the last object's id, so appending
// keeps the list sorted for LowerBoundById.
TFeatureM* TLayer::AppendObject(std::unique_ptr<TFeatureM> object) {
  if (!object || object->id < 0) return nullptr;
  if (!objects.empty() && objects.back()->id >= object->id) return nullptr;
  // lastId grows to the newcomer's id, so NewObjectId never hands that id out again.
  lastId = std::max(lastId, object->id);
  // While the user-id cache holds, a newcomer's id goes into it at once.
  if (uiCacheValid) object->uiId = ReadUIFea(*this, *object);
  objects.push_back(std::move(object));
  NoteObjectsChanged(*this);
  // A remembered miss must not hide the new object.
  EmptyLookupCache();
  return objects.back().get();
}

TFeatureM* TLayer::GetObjById(int32_t objectId) {
  // A negative id empties the cache and finds nothing.
  if (objectId < 0) {
    EmptyLookupCache();
    return nullptr;
  }
  // A hit in the one-entry cache answers at once. Otherwise the slot whose index equals the id is
  // tried, and a binary search is the fallback. A miss is cached too, as null.
  if (objectId == cachedId) return cachedObj;
  TFeatureM* found = nullptr;
  if (objectId < static_cast<int32_t>(objects.size()) && objects[objectId]->id == objectId)
    found = objects[objectId].get();
  else
    found = FindObjById(objectId);
  cachedId = objectId;
  cachedObj = found;
  return found;
}

// Reads objects only and leaves the lookup cache alone.
TFeatureM* TLayer::FindObjById(int32_t objectId) const {
  const auto it = LowerBoundById(objects, objectId);
  return (it != objects.end() && (*it)->id == objectId) ? it->get() : nullptr;
}

void TLayer::EmptyLookupCache() {
  cachedId = -1;
  cachedObj = nullptr;
}

// Clears every raw pointer the layer keeps to the object, so none is left pointing at it once it
// is released or stacked.
void TLayer::ForgetObject(const TFeatureM* object) {
  if (cachedObj == object) EmptyLookupCache();
  if (editObj == object) editObj = nullptr;
  if (cur == object) cur = nullptr;
}

void TLayer::RemoveFromSelection(TFeatureM* object) {
  const auto it = std::find(selection.begin(), selection.end(), object);
  if (it != selection.end()) selection.erase(it);
}

// The flag and the list change together, and only when the state really changes, so an object is
// never listed twice. The selection look is applied in every case.
void TLayer::MarkObjSelected(TFeatureM& object, int select) {
  if (select && !object.selected) {
    selection.push_back(&object);
    object.selected = 1;
  } else if (!select && object.selected) {
    RemoveFromSelection(&object);
    object.selected = 0;
  }
  ApplySelectionLook(*this, object, object.selected && ShowsSelectionLook(*this));
}

// 0 when nothing was selected; otherwise each selected object is unmarked and drawn without its
// selection look.
int TLayer::ClearSelection() {
  if (selection.empty()) return 0;
  for (TFeatureM* object : selection) {
    object->selected = 0;
    ApplySelectionLook(*this, *object, false);
  }
  // The list keeps its room: a host that selects again and again does not
  // grow it anew each time.
  selection.clear();
  return 1;
}

void TLayer::DeleteObj(int32_t objectId) {
  if (TFeatureM* object = GetObjById(objectId)) DeleteFea(object, 1);
}

// The pointer must be the very object stored under its id, or nothing changes. A flag of 0
// releases the object even when param.keepDeleted asks to keep deleted ones.
void TLayer::DeleteFea(TFeatureM* object, int flag) {
  if (!object) return;
  if (cachedObj == object) EmptyLookupCache();
  const auto it = LowerBoundById(objects, object->id);
  if (it == objects.end() || it->get() != object) return;
  // Ownership moves out before the erase, so the object lives on until the call ends or the
  // deleted stack takes it.
  std::unique_ptr<TFeatureM> owned = std::move(objects[it - objects.begin()]);
  objects.erase(it);
  NoteObjectsChanged(*this);
  if (owned->selected) {
    RemoveFromSelection(owned.get());
    owned->selected = 0;
  }
  ForgetObject(owned.get());
  if (param.keepDeleted && flag) deleted.push_back(std::move(owned));
}

// Without deletion events, one pass splits the objects into kept and disposed ones while keeping
// the id order. With events, each object is removed on its own, between a deleting event and a
// deleted event.
void TLayer::DeleteSelObjs(int flag) {
  const bool keep = param.keepDeleted && flag;
  const bool eventsOn = (ViewEventMask(view) & kEventMaskDeletions) != 0;
  auto dispose = [&](std::unique_ptr<TFeatureM> owned) {
    ForgetObject(owned.get());
    if (keep) deleted.push_back(std::move(owned));  // selected stays set: restore re-styles it
  };

  if (!eventsOn) {
    TObjectList kept;
    kept.reserve(objects.size());
    for (auto& object : objects) {
      if (object->selected)
        dispose(std::move(object));
      else
        kept.push_back(std::move(object));
    }
    objects = std::move(kept);
    NoteObjectsChanged(*this);
    selection.clear();
    return;
  }

  // The host may call back into the kernel from every event: between events the
  // list holds no empty slot and the selection no released object.
  SetViewAddEventParam(view, id);
  // The ids are gathered first because the host may change objects during events. Each id is
  // looked up again and skipped when the object is gone or no longer selected.
  std::vector<int32_t> ids;
  for (const auto& object : objects)
    if (object->selected) ids.push_back(object->id);
  for (const int32_t objectId : ids) {
    TFeatureM* object = FindObjById(objectId);
    if (!object || !object->selected) continue;
    SendViewEvent(view, EV_OBJECT_DELETING, objectId);
    // Looked up again because the host may have deleted the object while handling the event.
    object = FindObjById(objectId);
    if (!object) continue;
    // The iterator points at this id, since FindObjById has just found it.
    const auto it = LowerBoundById(objects, objectId);
    std::unique_ptr<TFeatureM> owned = std::move(objects[it - objects.begin()]);
    objects.erase(it);
    NoteObjectsChanged(*this);
    RemoveFromSelection(owned.get());
    dispose(std::move(owned));
    SendViewEvent(view, EV_OBJECT_DELETED, -1);
  }
}

// Unlike DeleteFea, the object goes to the caller, not to the deleted stack, after
// TakeVerticesOutOfStore has run on it. Null for an unknown id.
std::unique_ptr<TFeatureM> TLayer::ExtractObj(int32_t objectId) {
  TFeatureM* object = GetObjById(objectId);
  // The cache is emptied whatever the result, since a found object leaves the list.
  EmptyLookupCache();
  if (!object) return nullptr;
  const auto it = LowerBoundById(objects, objectId);
  std::unique_ptr<TFeatureM> owned = std::move(objects[it - objects.begin()]);
  objects.erase(it);
  NoteObjectsChanged(*this);
  if (owned->selected) {
    RemoveFromSelection(owned.get());
    owned->selected = 0;
  }
  ForgetObject(owned.get());
  TakeVerticesOutOfStore(*owned);
  return owned;
}

void TLayer::ClearObjs() {
  // The batch lives for the whole call, so pages that empty while objects and the deleted stack
  // are freed go back to the system together when it ends.
  const TObjectMemoryBatch releasingTogether;
  // Raw pointers are dropped before the objects they point to are freed.
  selection.clear();
  editObj = nullptr;
  cur = nullptr;
  objects.clear();
  NoteObjectsChanged(*this);
  deleted.clear();
  EmptyLookupCache();
  fields.clear();
  lastFieldIndex = -1;
}

// The newest deleted object is released for good; an empty stack is ignored.
void TLayer::PopDelObj() {
  if (!deleted.empty()) deleted.pop_back();
}

void TLayer::ClearDelObjs() { deleted.clear(); }

// The old id is kept only when that is asked for and the id is still free; otherwise a fresh id is
// taken. For example, a deleted object with id 5, restored with keepOldId 1, comes back as 5 when
// no object has taken 5.
int32_t TLayer::RestoreDelObj(int keepOldId) {
  if (deleted.empty()) return -1;
  TFeatureM& top = *deleted.back();
  const bool newId = !keepOldId || GetObjById(top.id) != nullptr;
  if (newId) {
    const int32_t fresh = NewObjectId();
    if (fresh < 0) return -1;  // ids used up: the object stays on the stack
    top.id = fresh;
  }
  std::unique_ptr<TFeatureM> object = std::move(deleted.back());
  deleted.pop_back();
  TFeatureM* restored = object.get();
  // Inserting at the lower bound keeps objects sorted by id.
  objects.insert(LowerBoundById(objects, restored->id), std::move(object));
  NoteObjectsChanged(*this);
  EmptyLookupCache();
  // The selection list no longer holds the object, so it comes back unselected and its draw style
  // is updated.
  if (restored->selected) {
    restored->selected = 0;
    UpdateObjDrawStyle(*this, *restored, 0);
  }
  return restored->id;
}

// Visible means a state of exactly 0, so any state bit that is set counts as hidden.
int TLayer::IsVisibleObj(int32_t objectId) {
  const TFeatureM* object = GetObjById(objectId);
  return (object && object->state == 0) ? 1 : 0;
}

int TLayer::SetVisibleObj(int32_t objectId, int visible) {
  TFeatureM* object = GetObjById(objectId);
  if (!object) return 0;
  // Hiding a selected object first unselects it, so the selection does not list it. Only
  // kStateHiddenByHost changes, and the other state bits are kept.
  if (!visible && object->selected) MarkObjSelected(*object, 0);
  if (visible)
    object->state &= ~kStateHiddenByHost;
  else
    object->state |= kStateHiddenByHost;
  NoteObjectsChanged(*this);
  return 1;
}

}  // namespace polvex
