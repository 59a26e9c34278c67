#pragma once
// Small converters the program's units share. Texts are Windows-1251 bytes.
#include <string>
#include <string_view>

namespace pv {

// Number formats with a fixed decimal separator: '.' for URLs, JSON, script
// values and map folders; ',' for numbers shown grouped.
struct TFormatSettings {
  char DecimalSeparator;
};
inline constexpr TFormatSettings DotFormat{'.'};
inline constexpr TFormatSettings CommaFormat{','};

// The number in the text, read after its first ',' became '.'; the default
// for an empty text or one that is no number ("1,5" and "1.5" give 1.5,
// "1,5,5" gives the default).
double ParseFloatDef(std::string_view text, double defaultValue);

// An angle as whole degrees, the degree sign (0xB0), minutes, seconds and
// hundredths of a second, all truncated, of its absolute value:
// 92.8816174062499 gives 92°52'53,82". "<ND>" for a value that is no number.
std::string DegToDMSStr(double degrees);

// The integer part in digit groups of three separated by blanks, then, when
// the number has a fraction, ',' and up to three of its digits:
// 1234567.25 gives "1 234 567,25", 1000 gives "1 000", 12.0 gives "12".
std::string FormatGroupedNumber(double value);

// "05-03-2015 07:08:09" (a cache time, UTC) becomes the HTTP date
// "Thu, 05 Mar 2015 07:08:09 GMT"; a text that holds no valid time is left
// as it was.
void CacheTimeToHttpDate(std::string& text);

// "1" or "0".
const char* BoolToBitText(bool value);

// The number rounded to the given count of decimals, then rounded up to the
// next integer (whole tiles): CeilRounded(2.00000000001, 10) is 2.
int CeilRounded(double value, int digits);

}  // namespace pv
