/*
 * Implements the locale-free text helpers: trimming returns views into the caller's text, case
 * changes return new strings built with AsciiLower and AsciiUpper, and every no-case comparison
 * goes through SameLetter, which lowers only ASCII letters.
 */
#include "platform/ascii_text.h"

#include <algorithm>

namespace platform {
namespace {

bool SameLetter(char a, char b) { return AsciiLower(a) == AsciiLower(b); }

}  // namespace

std::string_view Trimmed(std::string_view text, std::string_view blanks) {
  const auto first = text.find_first_not_of(blanks);
  // Text made only of blanks, or empty text, gives an empty view.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(blanks);
  // Example: "  ab " with blanks " " gives first 2 and last 3, so substr(2, 2) is "ab".
  return text.substr(first, last - first + 1);
}

std::string_view TrimmedControls(std::string_view text) {
  // The cast makes bytes above 127 count as non-blank; as signed chars they would be negative and
  // trimmed.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string AsciiLowered(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), AsciiLower);
  return out;
}

std::string AsciiUppered(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), AsciiUpper);
  return out;
}

// std::ranges::equal compares sizes first, so texts of different lengths are never equal.
bool EqualsNoCase(std::string_view a, std::string_view b) { return std::ranges::equal(a, b, SameLetter); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // A text shorter than the prefix is rejected before the comparison.
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  // Iterator form: clang 14 cannot build the ranges form over libstdc++ 12.
  return std::search(text.begin(), text.end(), part.begin(), part.end(), SameLetter) != text.end();
}

}  // namespace platform
