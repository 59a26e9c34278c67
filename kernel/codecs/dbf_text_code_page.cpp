/*
 * Finds the code page of a dBASE table's text and converts that text into Windows-1251.
 * DbfCodePageName prefers the .cpg text, normalised into an iconv name, and falls back on the
 * header's language driver byte; any Windows-1251 name comes out empty. DbfTextDecoder opens one
 * iconv converter into UTF-32LE, and ToCp1251 maps each decoded character through UnicodeToCp1251.
 */
#include "kernel/codecs/dbf_text_code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/cp1251.h"

namespace polvex {

namespace {

// The code pages of the dBASE language driver ids. 0x57 is the system's own
// ANSI code page, which for this kernel is Windows-1251.
const char* LanguageDriverCodePage(uint8_t id) {
  switch (id) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19: case 0x1B:
      return "CP437";
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D: case 0x25:
    case 0x37:
      return "CP850";
    case 0x03: case 0x58: case 0x59:
      return "CP1252";
    case 0x04:
      return "MACINTOSH";
    case 0x08: case 0x17: case 0x66:
      return "CP865";
    case 0x13: case 0x7B:
      return "CP932";
    case 0x1C: case 0x6C:
      return "CP863";
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: case 0x87:
      return "CP852";
    case 0x24:
      return "CP860";
    case 0x26: case 0x65:
      return "CP866";
    case 0x4D: case 0x7A:
      return "CP936";
    case 0x4E: case 0x79:
      return "CP949";
    case 0x4F: case 0x78:
      return "CP950";
    case 0x50: case 0x7C:
      return "CP874";
    case 0x67:
      return "CP861";
    case 0x6A: case 0x86:
      return "CP737";
    case 0x6B: case 0x88:
      return "CP857";
    case 0x7D:
      return "CP1255";
    case 0x7E:
      return "CP1256";
    case 0x96:
      return "MAC-CYRILLIC";
    case 0xC8:
      return "CP1250";
    case 0xCA:
      return "CP1254";
    case 0xCB:
      return "CP1253";
    case 0xCC:
      return "CP1257";
    default:  // 0 (none), 0x57 (the system's own), 0xC9 (Windows-1251), and ids no table uses
      return "";
  }
}

std::string Trimmed(std::string_view text) {
  // The leading trim skips only whitespace, while the trailing trim also drops 0x1A bytes. A text
  // made only of 0x1A bytes leaves last at npos, its length wraps to 0, and the result is empty.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n\x1A");
  return std::string(text.substr(first, last - first + 1));
}

std::string Upper(std::string text) {
  // Only ASCII letters are raised, and every other byte passes unchanged.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The .cpg's name in iconv's words: "1252" and "ANSI 1252" are CP1252, "OEM 866"
// CP866, "88591" and "8859_5" ISO-8859-1 and ISO-8859-5, "UTF8" UTF-8; other
// names go to iconv as they are.
std::string CpgCodePage(std::string_view cpgText) {
  // Only the first line counts. For example, "8859-15" loses the dash and becomes ISO-8859-15,
  // while a bare "8859" has no digits after it and falls through to CP8859.
  std::string name = Upper(Trimmed(cpgText.substr(0, cpgText.find_first_of("\r\n"))));
  for (const char* prefix : {"ANSI ", "OEM "})
    if (name.rfind(prefix, 0) == 0) name = Trimmed(name.substr(std::strlen(prefix)));
  if (name == "UTF8") return "UTF-8";
  if (name.rfind("8859", 0) == 0) {
    std::string part = name.substr(4);
    if (!part.empty() && (part[0] == '_' || part[0] == '-')) part.erase(0, 1);
    if (AllDigits(part)) return "ISO-8859-" + part;
  }
  // "1251" becomes CP1251 here, and DbfCodePageName then turns that into an empty name.
  if (AllDigits(name)) return "CP" + name;
  return name;
}

bool IsCp1251(const std::string& name) {
  return name == "CP1251" || name == "WINDOWS-1251" || name == "MS-CYRL";
}

}  // namespace

std::string DbfCodePageName(std::string_view cpgText, uint8_t languageDriver) {
  // A .cpg that holds only whitespace counts as absent, and the language driver byte decides.
  std::string name = Trimmed(cpgText).empty() ? LanguageDriverCodePage(languageDriver) : CpgCodePage(cpgText);
  return IsCp1251(name) ? std::string() : name;
}

// Owns the iconv handle and closes it once on destruction; copying is deleted so that no second
// close can happen.
struct DbfTextDecoder::Converter {
  explicit Converter(iconv_t opened) : handle(opened) {}
  ~Converter() { iconv_close(handle); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t handle;
};

DbfTextDecoder::DbfTextDecoder(const std::string& codePageName) {
  if (codePageName.empty()) return;
  // iconv_open takes the target first, so text is decoded into UTF-32LE, four bytes per character.
  // A name iconv does not know leaves converter_ null, and ToCp1251 then returns the bytes
  // unchanged.
  const iconv_t handle = iconv_open("UTF-32LE", codePageName.c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) return;
  converter_ = std::make_unique<Converter>(handle);
}

DbfTextDecoder::~DbfTextDecoder() = default;

std::string DbfTextDecoder::ToCp1251(std::string_view text) const {
  if (!converter_) return std::string(text);
  std::string result;
  result.reserve(text.size());
  // A call with null input resets the shift state, because the one handle is reused by every call
  // on this decoder.
  iconv(converter_->handle, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char32_t buffer[256];
  while (inLeft > 0) {
    char* out = reinterpret_cast<char*>(buffer);
    // Each pass fills at most 256 characters. E2BIG only means the buffer filled, and the loop
    // goes on with the bytes left.
    size_t outLeft = sizeof buffer;
    const size_t done = iconv(converter_->handle, &in, &inLeft, &out, &outLeft);
    const int error = done == static_cast<size_t>(-1) ? errno : 0;
    const size_t count = (sizeof buffer - outLeft) / sizeof(char32_t);
    for (size_t i = 0; i < count; ++i) result.push_back(static_cast<char>(platform::UnicodeToCp1251(buffer[i])));
    if (error == EILSEQ || error == EINVAL) {
      // A byte that starts no character of the code page (or a character cut at the end).
      result.push_back('?');
      // Only the bad byte is skipped and the state is reset, so conversion resumes at the next
      // byte.
      ++in;
      --inLeft;
      iconv(converter_->handle, nullptr, nullptr, nullptr, nullptr);
    } else if (error != 0 && error != E2BIG) {
      // Any other error ends the conversion and keeps what was produced so far.
      break;
    }
  }
  return result;
}

}  // namespace polvex
