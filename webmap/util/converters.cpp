/*
 * Formats and parses numbers, angles and cache times. Integers are written through to_chars in
 * fixed notation and then grouped or padded. Times are checked against a fixed layout before QDate
 * validates them.
 */
#include "webmap/util/converters.h"

#include "platform/number_format.h"

#include <QDate>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pv {
namespace {

// Appended as a raw byte, so the result is Windows-1251 text.
constexpr char kDegreeSign = '\xB0';  // in Windows-1251

std::string FixedDigits(double value, int decimals) {
  // 400 characters hold any double in fixed notation with up to 15 decimals (about 309 integer
  // digits).
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals);
  return std::string(buffer.data(), result.ptr);
}

std::string GroupDigits(const std::string& digits) {
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A blank goes before digit i when the count of digits left is a multiple of three: "1234567"
    // gets blanks before indices 1 and 4, giving "1 234 567".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

bool ParseDigits(std::string_view text, int& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // This is false unless the whole text was consumed.
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

double ParseFloatDef(std::string_view text, double defaultValue) {
  if (text.empty()) return defaultValue;
  std::string dotted(text);
  // Only the first comma is changed: "1,5,5" becomes "1.5,5", which does not parse, so the default
  // is returned.
  if (const auto comma = dotted.find(','); comma != std::string::npos) dotted[comma] = '.';
  return platform::TryStrToFloat(dotted, DotFormat.DecimalSeparator).value_or(defaultValue);
}

std::string DegToDMSStr(double degrees) {
  if (!std::isfinite(degrees)) return "<ND>";
  // The sign is dropped: -10.5 and 10.5 give the same text.
  const double angle = std::fabs(degrees);
  const double whole = std::trunc(angle);
  // Each stage truncates: 92.8816174062499 gives minutesExact 52.897…, minutes 52, secondsExact
  // 53.822…, seconds 53 and hundredths 82.
  const double minutesExact = (angle - whole) * 60;
  const double minutes = std::trunc(minutesExact);
  const double secondsExact = (minutesExact - minutes) * 60;
  const double seconds = std::trunc(secondsExact);
  const double hundredths = std::trunc((secondsExact - seconds) * 100);
  std::array<char, 64> rest{};
  std::snprintf(rest.data(), rest.size(), "%.2d'%.2d,%.2d\"", static_cast<int>(minutes),
                static_cast<int>(seconds), static_cast<int>(hundredths));
  return FixedDigits(whole, 0) + kDegreeSign + rest.data();
}

std::string FormatGroupedNumber(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  const double magnitude = std::fabs(value);
  const std::string integerDigits = FixedDigits(std::trunc(magnitude), 0);

  // The fraction as the number is written with 15 significant digits, so
  // that 1234.1 shows "1", not the "099" of its binary neighbour; the whole
  // part is taken from the same writing (999.9999999999999999 is 1000).
  const int integerWidth = magnitude >= 1 ? static_cast<int>(integerDigits.size()) : 0;
  std::string wholeDigits = integerDigits;
  std::string fraction;
  // With 15 or more integer digits no fraction is written, and wholeDigits keeps the integer
  // digits.
  if (integerWidth < 15) {
    // For 1234.1 this writes "1234.10000000000" (11 decimals); the fraction "100" trims to "1".
    // For 0.5 the width is 0, so 15 decimals are written and the fraction is "5".
    const std::string written = FixedDigits(magnitude, 15 - integerWidth);
    const size_t point = written.find('.');
    wholeDigits = written.substr(0, point);
    fraction = written.substr(point + 1, 3);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }

  std::string result;
  // A minus sign shows only when something non-zero is written: -0.0001 gives fraction "000",
  // which trims to empty, so the result is "0", not "-0".
  if (value < 0 && (wholeDigits != "0" || !fraction.empty())) result += '-';
  result += GroupDigits(wholeDigits);
  if (!fraction.empty()) result += CommaFormat.DecimalSeparator + fraction;
  return result;
}

void CacheTimeToHttpDate(std::string& text) {
  // dd-mm-yyyy hh:nn:ss
  static constexpr std::string_view kLayout = "00-00-0000 00:00:00";
  if (text.size() != kLayout.size()) return;
  for (size_t i = 0; i < kLayout.size(); ++i) {
    const bool digitWanted = kLayout[i] == '0';
    const bool isDigit = text[i] >= '0' && text[i] <= '9';
    // Every '0' position of the layout must hold a digit, and every other position must match the
    // layout's character exactly.
    if (digitWanted != isDigit || (!digitWanted && text[i] != kLayout[i])) return;
  }
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  const std::string_view t = text;
  ParseDigits(t.substr(0, 2), day);
  ParseDigits(t.substr(3, 2), month);
  ParseDigits(t.substr(6, 4), year);
  ParseDigits(t.substr(11, 2), hour);
  ParseDigits(t.substr(14, 2), minute);
  ParseDigits(t.substr(17, 2), second);
  // QDate rejects days such as 31-02.
  const QDate date(year, month, day);
  if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return;

  static constexpr std::array<const char*, 7> kWeekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // dayOfWeek runs from 1 (Monday) to 7, hence the -1. The day, year and time are copied from the
  // text as they stand.
  text = std::string(kWeekdays[date.dayOfWeek() - 1]) + ", " + text.substr(0, 2) + " " +
         kMonths[month - 1] + " " + text.substr(6, 4) + " " + text.substr(11, 8) + " GMT";
}

const char* BoolToBitText(bool value) { return value ? "1" : "0"; }

int CeilRounded(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  // Rounding first removes tiny errors: 2.00000000001 with 10 digits is 20000000000.1 scaled, 2
  // after rounding back, and ceil gives 2 rather than 3. When the scaling overflows to a
  // non-finite value, the raw value is used.
  const double rounded = std::nearbyint(value * scale) / scale;
  return platform::ClampToInt(platform::TruncSaturated(std::ceil(std::isfinite(rounded) ? rounded : value)));
}

}  // namespace pv
