// .dbf number texts turned into the layer's value texts.
#include "kernel/codecs/shp_number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/number_format.h"

namespace polvex {

namespace {

constexpr size_t kSignificantDigits = 15;
// Below 10^-4 the general form turns to an exponent.
constexpr size_t kMostLeadingFractionZeros = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TakeDigits(std::string_view& text) {
  size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  const std::string_view digits = text.substr(0, n);
  text.remove_prefix(n);
  return digits;
}

// The general form of "[-]digits[.digits]" with at most 15 significant
// digits and no exponent in its general form; nothing for any other text.
// Such a decimal is the 15-digit rounding of the double it reads as (the
// double lies closer to it than half a step of the 15-digit grid), so this
// is the text the conversions would give.
std::optional<std::string> PlainDecimalText(std::string_view text, char separator) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::string_view integer = TakeDigits(text);
  std::string_view fraction;
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    fraction = TakeDigits(text);
  }
  if (!text.empty() || (integer.empty() && fraction.empty())) return std::nullopt;
  while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  if (integer.empty() && fraction.empty()) return "0";
  size_t significant = integer.size() + fraction.size();
  if (integer.empty()) {
    const size_t zeros = fraction.find_first_not_of('0');
    if (zeros > kMostLeadingFractionZeros) return std::nullopt;
    significant -= zeros;
  }
  if (significant > kSignificantDigits) return std::nullopt;
  // Written in place and made a string once: at most a sign, 15 digits,
  // three leading fraction zeros, a zero before the separator and the separator.
  char out[24];
  char* end = out;
  if (negative) *end++ = '-';
  if (integer.empty())
    *end++ = '0';
  else
    end = std::copy(integer.begin(), integer.end(), end);
  if (!fraction.empty()) {
    *end++ = separator;
    end = std::copy(fraction.begin(), fraction.end(), end);
  }
  return std::string(out, end);
}

// The number of the text as strtod reads it, through the much quicker
// from_chars when that takes the whole text.
double DbfNumber(const char* text) {
  if (!text) return 0;
  const std::string_view digits(text);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc() && end == digits.data() + digits.size()) return value;
  return std::strtod(text, nullptr);
}

}  // namespace

std::string DbfNumberText(const char* text, char separator) {
  if (text) {
    if (std::optional<std::string> plain = PlainDecimalText(text, separator)) return std::move(*plain);
  }
  return platform::FloatToStr(DbfNumber(text), separator);
}

std::string DbfDateText(const char* text) {
  if (!text) return {};
  std::string_view date(text);
  const size_t first = date.find_first_not_of(' ');
  date = first == std::string_view::npos ? std::string_view() : date.substr(first, date.find_last_not_of(' ') - first + 1);
  if (date.find_first_not_of('0') == std::string_view::npos) return {};
  // GDAL writes the years before 1000 without their leading zeros, blanks
  // in their place ("   10101" for 1 January of year 1).
  constexpr size_t kDigits = 8;
  const bool digits = std::all_of(date.begin(), date.end(), [](char c) { return IsDigit(c); });
  if (digits && date.size() < kDigits) return std::string(kDigits - date.size(), '0') + std::string(date);
  return std::string(date);
}

}  // namespace polvex
