#pragma once
// A list of the trimmed pieces of a text cut at one separator character,
// handing out each piece as a zero-terminated text.
#include <string>
#include <string_view>
#include <vector>

namespace pv {

class TCStringList {
 public:
  // Cuts the text at every separator; with keepSeparator each piece but the
  // last ends with its separator. Every piece is trimmed of blanks and
  // control characters. "+proj=merc +a=1" at '+' gives "", "proj=merc",
  // "a=1"; "a;" at ';' gives "a", ""; "" gives one empty piece.
  TCStringList(std::string_view text, bool keepSeparator, char separator);

  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  const std::string& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }

  // The piece as a zero-terminated text valid while the list lives; null for
  // an index outside the list. A valid index becomes the current item.
  const char* ItemPChar(int index);
  int CurrentIndex() const { return current_; }

 private:
  std::vector<std::string> items_;
  int current_ = -1;
};

}  // namespace pv
