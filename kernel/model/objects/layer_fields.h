#pragma once
// A layer's attribute field list: lookup by name, adding and removing fields
// (every object's values follow), descriptions, the exchange form, the fields
// of a file just opened and the two label-position fields.
#include <cstdint>
#include <string_view>
#include <vector>

#include "kernel/model/feature.h"

namespace polvex {

class TLayer;

int32_t GetFieldCount(const TLayer& layer);
// Exact, case-sensitive match starting at the field found last; -1 when none.
int32_t FindField(TLayer& layer, std::string_view fieldName);
int32_t GetFieldIndexByName(TLayer& layer, std::string_view fieldName);
// Points into the layer's own storage; null outside the list.
const char* GetFieldNameByIndex(const TLayer& layer, int32_t index);
// The index of an existing field of that name (nothing changed), else the new
// field's index; every object gets the default value (empty when null).
int32_t AddField(TLayer& layer, std::string_view fieldName, int32_t type, const char* defaultValue, int32_t width,
                 int32_t decimals);
// 1, or 0 for an index outside the list; label and user-id fields follow.
int RemoveField(TLayer& layer, int32_t index);
// type | decimals << 3 | width << 13; 0 for an index outside the list.
int32_t GetFieldTypeCode(const TLayer& layer, int32_t index);
int GetDBTypeInfo(const TLayer& layer, int32_t index, int32_t& type, int32_t& width, int32_t& decimals);
int Get_DBTypeInfoExt(const TLayer& layer, int32_t index, TFieldSpec& spec);
// One exchange record per field; the names point into the layer's own strings.
void GetFieldSpecs(const TLayer& layer, TFieldSpec* out);
void CreateFieldsFromSpecs(TLayer& layer, const TFieldSpec* specs, int32_t count);
void CopyFieldDefs(TLayer& layer, const std::vector<field_DB_struct>* source);
void ClearFields(TLayer& layer);
// The field list of a file just opened: all of fileFields, or only the listed
// field numbers in the listed order; then the label field becomes the first
// field not named "ID".
void AdoptFileFieldDefs(TLayer& layer, const std::vector<field_DB_struct>& fileFields,
                        const std::vector<int32_t>* selection);
void EnsureLabelPosFields(TLayer& layer);
int ReadLabelPos(TLayer& layer);
int WriteLabelPos(TLayer& layer);

}  // namespace polvex
