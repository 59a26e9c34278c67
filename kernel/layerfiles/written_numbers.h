#pragma once
// Number values of a layer's fields as a table or a shapefile takes them: the
// decimals a field keeps when the format cuts its width, the fixed text of a
// value, and the one report of the values a write had to leave empty.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace polvex {

class TLayer;

// The number a value stands for, written with the system's decimal separator
// or with '.'; nothing for any other text.
std::optional<double> NumberOfValue(const std::string& value);

// The decimals of layer field `field` declared `width` wide in a file. When
// the field is wider, its decimals shrink so that the widest integer part of
// the layer's values of that field (sign included) still fits beside the
// separator, leaving out values too wide for the field with no decimals at
// all; otherwise they are the field's own.
int32_t DecimalsForWidth(const TLayer& layer, size_t field, int32_t width);

// The value in fixed notation with '.' and `decimals` decimals, rounded as the
// C library prints it; nothing when that is wider than `width`.
std::optional<std::string> FixedText(double value, int32_t width, int32_t decimals);

// Values a write left empty, counted by field, for one message at its end.
class UnwrittenValues {
 public:
  void Count(const std::string& fieldName);
  // The message in the layer's code page naming each field and its count;
  // empty when every value was written.
  std::string Message() const;

 private:
  std::vector<std::pair<std::string, int>> counts_;
};

}  // namespace polvex
