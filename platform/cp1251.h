#pragma once
// Windows-1251 (Cyrillic) <-> Unicode, by our own table.
// Text that Windows-1251 cannot hold becomes '?'.
#include <QString>

#include <string>
#include <string_view>

namespace platform {

QString FromCp1251(std::string_view text);
std::string ToCp1251(const QString& text);

std::string Cp1251ToUtf8(std::string_view text);
std::string Utf8ToCp1251(std::string_view text);

// The Unicode code point of one Windows-1251 byte (0xFFFD for the unassigned 0x98).
char16_t Cp1251ToUnicode(unsigned char byte);
// The Windows-1251 byte of a code point, or '?' when the code page lacks it.
unsigned char UnicodeToCp1251(char32_t codePoint);

}  // namespace platform
