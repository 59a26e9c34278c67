#pragma once
// Byte texts handled the same under every locale: blanks trimmed, the case of
// ASCII letters changed or ignored. Other bytes (Windows-1251 letters
// included) are left as they are.
#include <string>
#include <string_view>

namespace platform {

// Without the leading and trailing characters listed in blanks.
std::string_view Trimmed(std::string_view text, std::string_view blanks = " \t");
// Without leading and trailing spaces and control characters (bytes up to ' ').
std::string_view TrimmedControls(std::string_view text);

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }
std::string AsciiLowered(std::string_view text);
std::string AsciiUppered(std::string_view text);

// Comparisons that take an ASCII letter and its other case as the same.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool ContainsNoCase(std::string_view text, std::string_view part);

}  // namespace platform
