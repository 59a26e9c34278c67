#pragma once
// Attribute values of a layer's objects, by field index or name. Values are
// texts; the Restrict forms write at most size - 1 characters and a zero.
#include <cstdint>
#include <string_view>

#include "kernel/model/feature.h"

namespace polvex {

class TLayer;

// Writes the value and a zero into buffer (which must hold it); 1, or 0.
int GetValueFieldObject(TLayer& layer, int32_t objectId, int32_t index, char* buffer);
// The value cut to size - 1 characters and a zero; 0 when nothing can be written.
int GetValueFieldObjectRestrict(TLayer& layer, int32_t objectId, int32_t index, char* buffer, int32_t size);
int SetValueFieldObject(TLayer& layer, int32_t objectId, int32_t index, std::string_view text);
int GetValueFieldObjectByName(TLayer& layer, int32_t objectId, std::string_view fieldName, char* buffer);
int GetValueFieldObjectByNameRestrict(TLayer& layer, int32_t objectId, std::string_view fieldName, char* buffer,
                                      int32_t size);
int SetValueFieldObjectByName(TLayer& layer, int32_t objectId, std::string_view fieldName, std::string_view text);
// Empty for an index outside the object's values.
std::string_view GetFieldValue(const TLayer& layer, const TFeatureM& object, int32_t index);
int SetFieldValue(TLayer& layer, TFeatureM& object, int32_t index, std::string_view text);

}  // namespace polvex
