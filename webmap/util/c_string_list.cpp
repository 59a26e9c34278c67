#include "webmap/util/c_string_list.h"

namespace pv {
namespace {

// Blanks and control characters, as the trimming of the list's items sees them.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trimmed(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

TCStringList::TCStringList(std::string_view text, bool keepSeparator, char separator) {
  std::string_view rest = text;
  for (;;) {
    const size_t at = rest.find(separator);
    if (at == std::string_view::npos) {
      items_.push_back(Trimmed(rest));
      break;
    }
    items_.push_back(Trimmed(rest.substr(0, keepSeparator ? at + 1 : at)));
    rest = rest.substr(at + 1);
  }
}

const char* TCStringList::ItemPChar(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  current_ = index;
  return items_[static_cast<size_t>(index)].c_str();
}

}  // namespace pv
