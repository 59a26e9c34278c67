// StrToFloat and StrToInt without the C locale.
#include "platform/number_format.h"

#include "platform/ascii_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace platform {
namespace {

// Integer parsing skips only leading spaces and tabs. Trailing blanks reach from_chars and make it
// fail.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads [sign] digits [separator digits] [(E|e) [sign] digits]; at least one
// mantissa digit. Returns the same number spelled with '.' for from_chars,
// and the power of ten of its leading digit (to tell underflow from overflow).
std::optional<std::string> NormalisedNumber(std::string_view text, char separator, bool& negative,
                                            long long& leadingPower) {
  std::string out;
  std::size_t i = 0;
  negative = false;
  // The sign is recorded but not copied into out, because from_chars would refuse a leading '+'.
  // TryStrToFloat applies the sign afterwards.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int integerDigits = 0, fractionDigits = 0;
  int firstNonZero = -1;  // index among the mantissa digits
  int mantissaIndex = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++integerDigits, ++mantissaIndex) {
    if (firstNonZero < 0 && text[i] != '0') firstNonZero = mantissaIndex;
    out += text[i];
  }
  // The caller's separator becomes '.', so "1,5" with ',' reads as 1.5. A separator with no digits
  // after it, as in "1,", is still accepted.
  if (i < text.size() && text[i] == separator) {
    out += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++fractionDigits, ++mantissaIndex) {
      if (firstNonZero < 0 && text[i] != '0') firstNonZero = mantissaIndex;
      out += text[i];
    }
  }
  // A sign or separator with no digit at all, such as "-" or ",", is refused.
  if (integerDigits + fractionDigits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    out += 'e';
    std::size_t start = ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // "1E" and "1E+" are refused: an exponent needs at least one digit.
    if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
    while (i < text.size() && IsDigit(text[i])) ++i;
    std::string_view exponentText = text.substr(start, i - start);
    out += exponentText;
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    const auto parsed = std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // An exponent too long for long long saturates to an int limit, which is still enough to tell
    // overflow from underflow.
    if (parsed.ec == std::errc::result_out_of_range)
      exponent = exponentText.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  }
  if (i != text.size()) return std::nullopt;
  // Example: "0.0012E3" has one integer digit and its first nonzero digit at mantissa index 3, so
  // leadingPower = 3 + 1 - 1 - 3 = 0, the power of 1.2. All-zero mantissas give 0.
  leadingPower = firstNonZero < 0 ? 0 : exponent + integerDigits - 1 - firstNonZero;
  return out;
}

template <typename Int>
std::optional<Int> ParseInteger(std::string_view text) {
  using Unsigned = std::make_unsigned_t<Int>;
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Catches a second sign, as in "$-5" or "+-5", before from_chars sees it.
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  Unsigned magnitude = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return std::nullopt;
  if (base == 16) {
    // Hexadecimal spells the bits: "$FFFFFFFF" is -1.
    const Int bits = static_cast<Int>(magnitude);
    // Any value up to the unsigned maximum is accepted, and a sign negates by wrapping, so "-$1"
    // gives -1.
    return negative ? static_cast<Int>(Unsigned(0) - magnitude) : bits;
  }
  // For int32 the limit is 2147483647 for positive text and 2147483648 for negative text, so
  // "-2147483648" is accepted while "2147483648" is refused.
  const Unsigned limit = static_cast<Unsigned>(std::numeric_limits<Int>::max()) + (negative ? 1u : 0u);
  if (magnitude > limit) return std::nullopt;
  return negative ? static_cast<Int>(Unsigned(0) - magnitude) : static_cast<Int>(magnitude);
}

}  // namespace

std::optional<double> TryStrToFloat(std::string_view text) { return TryStrToFloat(text, DecimalSeparator()); }

std::optional<double> TryStrToFloat(std::string_view text, char separator) {
  bool negative = false;
  long long leadingPower = 0;
  const std::optional<std::string> number = NormalisedNumber(Trimmed(text), separator, negative, leadingPower);
  if (!number) return std::nullopt;
  double value = 0;
  const auto parsed = std::from_chars(number->data(), number->data() + number->size(), value);
  if (parsed.ec == std::errc::result_out_of_range) {
    // "1E400" has leadingPower 400 and is refused. "1E-400" has -400 and gives zero, which becomes
    // -0.0 when the text is negative.
    if (leadingPower >= 0) return std::nullopt;  // too large for a double
    value = 0;                                    // too small: zero, as the FPU would give
  } else if (parsed.ec != std::errc() || parsed.ptr != number->data() + number->size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<int> TryStrToInt(std::string_view text) { return ParseInteger<std::int32_t>(text); }
std::optional<long long> TryStrToInt64(std::string_view text) { return ParseInteger<long long>(text); }

std::string IntToStr(long long value) {
  // 24 bytes hold the 20 characters of the longest long long, "-9223372036854775808".
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace platform
