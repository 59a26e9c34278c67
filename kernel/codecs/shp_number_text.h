#pragma once
// The text a .dbf number field's value shows in a layer: the number the field's
// text reads as (the C library's strtod, as Shapelib reads it), in the general
// floating form with the given decimal separator; and that of a date field.
#include <string>

namespace polvex {

// The general floating text of the number a trimmed .dbf number text reads
// as (0 for an empty or null text). A plain decimal of at most 15
// significant digits is rewritten directly (its leading and trailing zeros
// dropped), which gives the same text without the conversions.
std::string DbfNumberText(const char* text, char separator);

// The text of a .dbf date value: its YYYYMMDD digits, blanks around them
// dropped and the leading zeros of an early year put back; empty for a null
// date (no text, or the blanks or zeros that writers put for none).
std::string DbfDateText(const char* text);

}  // namespace polvex
