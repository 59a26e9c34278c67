// Finding objects by user id, the integer value of the layer's user-id field,
// through the per-object cache that a lookup fills when it is off.
#include "kernel/model/objects/user_ids.h"

#include <charconv>

#include "kernel/model/layer.h"
#include "kernel/model/layer/small_helpers.h"
#include "platform/ascii_text.h"

namespace polvex {

namespace {

// The user id of an object: cached while the cache holds, else read now.
int32_t CurrentUI(const TLayer& layer, const TFeatureM& object) {
  return layer.Content().uiCacheValid ? object.uiId : ReadUIFea(layer, object);
}

}  // namespace

int HasUIField(const TLayer& layer) {
  const int32_t index = layer.Param().uiField;
  // The index must name one of the layer's fields, and that field's type must be 2, 3 or 4.
  if (index < 0 || index >= static_cast<int32_t>(layer.Content().fields.size())) return 0;
  const int32_t type = layer.Content().fields[index].type;
  return (type == 2 || type == 3 || type == 4) ? 1 : 0;
}

int32_t ReadUIFea(const TLayer& layer, const TFeatureM& object) {
  const int32_t index = layer.Param().uiField;
  // The index is checked against this object's values, not the layer's fields.
  if (index < 0 || index >= static_cast<int32_t>(object.values.size())) return -1;
  const std::string_view text = platform::TrimmedControls(object.values[index]);
  // A lone "-" is refused here whatever IsIntegerStr says of it.
  if (!IsIntegerStr(text) || text == "-") return -1;
  int32_t value = -1;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse and fit in int32_t, so "12" gives 12 and "99999999999" gives -1. A
  // field reading -1 looks the same as no id.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return -1;
  return value;
}

// Zero turns the cache off. Any other value fills it, giving 0 when the layer has no usable field.
int CasheUI(TLayer& layer, int on) {
  if (!on) {
    layer.Content().uiCacheValid = 0;
    return 1;
  }
  return FillUICache(layer);
}

int FillUICache(TLayer& layer) {
  if (!HasUIField(layer)) {
    layer.Content().uiCacheValid = 0;
    return 0;
  }
  // Every object is rewritten, and objects whose value does not parse get -1.
  for (auto& object : layer.Content().objects) object->uiId = ReadUIFea(layer, *object);
  layer.Content().uiCacheValid = 1;
  return 1;
}

int32_t GetUIObjById(TLayer& layer, int32_t objectId) {
  const TFeatureM* object = layer.GetObjById(objectId);
  return object ? CurrentUI(layer, *object) : -1;
}

TFeatureM* GetObjByUI(TLayer& layer, int32_t uiId) {
  // The cache is filled on first use. Without a usable field there is no result.
  if (!layer.Content().uiCacheValid && !FillUICache(layer)) return nullptr;
  // The layer's remembered last hit is checked before scanning. A miss stores the first match in
  // list order.
  if (layer.Cursor().cachedObj && layer.Cursor().cachedObj->uiId == uiId) return layer.Cursor().cachedObj;
  for (auto& object : layer.Content().objects) {
    if (object->uiId == uiId) {
      layer.Cursor().cachedId = object->id;
      layer.Cursor().cachedObj = object.get();
      return layer.Cursor().cachedObj;
    }
  }
  return nullptr;
}

int HasObjByUI(TLayer& layer, int32_t uiId) { return GetObjByUI(layer, uiId) ? 1 : 0; }

int32_t GetIdObjByUI(TLayer& layer, int32_t uiId) {
  const TFeatureM* object = GetObjByUI(layer, uiId);
  return object ? object->id : -1;
}

int32_t GetCountObjsByUI(TLayer& layer, int32_t uiId) {
  // Fills the cache like GetObjByUI, and counts 0 when there is no usable field.
  if (!layer.Content().uiCacheValid && !FillUICache(layer)) return 0;
  int32_t count = 0;
  for (const auto& object : layer.Content().objects)
    if (object->uiId == uiId) ++count;
  return count;
}

int GetObjsByUI(TLayer& layer, int32_t uiId, int32_t* out) {
  // `out` needs room for GetCountObjsByUI entries. The return is 1 only when at least one id was
  // written.
  if (!out || (!layer.Content().uiCacheValid && !FillUICache(layer))) return 0;
  int32_t written = 0;
  for (const auto& object : layer.Content().objects)
    if (object->uiId == uiId) out[written++] = object->id;
  return written > 0 ? 1 : 0;
}

int GetUISelectObjects(TLayer& layer, int32_t* out) {
  // `out` needs one entry per selected object. CurrentUI reads values directly while the cache is
  // off and does not fill it.
  if (!out || !HasUIField(layer) || layer.Content().selection.empty()) return 0;
  int32_t i = 0;
  for (const TFeatureM* object : layer.Content().selection) out[i++] = CurrentUI(layer, *object);
  return 1;
}

int GetUIAllObjects(TLayer& layer, int32_t* out) {
  // `out` needs one entry per object in the list, in list order.
  if (!out || !HasUIField(layer) || layer.Content().objects.empty()) return 0;
  int32_t i = 0;
  for (const auto& object : layer.Content().objects) out[i++] = CurrentUI(layer, *object);
  return 1;
}

void ChangeUIField(TLayer& layer, int32_t newIndex) {
  // Any negative index becomes -1, meaning no field.
  if (newIndex < 0) newIndex = -1;
  if (newIndex == layer.Param().uiField) return;
  const int32_t previous = layer.Param().uiField;
  layer.Param().uiField = newIndex;
  // With -1 the fill always fails, so -1 is kept with the cache off. For example, with a previous
  // index of 3 and a new index 7 of an unsuitable type, the index returns to 3.
  if (FillUICache(layer)) return;
  // A field that cannot serve keeps the previous one; the cache stays off, so
  // the next lookup fills it from the index in force.
  if (newIndex >= 0) layer.Param().uiField = previous;
}

}  // namespace polvex
