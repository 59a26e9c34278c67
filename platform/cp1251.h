#pragma once
// Windows-1251 (Cyrillic) <-> Unicode, by our own table.
// Text that Windows-1251 cannot hold becomes '?'.
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

QString FromCp1251(std::string_view text);
std::string ToCp1251(const QString& text);

std::string Cp1251ToUtf8(std::string_view text);
std::string Utf8ToCp1251(std::string_view text);
// Well-formed UTF-8 (by the strict reading of utf8_sequence.h, with no byte
// order mark) in Windows-1251, adding to `lacking` the characters the code
// page lacks, each written '?'; nothing for any other bytes.
std::optional<std::string> WellFormedUtf8ToCp1251(std::string_view text, size_t* lacking = nullptr);

// The Unicode code point of one Windows-1251 byte (0xFFFD for the unassigned 0x98).
char16_t Cp1251ToUnicode(unsigned char byte);
// The Windows-1251 byte of a code point, or '?' when the code page lacks it.
unsigned char UnicodeToCp1251(char32_t codePoint);

}  // namespace platform
