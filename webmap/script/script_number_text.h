#pragma once
// Number <-> text conversions the script engine needs, in the forms the
// scripts' Delphi heritage expects.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pv::script::numtext {

char DecimalSeparator();
// General format, 15 significant digits: "0", "1.5", "1E-5", "1E15".
std::string FloatToStr(double value, char separator);
// Fixed notation, exact decimal ties rounded away from zero ("%.2f" of 0.125 is 0.13).
std::string FloatToStrFixed(double value, int decimals, char separator);
std::optional<double> TryStrToFloat(std::string_view text, char separator);
std::optional<int> TryStrToInt(std::string_view text);
std::optional<std::int64_t> TryStrToInt64(std::string_view text);
std::int64_t RoundHalfEven(double value);  // saturating

}  // namespace pv::script::numtext
