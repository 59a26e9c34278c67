// A layer's attribute field list: lookup by name, adding and removing fields
// (every object's values follow), descriptions, the exchange form, the fields
// of a file just opened and the two label-position fields.
#include <algorithm>
#include <cstdint>

#include "kernel/model/layer.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// Names of the two fields that store label offsets; type code 5 is the field type they are created
// with.
constexpr const char* kLabelPosX = "XLabelPos";
constexpr const char* kLabelPosY = "YLabelPos";
constexpr int32_t kFloatFieldType = 5;

// An index that names a field after removed moves down; the removed one becomes -1.
int32_t FollowRemoval(int32_t index, int32_t removed) {
  // Removing field 2 makes index 2 become -1 and index 4 become 3, while 1 and -1 stay as they
  // are.
  if (index == removed) return -1;
  return index > removed ? index - 1 : index;
}

template <class Fn>
void ForEveryObject(TObjectList& live, TObjectList& deleted, Fn&& fn) {
  for (auto& object : live) fn(*object);
  for (auto& object : deleted) fn(*object);
}

}  // namespace

// The search starts at the field found last and wraps around. With 5 fields and lastFieldIndex 3,
// it tries 3 and 4, then 0 to 2. A hit becomes the next start and a miss resets it to -1. Names
// compare exactly.
int32_t TLayer::FindField(std::string_view fieldName) {
  const int32_t count = GetFieldCount();
  const int32_t start = std::clamp(lastFieldIndex, 0, count);
  auto matchIn = [&](int32_t from, int32_t to) -> int32_t {
    for (int32_t i = from; i < to; ++i)
      if (fields[i].name == fieldName) return lastFieldIndex = i;
    return -1;
  };
  int32_t found = matchIn(start, count);
  if (found < 0) found = matchIn(0, start);
  if (found < 0) lastFieldIndex = -1;
  return found;
}

const char* TLayer::GetFieldNameByIndex(int32_t index) const {
  // The pointer refers to the stored name and lasts only until the field list changes.
  if (index < 0 || index >= GetFieldCount()) return nullptr;
  return fields[index].name.c_str();
}

int32_t TLayer::AddField(std::string_view fieldName, int32_t type, const char* defaultValue, int32_t width,
                         int32_t decimals) {
  const int32_t existing = FindField(fieldName);
  // A name already present returns its index, and the type, width and default are not applied.
  if (existing >= 0) return existing;
  const int32_t index = GetFieldCount();
  fields.push_back({std::string(fieldName), type, width, decimals});
  const std::string value = defaultValue ? defaultValue : "";
  // Deleted objects keep their values in step too: they may be restored.
  ForEveryObject(objects, deleted, [&](TFeatureM& object) {
    // An object holding fewer values than fields is padded with empty strings, so the inserted
    // value lands exactly at the new index.
    if (object.values.size() < static_cast<size_t>(index)) object.values.resize(index);
    object.values.insert(object.values.begin() + index, value);
  });
  return index;
}

// Returns 1 once the field and each object's value at that index are gone, and 0 for an index out
// of range.
int TLayer::RemoveField(int32_t index) {
  if (index < 0 || index >= GetFieldCount()) return 0;
  fields.erase(fields.begin() + index);
  ForEveryObject(objects, deleted, [&](TFeatureM& object) {
    if (static_cast<size_t>(index) < object.values.size()) object.values.erase(object.values.begin() + index);
  });
  // The label field, user-id field and lookup start are shifted the same way as the objects'
  // values.
  param.labelField = FollowRemoval(param.labelField, index);
  // The cached user ids came from the removed field: they no longer hold.
  if (param.uiField == index) uiCacheValid = 0;
  param.uiField = FollowRemoval(param.uiField, index);
  lastFieldIndex = FollowRemoval(lastFieldIndex, index);
  return 1;
}

int32_t TLayer::GetFieldTypeCode(int32_t index) const {
  if (index < 0 || index >= GetFieldCount()) return 0;
  const field_DB_struct& f = fields[index];
  // Packs the type into bits 0 to 2, decimals from bit 3 and width from bit 13; type 5, decimals 2
  // and width 10 give 5 + 16 + 81920 = 81941.
  const uint32_t code = (static_cast<uint32_t>(f.type) & 7u) | (static_cast<uint32_t>(f.decimals) << 3) |
                        (static_cast<uint32_t>(f.width) << 13);
  return static_cast<int32_t>(code);
}

int TLayer::GetDBTypeInfo(int32_t index, int32_t& type, int32_t& width, int32_t& decimals) const {
  if (index < 0 || index >= GetFieldCount()) return 0;
  type = fields[index].type;
  width = fields[index].width;
  decimals = fields[index].decimals;
  return 1;
}

int TLayer::Get_DBTypeInfoExt(int32_t index, TFieldSpec& spec) const {
  if (index < 0 || index >= GetFieldCount()) return 0;
  const field_DB_struct& f = fields[index];
  // The spec's name points into the layer's own field storage.
  spec = {f.name.c_str(), f.type, f.width, f.decimals};
  return 1;
}

void TLayer::GetFieldSpecs(TFieldSpec* out) const {
  // out must have room for GetFieldCount() specs.
  if (!out) return;
  for (int32_t i = 0; i < GetFieldCount(); ++i) Get_DBTypeInfoExt(i, out[i]);
}

// Replaces the definitions only; object values are left as they are, and a null name becomes
// empty.
void TLayer::CreateFieldsFromSpecs(const TFieldSpec* specs, int32_t count) {
  ClearFields();
  if (!specs) return;
  for (int32_t i = 0; i < count; ++i)
    fields.push_back({specs[i].name ? specs[i].name : "", specs[i].type, specs[i].width, specs[i].decimals});
}

void TLayer::CopyFieldDefs(const std::vector<field_DB_struct>* source) {
  ClearFields();
  // A null source leaves the layer with no fields.
  if (source) fields = *source;
}

void TLayer::ClearFields() {
  fields.clear();
  lastFieldIndex = -1;
}

// With a selection, the file's field numbers are taken in the selection's order; out-of-range
// numbers are skipped and repeated numbers are kept twice.
void TLayer::AdoptFileFieldDefs(const std::vector<field_DB_struct>& fileFields,
                                const std::vector<int32_t>* selection) {
  ClearFields();
  if (selection) {
    for (const int32_t n : *selection)
      if (n >= 0 && static_cast<size_t>(n) < fileFields.size()) fields.push_back(fileFields[n]);
  } else {
    fields = fileFields;
  }
  // The label field becomes the first field not named ID; when there is none, the previous label
  // field stays.
  const auto label = std::find_if(fields.begin(), fields.end(), [](const field_DB_struct& f) { return f.name != "ID"; });
  if (label != fields.end()) param.labelField = static_cast<int32_t>(label - fields.begin());
}

field_DB_struct DbfFieldDef(std::string_view fieldName, int32_t dbfType, int32_t width, int32_t decimals) {
  field_DB_struct f;
  // The name is cut to 11 characters. A dBASE integer becomes type 2 with no width, a double
  // becomes 4 with width and decimals, and anything else becomes 1 with width only.
  f.name = std::string(fieldName.substr(0, 11));
  f.type = dbfType == kDbfInteger ? 2 : dbfType == kDbfDouble ? 4 : 1;
  if (f.type == 1 || f.type == 4) f.width = width;
  if (f.type == 4) f.decimals = decimals;
  return f;
}

void TLayer::EnsureLabelPosFields() {
  // AddField returns an existing field, so repeated calls do not duplicate these fields.
  AddField(kLabelPosX, kFloatFieldType, "0.0", 0, 0);
  AddField(kLabelPosY, kFloatFieldType, "0.0", 0, 0);
}

// Returns 0 when either field is missing; only live objects are read.
int TLayer::ReadLabelPos() {
  const int32_t xi = FindField(kLabelPosX);
  const int32_t yi = FindField(kLabelPosY);
  if (xi < 0 || yi < 0) return 0;
  for (auto& object : objects) {
    // A value that is not a number leaves that offset as it was.
    if (const auto x = platform::TryStrToFloat(GetFieldValue(*object, xi))) object->labelDx = *x;
    if (const auto y = platform::TryStrToFloat(GetFieldValue(*object, yi))) object->labelDy = *y;
  }
  return 1;
}

int TLayer::WriteLabelPos() {
  // The fields are made first when absent, then each live object's offsets are written as text.
  EnsureLabelPosFields();
  const int32_t xi = FindField(kLabelPosX);
  const int32_t yi = FindField(kLabelPosY);
  if (xi < 0 || yi < 0) return 0;
  for (auto& object : objects) {
    SetFieldValue(*object, xi, platform::FloatToStr(object->labelDx));
    SetFieldValue(*object, yi, platform::FloatToStr(object->labelDy));
  }
  return 1;
}

}  // namespace polvex
