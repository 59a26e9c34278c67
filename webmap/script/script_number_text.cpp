/*
 * Converts between doubles or integers and script text. Output comes in two forms: a general form
 * with 15 significant digits and an E exponent, and a fixed-decimals form with half-up rounding.
 * Input parsing accepts a caller-chosen decimal separator, plus '$' or 0x hex for integers. Both
 * formatters first split the magnitude into a digit string and a power of ten through ToDigits.
 * All text handling after that works on the digit string, so no locale formatting is involved.
 * Parsers return an empty optional on any rejected text instead of throwing.
 */
#include "webmap/script/script_number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pv::script::numtext {
namespace {

// Scientific split of a positive magnitude, for example 123.45 at 15 digits gives digits
// "123450000000000" and exponent 2.
struct DecimalDigits {
  std::string digits;  // significant digits, no point
  int exponent = 0;    // value = d.ddd x 10^exponent
};

// to_chars with significant-1 fraction digits yields text like "1.50000000000000e+00". The digits
// before 'e' are kept without the point. The '+' is dropped before parsing the exponent because
// from_chars rejects a leading '+'. Callers pass fabs(value), so no minus sign appears.
DecimalDigits ToDigits(double magnitude, int significant) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                              std::chars_format::scientific, significant - 1);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  DecimalDigits out;
  std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') out.digits.push_back(text[i]);
  std::string_view exponent = text.substr(e + 1);
  if (!exponent.empty() && exponent[0] == '+') exponent.remove_prefix(1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), out.exponent);
  return out;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

char DecimalSeparator() { return '.'; }

std::string FloatToStr(double value, char separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  // Also catches -0.0, which compares equal to 0, so no "-0" is produced.
  if (value == 0) return "0";
  DecimalDigits d = ToDigits(std::fabs(value), 15);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string out = value < 0 ? "-" : "";
  if (d.exponent >= 15 || d.exponent < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += separator;
      out.append(d.digits, 1);
    }
    out += 'E';
    out += std::to_string(d.exponent);
    return out;
  }
  if (d.exponent < 0) {
    out += '0';
    out += separator;
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
    return out;
  }
  std::size_t integerDigits = static_cast<std::size_t>(d.exponent) + 1;
  if (d.digits.size() <= integerDigits) {
    out += d.digits;
    out.append(integerDigits - d.digits.size(), '0');
  } else {
    out.append(d.digits, 0, integerDigits);
    out += separator;
    out.append(d.digits, integerDigits);
  }
  return out;
}

// Keeps integerDigits+decimals digits of an 18-digit split and rounds half-up on the next digit.
// Example 0.125 with 2 decimals: exponent -1 gives integerDigits 0 and keep 2, so kept is "12",
// the next '5' bumps it to "13", and it prints "0.13".
std::string FloatToStrFixed(double value, int decimals, char separator) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (decimals < 0) decimals = 0;
  DecimalDigits d = ToDigits(std::fabs(value), 18);
  int integerDigits = d.exponent + 1;
  long keep = static_cast<long>(integerDigits) + decimals;
  std::string kept;
  // keep below zero means the first significant digit lies at least two places past the last kept
  // one, so the result is zero and no rounding applies.
  if (keep < 0) {
    kept.clear();
  } else if (keep < static_cast<long>(d.digits.size())) {
    kept = d.digits.substr(0, static_cast<std::size_t>(keep));
    if (d.digits[static_cast<std::size_t>(keep)] >= '5') {
      long i = keep - 1;
      // Carry through nines, for example 9.99 with 1 decimal: "99" becomes "00", then a '1' is
      // prepended and integerDigits grows to 2, giving "10.0".
      for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i) kept[static_cast<std::size_t>(i)] = '0';
      if (i >= 0) {
        ++kept[static_cast<std::size_t>(i)];
      } else {
        kept.insert(kept.begin(), '1');
        ++integerDigits;
      }
    }
  } else {
    kept = d.digits;
    kept.append(static_cast<std::size_t>(keep) - d.digits.size(), '0');
  }
  // kept holds integerDigits + decimals digits (or fewer when everything rounded away).
  std::size_t wanted = static_cast<std::size_t>(std::max(integerDigits, 1)) + static_cast<std::size_t>(decimals);
  // Values below 1 get leading zeros so one integer digit exists, for example "13" becomes "013"
  // and integerDigits becomes 1.
  if (integerDigits <= 0) {
    std::size_t lead = wanted - kept.size();
    kept.insert(0, lead, '0');
    integerDigits = 1;
  }
  // A negative value that rounds to all zeros prints unsigned, so -0.001 with 2 decimals gives
  // "0.00".
  bool allZero = kept.find_first_not_of('0') == std::string::npos;
  std::string out = (value < 0 && !allZero) ? "-" : "";
  out.append(kept, 0, static_cast<std::size_t>(integerDigits));
  if (decimals > 0) {
    out += separator;
    out.append(kept, static_cast<std::size_t>(integerDigits));
  }
  return out;
}

// Trims bytes up to space from both ends. After that it allows only digits, the separator, e/E and
// signs; '+' is dropped when first and kept only right after e/E. With ',' as separator, "1,5"
// parses but "1.5" is rejected. from_chars must consume everything and give a finite value, so
// "1e400" fails.
std::optional<double> TryStrToFloat(std::string_view text, char separator) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  std::string normal;
  bool digit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
      normal += c;
    } else if (c == separator) {
      normal += '.';
    } else if (c == '+' || c == '-' || c == 'e' || c == 'E') {
      if (c == '+' && (i == 0 || (text[i - 1] != 'e' && text[i - 1] != 'E'))) {
        if (i != 0) return std::nullopt;
        continue;
      }
      normal += c;
    } else {
      return std::nullopt;
    }
  }
  // Text such as "e" or "-" has no digit and is refused before from_chars.
  if (!digit) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (error != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Only leading spaces are skipped; a trailing space makes from_chars stop early and the text is
// refused. '$' or 0x hex is read as a raw 64-bit pattern, so "$FFFFFFFFFFFFFFFF" gives -1. Decimal
// keeps the signed range: "-9223372036854775808" parses, "9223372036854775808" fails.
std::optional<std::int64_t> TryStrToInt64(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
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
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (base == 16) {
    std::uint64_t bits = negative ? (0 - magnitude) : magnitude;
    return static_cast<std::int64_t>(bits);
  }
  if (negative) {
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) return std::nullopt;
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

// Hex is detected by any '$', 'x' or 'X' in the text. Hex values up to 0xFFFFFFFF wrap through
// uint32, so "$FFFFFFFF" gives -1 and "$80000000" gives INT_MIN, while decimal text is
// range-checked.
std::optional<int> TryStrToInt(std::string_view text) {
  auto value = TryStrToInt64(text);
  if (!value) return std::nullopt;
  bool hex = text.find('$') != std::string_view::npos || text.find('x') != std::string_view::npos ||
             text.find('X') != std::string_view::npos;
  if (hex) {
    if (*value > 0xFFFFFFFFLL || *value < -0xFFFFFFFFLL) return std::nullopt;
    return static_cast<int>(static_cast<std::uint32_t>(*value));
  }
  if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*value);
}

// nearbyint follows the current rounding mode; under the default round-to-nearest, 2.5 gives 2 and
// 3.5 gives 4. NaN gives 0, and results at or beyond ±2^63, infinities included, saturate.
std::int64_t RoundHalfEven(double value) {
  double r = std::nearbyint(value);
  if (std::isnan(r)) return 0;
  if (r >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

}  // namespace pv::script::numtext
