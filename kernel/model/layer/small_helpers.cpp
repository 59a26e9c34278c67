/*
 * Integer and text helpers for the layer code: digit and integer tests, a tolerance compare, scale
 * inversion, clone names that number themselves, masking of modifier bits and ASCII upper-casing.
 * Text tests work on bytes, so only ASCII digits and letters count.
 */
#include "kernel/model/layer/small_helpers.h"

#include "platform/ascii_text.h"

#include <cstdlib>

namespace polvex {

int IsEven(int64_t n) { return n % 2 == 0 ? 1 : 0; }

int IsDigitChar(char c) { return (c >= '0' && c <= '9') ? 1 : 0; }

// Only the first character is tested, so "7abc" gives 1.
int IsDigitStr(std::string_view s) { return (!s.empty() && IsDigitChar(s[0])) ? 1 : 0; }

int IsIntegerStr(std::string_view s) {
  s = platform::TrimmedControls(s);
  if (s.empty()) return 0;
  // A sign is allowed only in front: "-12" gives 1, while "1-2" gives 0.
  if (s[0] != '-' && !IsDigitChar(s[0])) return 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (!IsDigitChar(s[i])) return 0;
  return 1;
}

// The bound is inclusive: 5 and 8 with tolerance 3 give 1.
int AbsDiffWithin(int64_t a, int64_t b, int64_t tolerance) { return std::llabs(a - b) <= tolerance ? 1 : 0; }

double InvertScale(double k, int n) {
  // Exact 0 and 1e14 map to each other; any other k gives n / k, so k 2 with n 1000 gives 500.
  if (k == 0.0) return 1e14;
  if (k == 1e14) return 0.0;
  return n / k;
}

// Replaces k in place and also returns the new value.
double InvertScaleVar(double& k, int n) {
  k = InvertScale(k, n);
  return k;
}

namespace {

char UpperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  const std::string_view tail = s.substr(s.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i)
    if (UpperAsciiChar(tail[i]) != UpperAsciiChar(suffix[i])) return false;
  return true;
}

}  // namespace

// Folders are dropped from the result. "C:\maps\RoadsClone9.tab" splits into "RoadsClone9" and
// ".tab", the trailing "Clone9" is stripped, and "Roads" + "Clone" + "10" + ".tab" comes back.
std::string MakeCloneName(std::string_view fileName, std::string_view suffix) {
  const size_t slash = fileName.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  name = name.substr(0, name.size() - ext.size());

  std::string_view rest = name;
  std::string_view digits;
  bool numbered = false;
  if (name.size() >= suffix.size()) {
    size_t start = name.size();
    while (start > 0 && IsDigitChar(name[start - 1])) --start;
    const std::string_view before = name.substr(0, start);
    // Digits count as the clone number only when the suffix stands right before
    // them; other trailing digits are part of the name and stay.
    if (before.size() >= suffix.size() && EndsWithNoCase(before, suffix)) {
      numbered = true;
      digits = name.substr(start);
      rest = before.substr(0, before.size() - suffix.size());
    }
  }
  std::string result(rest);
  result += suffix;
  if (numbered) {
    if (digits.empty()) {
      result += '1';
    } else {
      // The number may be longer than any integer type: increment the digit text.
      std::string next(digits);
      int i = static_cast<int>(next.size()) - 1;
      while (i >= 0 && next[i] == '9') next[i--] = '0';
      if (i < 0)
        next.insert(next.begin(), '1');
      else
        ++next[i];
      // Leading zeros do not survive an integer round trip.
      const size_t nonZero = next.find_first_not_of('0');
      result += nonZero == std::string::npos ? std::string("0") : next.substr(nonZero);
    }
  }
  result += ext;
  return result;
}

// Only the low seven bits are kept, so 0x1FF gives 0x7F.
int32_t IntToShiftState(int32_t bits) { return bits & 0x7F; }

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAsciiChar(c);
  return out;
}

}  // namespace polvex
