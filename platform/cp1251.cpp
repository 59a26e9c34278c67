/*
 * Converts between Windows-1251 bytes and Unicode. Single bytes go by arithmetic for ASCII and the
 * contiguous 0xC0..0xFF block, and through the 64-entry table for 0x80..0xBF. The reverse
 * direction tries the same two ranges first and falls back to a map built once from the table. The
 * QString conversions apply these per character, and UTF-8 input goes straight to bytes when it is
 * well formed and otherwise through QString's decoder.
 */
#include "platform/cp1251.h"

#include "platform/utf8_sequence.h"

#include <QList>

#include <array>
#include <optional>
#include <unordered_map>

namespace platform {
namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Built on first use by running every upper byte through Cp1251ToUnicode; 0xFFFD is skipped, so a
// replacement character in the input becomes '?' rather than the unassigned byte.
const std::unordered_map<char32_t, unsigned char>& ReverseTable() {
  static const auto table = [] {
    std::unordered_map<char32_t, unsigned char> t;
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char16_t cp = Cp1251ToUnicode(static_cast<unsigned char>(b));
      if (cp != 0xFFFD) t.emplace(cp, static_cast<unsigned char>(b));
    }
    return t;
  }();
  return table;
}

}  // namespace

char16_t Cp1251ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  // For example, 0xC5 gives 0x0410 + 5 = 0x0415.
  if (byte >= 0xC0) return static_cast<char16_t>(0x0410 + (byte - 0xC0));
  return kUpperHalf[byte - 0x80];
}

unsigned char UnicodeToCp1251(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
  if (codePoint >= 0x0410 && codePoint <= 0x044F) return static_cast<unsigned char>(0xC0 + (codePoint - 0x0410));
  const auto& table = ReverseTable();
  const auto it = table.find(codePoint);
  // '?' also stands for a real question mark, so callers that must tell the two apart compare the
  // code point, as WellFormedUtf8ToCp1251 does.
  return it == table.end() ? '?' : it->second;
}

QString FromCp1251(std::string_view text) {
  // Exactly one QChar per byte, because every byte maps to one code point below U+10000, so the
  // loop fills the whole uninitialised buffer.
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* out = result.data();
  for (const char c : text) *out++ = QChar(Cp1251ToUnicode(static_cast<unsigned char>(c)));
  return result;
}

std::string ToCp1251(const QString& text) {
  std::string result;
  result.reserve(static_cast<size_t>(text.size()));
  // toUcs4 joins surrogate pairs, so a character outside the BMP becomes one '?' rather than two.
  for (const char32_t cp : text.toUcs4()) result.push_back(static_cast<char>(UnicodeToCp1251(cp)));
  return result;
}

std::string Cp1251ToUtf8(std::string_view text) {
  return FromCp1251(text).toStdString();
}

// Straight into the code page, without a QString between; malformed text,
// whose replacement characters QString decides, and text that starts with a
// byte order mark, which QString drops, are left to QString.
std::optional<std::string> WellFormedUtf8ToCp1251(std::string_view text, size_t* lacking) {
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Char c = FirstUtf8Char(text.substr(i));
    // An invalid or truncated sequence abandons the direct path, and Utf8ToCp1251 then falls back
    // to QString.
    if (c.status != Utf8Char::Whole) return std::nullopt;
    const unsigned char byte = UnicodeToCp1251(c.codePoint);
    // A '?' that was in the input is not counted as lacking.
    if (lacking && byte == '?' && c.codePoint != U'?') ++*lacking;
    result.push_back(static_cast<char>(byte));
    i += c.length;
  }
  return result;
}

std::string Utf8ToCp1251(std::string_view text) {
  if (std::optional<std::string> direct = WellFormedUtf8ToCp1251(text)) return std::move(*direct);
  return ToCp1251(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace platform
