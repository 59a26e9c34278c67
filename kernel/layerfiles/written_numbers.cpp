/*
 * Decides how a layer's number fields are declared and written in a table file, and counts the
 * values a write could not store as given. NumberOfValue reads a value's text with the system
 * separator, then with '.'. NumberFieldLayout runs every object's value through NumberOfValue and
 * two snprintf-based measures to choose a width and decimals no wider than 20 characters.
 * FixedText writes a value in such a layout, and HoldsTo15Digits checks that a text reads back as
 * the value. UnwrittenValues gathers per-field counts during a write and turns them into one
 * message.
 */
#include "kernel/layerfiles/written_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

constexpr int32_t kWidestNumber = 20;
constexpr int kSignificantDigits = 15;

// Characters of the value's integer part with its sign, as "%.0f" writes it.
int32_t IntegerWidth(double value) {
  // The 400-byte buffer holds "%.0f" of any finite double. The returned n is the full length even
  // if it were cut, so NaN gives 3 and -123.6 gives 4 ("-124").
  char text[400];
  const int n = std::snprintf(text, sizeof text, "%.0f", value);
  return n < 0 ? 0 : static_cast<int32_t>(n);
}

// The decimals that write the value to 15 significant digits, its trailing
// zeros dropped.
int32_t SignificantDecimals(double value) {
  if (value == 0 || !std::isfinite(value)) return 0;
  char text[40];
  // d.dddddddddddddde[+-]x: the digits, then the exponent.
  std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, std::fabs(value));
  const char* e = std::strchr(text, 'e');
  if (!e) return 0;
  const int exponent = std::atoi(e + 1);
  int digits = kSignificantDigits;
  while (digits > 1 && e[-(kSignificantDigits - digits) - 1] == '0') --digits;
  return std::max(0, digits - 1 - exponent);
}

}  // namespace

std::optional<double> NumberOfValue(const std::string& value) {
  std::optional<double> number = platform::TryStrToFloat(value);
  return number ? number : platform::TryStrToFloat(value, '.');
}

TNumberLayout NumberFieldLayout(const TLayer& layer, size_t field, int32_t width, int32_t decimals) {
  int32_t widest = 1;
  int32_t wanted = std::max(decimals, 0);
  for (const auto& object : layer.Content().objects) {
    if (field >= object->values.size()) continue;
    const std::optional<double> number = NumberOfValue(object->values[field]);
    // A value too wide for any field is left out anyway.
    if (!number || IntegerWidth(*number) > kWidestNumber) continue;
    // widest starts at 1, so chosen is never below 1. Example: values "123.25" and "-7" give
    // widest 3 and wanted 2.
    widest = std::max(widest, IntegerWidth(*number));
    wanted = std::max(wanted, SignificantDecimals(*number));
  }
  // With those values, needed is 3+2+1 = 6. A start width of 10 keeps 10 with 2 decimals; widest
  // 18 with wanted 5 clamps the width to 20 and the decimals to 20-18-1 = 1.
  const int32_t needed = widest + (wanted > 0 ? wanted + 1 : 0);
  const int32_t chosen = std::clamp(std::max(width, needed), 1, kWidestNumber);
  return {chosen, std::clamp(wanted, 0, std::max(0, chosen - widest - 1))};
}

std::optional<std::string> FixedText(double value, int32_t width, int32_t decimals) {
  char text[400];
  const int n = std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 30), value);
  // A text longer than the buffer is refused as well as one wider than width. Decimals are clamped
  // to 0..30 before printing.
  if (n < 0 || n > width || n >= static_cast<int>(sizeof text)) return std::nullopt;
  return std::string(text, static_cast<size_t>(n));
}

bool HoldsTo15Digits(double value, const std::string& text) {
  char wanted[40], held[40];
  std::snprintf(wanted, sizeof wanted, "%.*e", kSignificantDigits - 1, value);
  // strtod reads the text's leading number, so a text with no number compares as 0.
  std::snprintf(held, sizeof held, "%.*e", kSignificantDigits - 1, std::strtod(text.c_str(), nullptr));
  return std::strcmp(wanted, held) == 0;
}

void UnwrittenValues::Count(const std::string& fieldName, TWrittenInstead instead) {
  // This is a linear search on the pair (kind, field). Entries keep the order in which each pair
  // was first counted, and Message lists fields in that order.
  const auto known = std::find_if(counts_.begin(), counts_.end(),
                                  [&](const Counted& c) { return c.instead == instead && c.field == fieldName; });
  if (known != counts_.end())
    ++known->count;
  else
    counts_.push_back({instead, fieldName, 1});
}

std::string UnwrittenValues::Message() const {
  static const std::pair<TWrittenInstead, const char*> kLines[] = {
      {TWrittenInstead::Empty, "Значения, которые не удалось записать, оставлены пустыми: "},
      {TWrittenInstead::Rounded, "Значения, которые не удалось записать точно, округлены до знаков поля: "},
      {TWrittenInstead::Zero, "Значения, которые не удалось записать, записаны как 0: "},
      {TWrittenInstead::EmptyAsZero, "Пустые числа записаны как 0: "},
      {TWrittenInstead::Cut, "Тексты длиннее поля обрезаны по его ширине: "},
  };
  std::string text;
  // Lines follow the fixed order of kLines, whatever order the counts came in. Each line is
  // "prefix name (n), name (m)", and lines are joined by '\n'. Only the prefix is converted from
  // UTF-8; field names are appended as they are.
  for (const auto& [instead, line] : kLines) {
    std::string fields;
    for (const Counted& c : counts_)
      if (c.instead == instead) fields += (fields.empty() ? "" : ", ") + c.field + " (" + std::to_string(c.count) + ")";
    if (!fields.empty()) text += (text.empty() ? "" : "\n") + platform::Utf8ToCp1251(line) + fields;
  }
  return text;
}

}  // namespace polvex
