/*
 * Cuts the text into trimmed pieces up front and hands them out by index, remembering the last
 * valid index handed out.
 */
#include "webmap/util/c_string_list.h"

#include "platform/ascii_text.h"

namespace pv {
TCStringList::TCStringList(std::string_view text, bool keepSeparator, char separator) {
  std::string_view rest = text;
  for (;;) {
    const size_t at = rest.find(separator);
    if (at == std::string_view::npos) {
      items_.emplace_back(platform::TrimmedControls(rest));
      break;
    }
    // With keepSeparator the piece takes at + 1 characters, ending in its separator; either way
    // the rest starts just after the separator.
    items_.emplace_back(platform::TrimmedControls(rest.substr(0, keepSeparator ? at + 1 : at)));
    rest = rest.substr(at + 1);
  }
}

const char* TCStringList::ItemPChar(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  current_ = index;
  return items_[static_cast<size_t>(index)].c_str();
}

}  // namespace pv
