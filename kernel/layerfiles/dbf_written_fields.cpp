#include "kernel/layerfiles/dbf_written_fields.h"

#include <algorithm>
#include <string>

#include "kernel/layerfiles/written_numbers.h"
#include "kernel/model/layer.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// The width "-2147483648" takes.
constexpr int kIntegerWidth = 11;
// The widest integer field the shapefile library reads back as integers.
constexpr int kWidestReadAsInteger = 9;
constexpr int kStringWidth = 254;
constexpr int kDoubleWidth = 20;

// The widest value of a field, for a text field declared without a width.
int WidestValue(const TLayer& layer, size_t field) {
  size_t widest = 1;
  for (const auto& object : layer.Content().objects)
    if (field < object->values.size()) widest = std::max(widest, object->values[field].size());
  return static_cast<int>(std::min<size_t>(widest, kStringWidth));
}

// The characters the field's widest integer value takes; values that are no
// integers are reported on writing and do not count.
int WidestInteger(const TLayer& layer, size_t field) {
  size_t widest = 1;
  for (const auto& object : layer.Content().objects) {
    if (field >= object->values.size()) continue;
    if (const std::optional<long long> whole = platform::TryStrToInt64(object->values[field]))
      widest = std::max(widest, std::to_string(*whole).size());
  }
  return static_cast<int>(std::min<size_t>(widest, kIntegerWidth));
}

// The width of an integer field for values of `needed` characters at most.
int ReadBackIntegerWidth(int needed) { return needed <= kWidestReadAsInteger ? needed : kIntegerWidth; }

int IntegerWidth(const TLayer& layer, size_t field, int declared) {
  const int needed = WidestInteger(layer, field);
  if (declared > 0 && needed <= declared) return std::min(declared, kIntegerWidth);
  return ReadBackIntegerWidth(needed);
}

}  // namespace

DbfField DbfFieldOf(const TLayer& layer, size_t field) {
  const field_DB_struct& f = layer.Content().fields[field];
  switch (f.type) {
    case 2:
    case 3:
      return {FTInteger, IntegerWidth(layer, field, f.width), 0};
    case 4: {
      const TNumberLayout layout = NumberFieldLayout(layer, field, std::min(f.width, kDoubleWidth), f.decimals);
      return {FTDouble, layout.width, layout.decimals};
    }
    case 5: {
      const TNumberLayout layout = NumberFieldLayout(layer, field, kDoubleWidth, 0);
      return {FTDouble, layout.width, layout.decimals};
    }
    case 6:
      return {FTDate, 8, 0};
    case 7:
      return {FTLogical, 1, 0};
    default:
      return {FTString, f.width > 0 ? std::min(f.width, kStringWidth) : WidestValue(layer, field), 0};
  }
}

DbfField DbfIdField(const TLayer& layer) {
  size_t widest = 1;
  for (const auto& object : layer.Content().objects) widest = std::max(widest, std::to_string(object->id).size());
  return {FTInteger, ReadBackIntegerWidth(static_cast<int>(widest)), 0};
}

}  // namespace polvex
