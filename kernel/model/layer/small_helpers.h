#pragma once
// Small tests on integers and text, the scale inversion rule, the name of a
// cloned layer and the host's modifier bits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace polvex {

int IsEven(int64_t n);
int IsDigitChar(char c);
int IsDigitStr(std::string_view s);
// Trimmed of blanks and control characters: '-' or a digit, then digits only ("-" alone gives 1).
int IsIntegerStr(std::string_view s);
int AbsDiffWithin(int64_t a, int64_t b, int64_t tolerance);

// 1e14 for 0, 0 for 1e14 (exact comparisons), else n / k.
double InvertScale(double k, int n);
double InvertScaleVar(double& k, int n);

// "Roads.tab" -> "RoadsClone.tab", "RoadsClone" -> "RoadsClone1", "RoadsClone7" -> "RoadsClone8".
// Digits of a name without the suffix before them are kept: "Roads12" -> "Roads12Clone".
std::string MakeCloneName(std::string_view fileName, std::string_view suffix);

// Shift 1, Alt 2, Ctrl 4, left 8, right 16, middle 32, double click 64; other bits dropped.
int32_t IntToShiftState(int32_t bits);

// ASCII letters upper-cased; other bytes (Windows-1251 letters too) as they are.
std::string UpperAscii(std::string_view s);

// Copies text into a fixed zero-terminated field, cut to N - 1 bytes; true when cut.
template <size_t N>
bool CopyToField(char (&field)[N], std::string_view text) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
  return text.size() > n;
}

}  // namespace polvex
