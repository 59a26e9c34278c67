// Attribute values of a layer's objects, by field index or name.
#include "kernel/model/objects/field_values.h"

#include <algorithm>
#include <cstring>

#include "kernel/model/layer.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/user_ids.h"

namespace polvex {

namespace {

// Null when there is no object or the index is outside the values the object actually holds. An
// index of a field for which the object has no value yet also counts as missing, so each getter
// shares this one bounds test.
const std::string* ValueOf(const TFeatureM* object, int32_t index) {
  if (!object || index < 0 || static_cast<size_t>(index) >= object->values.size()) return nullptr;
  return &object->values[index];
}

}  // namespace

std::string_view GetFieldValue(const TLayer& /*layer*/, const TFeatureM& object, int32_t index) {
  const std::string* value = ValueOf(&object, index);
  return value ? std::string_view(*value) : std::string_view();
}

int SetFieldValue(TLayer& layer, TFeatureM& object, int32_t index, std::string_view text) {
  // An index of the field list is valid even where the object has fewer values.
  const size_t needed = std::max(object.values.size(), layer.Content().fields.size());
  if (index < 0 || static_cast<size_t>(index) >= needed) return 0;
  // Grows the values to cover every field, not just index. An object with 2 values in a layer of 5
  // fields gets needed = 5, and after writing index 1 it holds 5 values.
  if (object.values.size() < needed) object.values.resize(needed);
  object.values[index].assign(text);
  // When the layer's user-id cache is in use and this index is its source field, the object's id
  // is read again from the new text so the cache stays in step.
  if (layer.Content().uiCacheValid && index == layer.Param().uiField) object.uiId = ReadUIFea(layer, object);
  return 1;
}

int GetValueFieldObject(TLayer& layer, int32_t objectId, int32_t index, char* buffer) {
  const std::string* value = ValueOf(layer.GetObjById(objectId), index);
  if (!value || !buffer) return 0;
  // Copies size() + 1 bytes so the zero after c_str() comes along; the caller's buffer must have
  // that room.
  std::memcpy(buffer, value->c_str(), value->size() + 1);
  return 1;
}

int GetValueFieldObjectRestrict(TLayer& layer, int32_t objectId, int32_t index, char* buffer, int32_t size) {
  const std::string* value = ValueOf(layer.GetObjById(objectId), index);
  // A buffer that cannot hold even the zero gets nothing.
  if (!value || !buffer || size <= 0) return 0;
  // With size 4 and a value of 10 characters, n is 3: three characters and the zero fill all four
  // bytes. A shorter value is copied whole.
  const size_t n = std::min(value->size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, value->data(), n);
  buffer[n] = '\0';
  return 1;
}

int SetValueFieldObject(TLayer& layer, int32_t objectId, int32_t index, std::string_view text) {
  TFeatureM* object = layer.GetObjById(objectId);
  return object ? SetFieldValue(layer, *object, index, text) : 0;
}

int GetValueFieldObjectByName(TLayer& layer, int32_t objectId, std::string_view fieldName, char* buffer) {
  const int32_t index = GetFieldIndexByName(layer, fieldName);
  // A name the layer lacks gives 0 before any object is looked up.
  return index < 0 ? 0 : GetValueFieldObject(layer, objectId, index, buffer);
}

int GetValueFieldObjectByNameRestrict(TLayer& layer, int32_t objectId, std::string_view fieldName, char* buffer,
                                              int32_t size) {
  const int32_t index = GetFieldIndexByName(layer, fieldName);
  return index < 0 ? 0 : GetValueFieldObjectRestrict(layer, objectId, index, buffer, size);
}

int SetValueFieldObjectByName(TLayer& layer, int32_t objectId, std::string_view fieldName, std::string_view text) {
  const int32_t index = GetFieldIndexByName(layer, fieldName);
  return index < 0 ? 0 : SetValueFieldObject(layer, objectId, index, text);
}

}  // namespace polvex
