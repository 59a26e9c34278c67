// Date and time routines over TDateTime: days since 1899-12-30, the time of
// day as the fraction. Now, Date and Time read the local clock.
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/ascii_text.h"
#include "webmap/script/script_builtin.h"
#include "webmap/script/script_errors.h"
#include "webmap/script/script_value_conversion.h"

namespace pv::script {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kUnixEpochDays = 25569;  // 1970-01-01 as a TDateTime

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts from a year that begins in March, so January and February belong to the previous year
  // and the leap day falls at the year's end; 146097 is the day count of a 400-year Gregorian
  // cycle, 400 × 365 + 97.
  y -= m <= 2;
  // Floor division for negative years: y = -1 gives era (-1 - 399) / 400 = -1 rather than 0, so
  // yoe stays in 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day within the March-based year: m = 3 gives (0 + 2) / 5 = 0, m = 4 gives (153 + 2) / 5 = 31
  // and m = 5 gives 61, following the month lengths.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  // The same floor division as in DaysFromCivil, here by whole 400-year cycles of days, so doe
  // stays in 0..146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Removing the extra leap days before dividing by 365 gives the year within the cycle; the
  // cycle's last day, doe 146096, stays in year 399 only because of the doe / 146096 term.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Adds one to the year for January and February, undoing the March start.
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysIn(std::int64_t y, unsigned m) {
  static constexpr std::array<unsigned, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12 because it indexes the table directly; Encode and DaysInAMonth check it, and
  // DaysInMonth takes it from CivilFromDays.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

struct Stamp {
  Civil date;
  std::int64_t msOfDay;
  std::int64_t days;  // TDateTime day number
};

Stamp Split(double dateTime) {
  // Magnitudes above 3e6 days are refused before the multiplication by milliseconds per day, so
  // the rounded total fits in 64 bits.
  if (!std::isfinite(dateTime) || std::fabs(dateTime) > 3e6)
    throw ScriptRuntimeError("Invalid date/time value", "EConvertError");
  std::int64_t total = std::llround(dateTime * static_cast<double>(kMsPerDay));
  // Rounds the day toward minus infinity so the time of day is never negative: -0.25 gives total
  // -21600000, days -1 and msOfDay 64800000, which is 18:00.
  std::int64_t days = total >= 0 ? total / kMsPerDay : -((-total + kMsPerDay - 1) / kMsPerDay);
  Stamp s;
  s.days = days;
  s.msOfDay = total - days * kMsPerDay;
  s.date = CivilFromDays(days - kUnixEpochDays);
  return s;
}

double Encode(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Years 1..9999 and each month's real length are enforced, so day 29 of month 2 passes only in
  // leap years.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > static_cast<std::int64_t>(DaysIn(y, static_cast<unsigned>(m))))
    throw ScriptRuntimeError("Invalid argument to date encode", "EConvertError");
  return static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) + kUnixEpochDays);
}

double NowLocal() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Milliseconds come from the same clock reading, since std::tm has no sub-second field.
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  double date = Encode(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  double time = (local.tm_hour * 3600000.0 + local.tm_min * 60000.0 + local.tm_sec * 1000.0 + static_cast<double>(ms)) /
                static_cast<double>(kMsPerDay);
  return date + time;
}

constexpr std::array<const char*, 7> kShortDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kLongDays{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kShortMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kLongMonths{"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "December"};

// Adding 7 makes C++'s negative remainder positive, and the extra 6 puts day 0 on 7, Saturday in
// this numbering, and day -1 on 6, Friday.
int WeekDay(std::int64_t days) { return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1; }  // 1 = Sunday

std::string Two(std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string FormatDateTimeText(const std::string& format, double dateTime) {
  Stamp s = Split(dateTime);
  std::int64_t hour = s.msOfDay / 3600000;
  std::int64_t minute = s.msOfDay / 60000 % 60;
  std::int64_t second = s.msOfDay / 1000 % 60;
  std::int64_t ms = s.msOfDay % 1000;
  std::string out;
  bool afterHour = false;
  std::size_t i = 0;
  // Length of the run of characters equal to c in any letter case, starting at i; "HH" and "hh"
  // both give 2.
  auto run = [&](char c) {
    std::size_t n = 0;
    while (i + n < format.size() && platform::AsciiLower(format[i + n]) == c) ++n;
    return n;
  };
  while (i < format.size()) {
    char c = platform::AsciiLower(format[i]);
    // Text between single or double quotes is copied verbatim without the quotes; an unclosed
    // quote copies to the end.
    if (format[i] == '\'' || format[i] == '"') {
      char quote = format[i++];
      while (i < format.size() && format[i] != quote) out += format[i++];
      if (i < format.size()) ++i;
      continue;
    }
    std::size_t n = run(c);
    switch (c) {
      case 'y':
        out += n <= 2 ? Two(s.date.year % 100) : std::to_string(s.date.year);
        break;
      case 'm':
        // After an hour token, m and mm mean minutes, so "h:mm" prints the minute while "d/mm"
        // prints the month; three or more m's always give a month name.
        if (afterHour && n <= 2) {
          out += n == 1 ? std::to_string(minute) : Two(minute);
        } else if (n >= 4) {
          out += kLongMonths[s.date.month - 1];
        } else if (n == 3) {
          out += kShortMonths[s.date.month - 1];
        } else {
          out += n == 1 ? std::to_string(s.date.month) : Two(s.date.month);
        }
        break;
      case 'd':
        // Six or more d's give the day, the long month name and the year; five give day, month and
        // year separated by points.
        if (n >= 6) out += std::to_string(s.date.day) + " " + kLongMonths[s.date.month - 1] + " " + std::to_string(s.date.year);
        else if (n == 5) out += Two(s.date.day) + "." + Two(s.date.month) + "." + std::to_string(s.date.year);
        else if (n == 4) out += kLongDays[static_cast<std::size_t>(WeekDay(s.days) - 1)];
        else if (n == 3) out += kShortDays[static_cast<std::size_t>(WeekDay(s.days) - 1)];
        else out += n == 1 ? std::to_string(s.date.day) : Two(s.date.day);
        break;
      case 'h': out += n == 1 ? std::to_string(hour) : Two(hour); break;
      case 'n': out += n == 1 ? std::to_string(minute) : Two(minute); break;
      case 's': out += n == 1 ? std::to_string(second) : Two(second); break;
      case 'z': {
        std::string digits = std::to_string(ms);
        // Three or more z's pad the milliseconds to three digits, so 7 becomes "007"; one or two
        // z's print 7.
        if (n >= 3) digits.insert(0, 3 - digits.size(), '0');
        out += digits;
        break;
      }
      case 'c':
        out += Two(s.date.day) + "." + Two(s.date.month) + "." + std::to_string(s.date.year) + " " +
               std::to_string(hour) + ":" + Two(minute) + ":" + Two(second);
        break;
      case 't':
        out += std::to_string(hour) + ":" + Two(minute) + (n >= 2 ? ":" + Two(second) : "");
        break;
      // Characters that are not tokens are copied, a whole run at a time.
      default: out.append(n == 0 ? 1 : n, format[i]); break;
    }
    // Non-letters such as ':' leave the hour flag as it is, so "hh:mm" still reads minutes; any
    // other letter token, including m itself, clears it, and quoted text skips this update.
    if (c == 'h') afterHour = true;
    else if (c != ' ' && c != ':' && std::isalpha(static_cast<unsigned char>(c))) afterHour = false;
    i += n == 0 ? 1 : n;
  }
  return out;
}

}  // namespace

void AddDateRoutines(BuiltinTable& t) {
  t.Add("Now", 0, 0, 0, [](RunContext&, std::span<Value>) { return Value(NowLocal()); });
  // Date keeps the whole day number and Time the fraction, each from its own reading of the clock.
  t.Add("Date", 0, 0, 0, [](RunContext&, std::span<Value>) { return Value(std::floor(NowLocal())); });
  t.Add("Time", 0, 0, 0, [](RunContext&, std::span<Value>) {
    double now = NowLocal();
    return Value(now - std::floor(now));
  });
  t.Add("EncodeDate", 3, 3, 0, [](RunContext&, std::span<Value> a) {
    return Value(Encode(ToInt64(a[0]), ToInt64(a[1]), ToInt64(a[2])));
  });
  // Bits 1 to 3 of the mask write year, month and day back into the caller's variables in
  // arguments 2 to 4; the result itself is empty.
  t.Add("DecodeDate", 4, 4, 0b1110u, [](RunContext&, std::span<Value> a) {
    Stamp s = Split(ToDouble(a[0]));
    a[1] = Value(s.date.year);
    a[2] = Value(static_cast<std::int64_t>(s.date.month));
    a[3] = Value(static_cast<std::int64_t>(s.date.day));
    return Value();
  });
  t.Add("EncodeTime", 4, 4, 0, [](RunContext&, std::span<Value> a) {
    std::int64_t h = ToInt64(a[0]), n = ToInt64(a[1]), s = ToInt64(a[2]), ms = ToInt64(a[3]);
    // Each field is range-checked, so the result stays below 1.0, within one day.
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
      throw ScriptRuntimeError("Invalid argument to time encode", "EConvertError");
    return Value(static_cast<double>(h * 3600000 + n * 60000 + s * 1000 + ms) / static_cast<double>(kMsPerDay));
  });
  // Bits 1 to 4 return hour, minute, second and millisecond through the last four arguments.
  t.Add("DecodeTime", 5, 5, 0b11110u, [](RunContext&, std::span<Value> a) {
    Stamp s = Split(ToDouble(a[0]));
    a[1] = Value(s.msOfDay / 3600000);
    a[2] = Value(s.msOfDay / 60000 % 60);
    a[3] = Value(s.msOfDay / 1000 % 60);
    a[4] = Value(s.msOfDay % 1000);
    return Value();
  });
  t.Add("DayOfWeek", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    return Value(static_cast<std::int64_t>(WeekDay(Split(ToDouble(a[0])).days)));
  });
  t.Add("IsLeapYear", 1, 1, 0, [](RunContext&, std::span<Value> a) { return Value(IsLeap(ToInt64(a[0]))); });
  t.Add("DaysInAMonth", 2, 2, 0, [](RunContext&, std::span<Value> a) {
    std::int64_t m = ToInt64(a[1]);
    // The month is checked here because DaysIn indexes its table by it; the year may be any value.
    if (m < 1 || m > 12) throw ScriptRuntimeError("Invalid month", "EConvertError");
    return Value(static_cast<std::int64_t>(DaysIn(ToInt64(a[0]), static_cast<unsigned>(m))));
  });
  t.Add("DaysInMonth", 1, 1, 0, [](RunContext&, std::span<Value> a) {
    Stamp s = Split(ToDouble(a[0]));
    return Value(static_cast<std::int64_t>(DaysIn(s.date.year, s.date.month)));
  });
  t.Add("FormatDateTime", 2, 2, 0, [](RunContext& c, std::span<Value> a) {
    std::string format = ToText(a[0]);
    // An allowance of twenty bytes per format character is checked before the text is built.
    c.CheckStringSize(format.size() * 20);
    return Value(FormatDateTimeText(format, ToDouble(a[1])));
  });
}

}  // namespace pv::script
