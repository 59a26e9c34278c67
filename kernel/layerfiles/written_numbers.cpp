#include "kernel/layerfiles/written_numbers.h"

#include <algorithm>
#include <cstdio>

#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// Characters of the value's integer part with its sign, as "%.0f" writes it.
int32_t IntegerWidth(double value) {
  char text[400];
  const int n = std::snprintf(text, sizeof text, "%.0f", value);
  return n < 0 ? 0 : static_cast<int32_t>(n);
}

}  // namespace

std::optional<double> NumberOfValue(const std::string& value) {
  std::optional<double> number = platform::TryStrToFloat(value);
  return number ? number : platform::TryStrToFloat(value, '.');
}

int32_t DecimalsForWidth(const TLayer& layer, size_t field, int32_t width) {
  const field_DB_struct& f = layer.Content().fields[field];
  if (f.width <= width) return f.decimals;
  int32_t widest = 1;
  for (const auto& object : layer.Content().objects) {
    if (field >= object->values.size()) continue;
    // A value too wide for the field whatever its decimals is left out anyway.
    const std::optional<double> number = NumberOfValue(object->values[field]);
    if (number && IntegerWidth(*number) <= width) widest = std::max(widest, IntegerWidth(*number));
  }
  return std::clamp(width - widest - 1, 0, std::max(f.decimals, 0));
}

std::optional<std::string> FixedText(double value, int32_t width, int32_t decimals) {
  char text[400];
  const int n = std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 30), value);
  if (n < 0 || n > width || n >= static_cast<int>(sizeof text)) return std::nullopt;
  return std::string(text, static_cast<size_t>(n));
}

void UnwrittenValues::Count(const std::string& fieldName) {
  const auto known = std::find_if(counts_.begin(), counts_.end(), [&](const auto& c) { return c.first == fieldName; });
  if (known != counts_.end())
    ++known->second;
  else
    counts_.emplace_back(fieldName, 1);
}

std::string UnwrittenValues::Message() const {
  if (counts_.empty()) return {};
  std::string text = platform::Utf8ToCp1251("Значения, которые не удалось записать, оставлены пустыми: ");
  for (size_t i = 0; i < counts_.size(); ++i)
    text += (i ? ", " : "") + counts_[i].first + " (" + std::to_string(counts_[i].second) + ")";
  return text;
}

}  // namespace polvex
