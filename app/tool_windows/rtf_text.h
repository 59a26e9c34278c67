#pragma once
// A small reader of RTF text: groups, paragraphs, Windows-1251 bytes written
// as \'xx, Unicode characters (\uN with \ucN fall-backs), bold and italic.
// Font, colour and style tables, pictures, document information and every
// \* destination are skipped. Anything else that is not well-formed RTF is
// refused.
#include <QString>

#include <stdexcept>
#include <string_view>
#include <vector>

namespace pv {

class ERtfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stretch of text in one style; paragraphs end with '\n'.
struct TRtfRun {
  QString text;
  bool bold = false;
  bool italic = false;
};

// The text of the RTF bytes as runs; ERtfError when they are not RTF or are
// damaged (unbalanced groups, a bad escape, nesting deeper than 100).
std::vector<TRtfRun> ReadRtfText(std::string_view rtf);

}  // namespace pv
