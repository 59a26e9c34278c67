#pragma once
// The code page of a dBASE table's text and its conversion into the kernel's
// Windows-1251. A table names its code page in the .cpg file beside it or,
// without one, in the language driver byte of its header; a table that names
// neither (unless its text is UTF-8, see dbf_undeclared_text.h), or names
// Windows-1251 or the system's own code page, is taken as Windows-1251 and
// its bytes kept as they stand.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace polvex {

// The code page's name as iconv knows it ("UTF-8", "CP1252", "ISO-8859-1",
// "CP866", ...); empty for Windows-1251 and for a table that names none.
std::string DbfCodePageName(std::string_view cpgText, uint8_t languageDriver);

// Turns a table's text into Windows-1251; what Windows-1251 lacks, and bytes
// that are no text of the code page, become '?'.
class DbfTextDecoder {
 public:
  // An unknown code page keeps the bytes as they stand.
  explicit DbfTextDecoder(const std::string& codePageName);
  ~DbfTextDecoder();
  DbfTextDecoder(const DbfTextDecoder&) = delete;
  DbfTextDecoder& operator=(const DbfTextDecoder&) = delete;

  std::string ToCp1251(std::string_view text) const;
  // True when the text is kept as it stands.
  bool KeepsBytes() const { return !converter_; }

 private:
  struct Converter;
  std::unique_ptr<Converter> converter_;
};

}  // namespace polvex
