// A layer's attribute field list: lookup by name, adding and removing fields
// (every object's values follow), descriptions, the exchange form, the fields
// of a file just opened and the two label-position fields.
#include "kernel/model/objects/layer_fields.h"

#include <algorithm>
#include <cstdint>

#include "kernel/model/objects/field_values.h"
#include "kernel/model/layer.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// Field names under which WriteLabelPos stores each object's label offset as text, and from which
// ReadLabelPos reads it back.
constexpr const char* kLabelPosX = "XLabelPos";
constexpr const char* kLabelPosY = "YLabelPos";
constexpr int32_t kFloatFieldType = 5;

// An index that names a field after removed moves down; the removed one becomes -1.
int32_t FollowRemoval(int32_t index, int32_t removed) {
  // With field 2 removed, index 2 becomes -1, 5 becomes 4, and 1 stays 1.
  if (index == removed) return -1;
  return index > removed ? index - 1 : index;
}

// Visits the live objects first, then the deleted ones, passing each object by reference.
template <class Fn>
void ForEveryObject(TObjectList& live, TObjectList& deleted, Fn&& fn) {
  for (auto& object : live) fn(*object);
  for (auto& object : deleted) fn(*object);
}

}  // namespace

int32_t GetFieldCount(const TLayer& layer) { return static_cast<int32_t>(layer.Content().fields.size()); }

int32_t GetFieldIndexByName(TLayer& layer, std::string_view fieldName) { return FindField(layer, fieldName); }

// Searches from the last index found up to the end, then wraps to the front. A hit is remembered
// in the cursor and a miss resets it to -1, which the clamp turns into a search from 0. With 6
// fields, cursor 4 and the name at 1: the range 4..5 fails, then 0..3 finds 1 and the cursor
// becomes 1.
int32_t FindField(TLayer& layer, std::string_view fieldName) {
  const int32_t count = GetFieldCount(layer);
  const int32_t start = std::clamp(layer.Cursor().lastFieldIndex, 0, count);
  auto matchIn = [&](int32_t from, int32_t to) -> int32_t {
    for (int32_t i = from; i < to; ++i)
      if (layer.Content().fields[i].name == fieldName) return layer.Cursor().lastFieldIndex = i;
    return -1;
  };
  int32_t found = matchIn(start, count);
  if (found < 0) found = matchIn(0, start);
  if (found < 0) layer.Cursor().lastFieldIndex = -1;
  return found;
}

const char* GetFieldNameByIndex(const TLayer& layer, int32_t index) {
  if (index < 0 || index >= GetFieldCount(layer)) return nullptr;
  return layer.Content().fields[index].name.c_str();
}

int32_t AddField(TLayer& layer, std::string_view fieldName, int32_t type, const char* defaultValue, int32_t width,
                         int32_t decimals) {
  const int32_t existing = FindField(layer, fieldName);
  // A name already present is not added again: its index is returned and no object's values
  // change.
  if (existing >= 0) return existing;
  const int32_t index = GetFieldCount(layer);
  layer.Content().fields.push_back({std::string(fieldName), type, width, decimals});
  const std::string value = defaultValue ? defaultValue : "";
  // Deleted objects keep their values in step too: they may be restored.
  ForEveryObject(layer.Content().objects, layer.Content().deleted, [&](TFeatureM& object) {
    // An object with fewer values than index is first padded with empty texts, so the insert lands
    // exactly at index. With 1 value and index 3, it grows to 3 and then takes a fourth.
    if (object.values.size() < static_cast<size_t>(index)) object.values.resize(index);
    object.values.insert(object.values.begin() + index, value);
  });
  return index;
}

int RemoveField(TLayer& layer, int32_t index) {
  if (index < 0 || index >= GetFieldCount(layer)) return 0;
  layer.Content().fields.erase(layer.Content().fields.begin() + index);
  ForEveryObject(layer.Content().objects, layer.Content().deleted, [&](TFeatureM& object) {
    // Objects too short to hold the removed field lose nothing.
    if (static_cast<size_t>(index) < object.values.size()) object.values.erase(object.values.begin() + index);
  });
  layer.Param().labelField = FollowRemoval(layer.Param().labelField, index);
  // The cached user ids came from the removed field: they no longer hold.
  if (layer.Param().uiField == index) layer.Content().uiCacheValid = 0;
  layer.Param().uiField = FollowRemoval(layer.Param().uiField, index);
  layer.Cursor().lastFieldIndex = FollowRemoval(layer.Cursor().lastFieldIndex, index);
  return 1;
}

int32_t GetFieldTypeCode(const TLayer& layer, int32_t index) {
  if (index < 0 || index >= GetFieldCount(layer)) return 0;
  const field_DB_struct& f = layer.Content().fields[index];
  // Packs the type into the low 3 bits, the decimals from bit 3 and the width from bit 13. Type 4
  // with 2 decimals and width 10 gives 4 + 16 + 81920 = 81940.
  const uint32_t code = (static_cast<uint32_t>(f.type) & 7u) | (static_cast<uint32_t>(f.decimals) << 3) |
                        (static_cast<uint32_t>(f.width) << 13);
  return static_cast<int32_t>(code);
}

int GetDBTypeInfo(const TLayer& layer, int32_t index, int32_t& type, int32_t& width, int32_t& decimals) {
  if (index < 0 || index >= GetFieldCount(layer)) return 0;
  type = layer.Content().fields[index].type;
  width = layer.Content().fields[index].width;
  decimals = layer.Content().fields[index].decimals;
  return 1;
}

int Get_DBTypeInfoExt(const TLayer& layer, int32_t index, TFieldSpec& spec) {
  if (index < 0 || index >= GetFieldCount(layer)) return 0;
  const field_DB_struct& f = layer.Content().fields[index];
  spec = {f.name.c_str(), f.type, f.width, f.decimals};
  return 1;
}

// out must have room for GetFieldCount entries. Each name is the c_str() of the layer's field
// name, so it changes with that string.
void GetFieldSpecs(const TLayer& layer, TFieldSpec* out) {
  if (!out) return;
  for (int32_t i = 0; i < GetFieldCount(layer); ++i) Get_DBTypeInfoExt(layer, i, out[i]);
}

// Replaces only the field list; objects' values are not touched. A null name becomes an empty
// name.
void CreateFieldsFromSpecs(TLayer& layer, const TFieldSpec* specs, int32_t count) {
  ClearFields(layer);
  if (!specs) return;
  for (int32_t i = 0; i < count; ++i)
    layer.Content().fields.push_back({specs[i].name ? specs[i].name : "", specs[i].type, specs[i].width, specs[i].decimals});
}

// A null source leaves the layer with no fields.
void CopyFieldDefs(TLayer& layer, const std::vector<field_DB_struct>* source) {
  ClearFields(layer);
  if (source) layer.Content().fields = *source;
}

void ClearFields(TLayer& layer) {
  layer.Content().fields.clear();
  layer.Cursor().lastFieldIndex = -1;
}

// With a selection, only its in-range indices are taken, in selection order and with repeats kept.
// Without one, every file field is taken.
void AdoptFileFieldDefs(TLayer& layer, const std::vector<field_DB_struct>& fileFields,
                                const std::vector<int32_t>* selection) {
  ClearFields(layer);
  if (selection) {
    for (const int32_t n : *selection)
      if (n >= 0 && static_cast<size_t>(n) < fileFields.size()) layer.Content().fields.push_back(fileFields[n]);
  } else {
    layer.Content().fields = fileFields;
  }
  // The label field becomes the first field not named ID. If there is none, labelField keeps its
  // previous value.
  const auto label = std::find_if(layer.Content().fields.begin(), layer.Content().fields.end(),
                                  [](const field_DB_struct& f) { return f.name != "ID"; });
  if (label != layer.Content().fields.end()) layer.Param().labelField = static_cast<int32_t>(label - layer.Content().fields.begin());
}

// Names are cut to 11 characters, and any dbf type other than the four listed becomes type 1.
// Width is kept only for types 1 and 4 and decimals only for type 4; the rest keep the values of a
// default-built field.
field_DB_struct DbfFieldDef(std::string_view fieldName, int32_t dbfType, int32_t width, int32_t decimals) {
  field_DB_struct f;
  f.name = std::string(fieldName.substr(0, 11));
  switch (dbfType) {
    case kDbfInteger: f.type = 2; break;
    case kDbfDouble: f.type = 4; break;
    case kDbfDate: f.type = 6; break;
    case kDbfLogical: f.type = 7; break;
    default: f.type = 1; break;
  }
  if (f.type == 1 || f.type == 4) f.width = width;
  if (f.type == 4) f.decimals = decimals;
  return f;
}

void EnsureLabelPosFields(TLayer& layer) {
  // AddField returns early for an existing name, so a second call adds nothing and leaves the
  // existing values.
  AddField(layer, kLabelPosX, kFloatFieldType, "0.0", 0, 0);
  AddField(layer, kLabelPosY, kFloatFieldType, "0.0", 0, 0);
}

int ReadLabelPos(TLayer& layer) {
  const int32_t xi = FindField(layer, kLabelPosX);
  const int32_t yi = FindField(layer, kLabelPosY);
  if (xi < 0 || yi < 0) return 0;
  // Only live objects are read; deleted ones keep their offsets.
  for (auto& object : layer.Content().objects) {
    // A value that is not a number leaves that offset as it was.
    if (const auto x = platform::TryStrToFloat(GetFieldValue(layer, *object, xi)))
      object->extras.Set(&TFeatureExtras::labelDx, *x);
    if (const auto y = platform::TryStrToFloat(GetFieldValue(layer, *object, yi)))
      object->extras.Set(&TFeatureExtras::labelDy, *y);
  }
  return 1;
}

int WriteLabelPos(TLayer& layer) {
  // Adds any missing field first, filling every object with 0.0; the loop then overwrites that for
  // each live object.
  EnsureLabelPosFields(layer);
  const int32_t xi = FindField(layer, kLabelPosX);
  const int32_t yi = FindField(layer, kLabelPosY);
  if (xi < 0 || yi < 0) return 0;
  for (auto& object : layer.Content().objects) {
    // SetFieldValue pads each object's values to the field count, so objects with short value
    // lists still get both texts.
    SetFieldValue(layer, *object, xi, platform::FloatToStr(object->Extras().labelDx));
    SetFieldValue(layer, *object, yi, platform::FloatToStr(object->Extras().labelDy));
  }
  return 1;
}

}  // namespace polvex
