// Attribute values of objects, by field index or name. Values are texts; the
// Restrict forms write at most size - 1 characters and a zero.
#include <algorithm>
#include <cstring>

#include "kernel/model/layer.h"

namespace polvex {

namespace {

const std::string* ValueOf(const TFeatureM* object, int32_t index) {
  if (!object || index < 0 || static_cast<size_t>(index) >= object->values.size()) return nullptr;
  return &object->values[index];
}

}  // namespace

std::string_view TLayer::GetFieldValue(const TFeatureM& object, int32_t index) const {
  const std::string* value = ValueOf(&object, index);
  return value ? std::string_view(*value) : std::string_view();
}

int TLayer::SetFieldValue(TFeatureM& object, int32_t index, std::string_view text) {
  // An index of the field list is valid even where the object has fewer values.
  const size_t needed = std::max(object.values.size(), fields.size());
  if (index < 0 || static_cast<size_t>(index) >= needed) return 0;
  if (object.values.size() < needed) object.values.resize(needed);
  object.values[index].assign(text);
  if (uiCacheValid && index == param.uiField) object.uiId = ReadUIFea(object);
  return 1;
}

int TLayer::GetValueFieldObject(int32_t objectId, int32_t index, char* buffer) {
  const std::string* value = ValueOf(GetObjById(objectId), index);
  if (!value || !buffer) return 0;
  std::memcpy(buffer, value->c_str(), value->size() + 1);
  return 1;
}

int TLayer::GetValueFieldObjectRestrict(int32_t objectId, int32_t index, char* buffer, int32_t size) {
  const std::string* value = ValueOf(GetObjById(objectId), index);
  // A buffer that cannot hold even the zero gets nothing.
  if (!value || !buffer || size <= 0) return 0;
  const size_t n = std::min(value->size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, value->data(), n);
  buffer[n] = '\0';
  return 1;
}

int TLayer::SetValueFieldObject(int32_t objectId, int32_t index, std::string_view text) {
  TFeatureM* object = GetObjById(objectId);
  return object ? SetFieldValue(*object, index, text) : 0;
}

int TLayer::GetValueFieldObjectByName(int32_t objectId, std::string_view fieldName, char* buffer) {
  const int32_t index = GetFieldIndexByName(fieldName);
  return index < 0 ? 0 : GetValueFieldObject(objectId, index, buffer);
}

int TLayer::GetValueFieldObjectByNameRestrict(int32_t objectId, std::string_view fieldName, char* buffer,
                                              int32_t size) {
  const int32_t index = GetFieldIndexByName(fieldName);
  return index < 0 ? 0 : GetValueFieldObjectRestrict(objectId, index, buffer, size);
}

int TLayer::SetValueFieldObjectByName(int32_t objectId, std::string_view fieldName, std::string_view text) {
  const int32_t index = GetFieldIndexByName(fieldName);
  return index < 0 ? 0 : SetValueFieldObject(objectId, index, text);
}

}  // namespace polvex
