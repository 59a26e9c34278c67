// Finding objects by user id, the integer value of the layer's user-id field,
// through the per-object cache that a lookup fills when it is off.
#include "kernel/model/layer.h"

namespace polvex {

namespace {

// The user id of an object: cached while the cache holds, else read now.
int32_t CurrentUI(const TLayer& layer, const TFeatureM& object) {
  return layer.uiCacheValid ? object.uiId : layer.ReadUIFea(object);
}

}  // namespace

int32_t TLayer::GetUIObjById(int32_t objectId) {
  const TFeatureM* object = GetObjById(objectId);
  return object ? CurrentUI(*this, *object) : -1;
}

TFeatureM* TLayer::GetObjByUI(int32_t uiId) {
  if (!uiCacheValid && !FillUICache()) return nullptr;
  if (cachedObj && cachedObj->uiId == uiId) return cachedObj;
  for (auto& object : objects) {
    if (object->uiId == uiId) {
      cachedId = object->id;
      cachedObj = object.get();
      return cachedObj;
    }
  }
  return nullptr;
}

int32_t TLayer::GetIdObjByUI(int32_t uiId) {
  const TFeatureM* object = GetObjByUI(uiId);
  return object ? object->id : -1;
}

int32_t TLayer::GetCountObjsByUI(int32_t uiId) {
  if (!uiCacheValid && !FillUICache()) return 0;
  int32_t count = 0;
  for (const auto& object : objects)
    if (object->uiId == uiId) ++count;
  return count;
}

int TLayer::GetObjsByUI(int32_t uiId, int32_t* out) {
  if (!out || (!uiCacheValid && !FillUICache())) return 0;
  int32_t written = 0;
  for (const auto& object : objects)
    if (object->uiId == uiId) out[written++] = object->id;
  return written > 0 ? 1 : 0;
}

int TLayer::GetUISelectObjects(int32_t* out) {
  if (!out || !HasUIField() || selection.empty()) return 0;
  int32_t i = 0;
  for (const TFeatureM* object : selection) out[i++] = CurrentUI(*this, *object);
  return 1;
}

int TLayer::GetUIAllObjects(int32_t* out) {
  if (!out || !HasUIField() || objects.empty()) return 0;
  int32_t i = 0;
  for (const auto& object : objects) out[i++] = CurrentUI(*this, *object);
  return 1;
}

void TLayer::ChangeUIField(int32_t newIndex) {
  if (newIndex < 0) newIndex = -1;
  if (newIndex == param.uiField) return;
  const int32_t previous = param.uiField;
  param.uiField = newIndex;
  if (FillUICache()) return;
  // A field that cannot serve keeps the previous one; the cache stays off, so
  // the next lookup fills it from the index in force.
  if (newIndex >= 0) param.uiField = previous;
}

}  // namespace polvex
