// The escaped form of a text object's lines.
#include "kernel/codecs/tab_text_escape.h"

namespace polvex {

// With \n standing for the two characters backslash n, "a\n\nb" gives "a", "" and "b", because
// each separator pushes the line so far, empty or not; "" gives no lines.
void SetStringsFromEscapedText(std::vector<std::string>& lines, std::string_view text) {
  lines.clear();
  std::string line;
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      lines.push_back(std::move(line));
      line.clear();
      open = false;
      ++i;
    } else {
      line += text[i];
      open = true;
    }
  }
  if (open) lines.push_back(std::move(line));
}

// The inverse of SetStringsFromEscapedText: {"a", ""} gives "a\n\n", which reads back as the same
// two lines.
std::string GetEscapedTextFromStrings(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\\n";
  return text;
}

}  // namespace polvex
