/*
 * Reads a text value as one logical letter, 'T', 'F' or '?', and counts each value it cannot read
 * against its field's name.
 */
#include "kernel/layerfiles/written_logicals.h"

namespace polvex {

TWrittenLogical WrittenLogical(std::string_view value) {
  const size_t first = value.find_first_not_of(' ');
  // An empty or all-blank value reads as '?' and counts as understood.
  if (first == std::string_view::npos) return {'?', true};
  value = value.substr(first, value.find_last_not_of(' ') - first + 1);
  // Only one character may remain after trimming, so " Yes" gives '?' and is not understood.
  if (value.size() != 1) return {'?', false};
  switch (value.front()) {
    case 'T': case 't': case 'Y': case 'y': case '1':
      return {'T', true};
    case 'F': case 'f': case 'N': case 'n': case '0':
      return {'F', true};
    case '?':
      return {'?', true};
    default:
      return {'?', false};
  }
}

char WrittenLogicalLetter(std::string_view value, const std::string& fieldName, UnwrittenValues& unwritten) {
  const TWrittenLogical logical = WrittenLogical(value);
  // Each unread value is counted once under its field name; the letter '?' is still returned for
  // it.
  if (!logical.understood) unwritten.Count(fieldName);
  return logical.letter;
}

}  // namespace polvex
