#pragma once
// Locale-free formatting and parsing of numbers with the process-wide decimal
// separator, the way the system's Windows heritage formats them
// (FloatToStr: general format, 15 significant digits, "1E-5", "1,5" with ',').
#include <optional>
#include <string>
#include <string_view>

namespace platform {

char DecimalSeparator();
void SetDecimalSeparator(char separator);
// The separator of the user's locale (LC_ALL / LC_NUMERIC / LANG), as Windows starts from it.
// A separator that is not ASCII becomes '.' (decimal) or ' ' (thousands).
char LocaleDecimalSeparator();
char LocaleThousandSeparator();
// The thousands separator that ',' in a FormatFloat picture writes.
char ThousandSeparator();
void SetThousandSeparator(char separator);

// Restores the previous separator when it goes out of scope.
class ScopedDecimalSeparator {
 public:
  explicit ScopedDecimalSeparator(char separator);
  ~ScopedDecimalSeparator();
  ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
  ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

 private:
  char previous_;
};

// General format with 15 significant digits: "0", "1.5", "1E-5", "1.23456789012346E20";
// "NAN", "INF" and "-INF" for values that are not finite.
std::string FloatToStr(double value);
std::string FloatToStr(double value, char separator);
// Picture formats such as "0.00", "#.##", "0.###E+00", "#,##0.0", with literal
// text in quotes and up to three sections "positive;negative;zero". Values are
// taken with 15 significant digits and rounded half away from zero.
std::string FormatFloat(std::string_view format, double value);
std::string FormatFloat(std::string_view format, double value, char separator);
// Fixed notation with the given number of decimals, ties away from zero.
std::string FloatToStrFixed(double value, int decimals, char separator);

// Accepts leading/trailing blanks, an optional sign, digits with the separator,
// and an exponent; "INF"/"NAN" are refused. Nothing on failure.
std::optional<double> TryStrToFloat(std::string_view text);
std::optional<double> TryStrToFloat(std::string_view text, char separator);
// Delphi's StrToInt: decimal or '$'-hex, optional sign, range of int32.
std::optional<int> TryStrToInt(std::string_view text);
std::optional<long long> TryStrToInt64(std::string_view text);

std::string IntToStr(long long value);

// Delphi's Round (half to even) and Trunc, saturating instead of undefined.
long long RoundHalfEven(double value);
long long TruncSaturated(double value);
int ClampToInt(long long value);
// Trunc into the int range: saturating at its ends, 0 for NaN.
int TruncToInt(double value);

}  // namespace platform
