#pragma once
// The label texts of one drawing pass: each distinct field value is turned
// into text, measured and shaped once, however many objects carry it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gdi_font.h"
#include "platform/shaped_text.h"

namespace polvex {

// How a field value becomes a label.
struct TLabelTextRules {
  bool capitals = false;   // upper-cased
  bool hideZero = false;   // the text "0" gives no label
  bool multiLine = false;  // split into lines at each backslash followed by n
};

struct TLabelText {
  std::vector<platform::ShapedText> lines;
  int cx = 0, cy = 0;  // the widest line's width and the sum of the line heights, in pixels
};

class TLabelTexts {
 public:
  // font: the canvas font the labels are written in.
  TLabelTexts(const platform::GdiFont& font, TLabelTextRules rules) : shaper_(font), rules_(rules) {}
  // The label of a field value in Windows-1251; null when the value gives none.
  const TLabelText* Find(std::string_view value);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::optional<TLabelText> Make(std::string_view value) const;

  platform::TextShaper shaper_;
  TLabelTextRules rules_;
  std::unordered_map<std::string, std::optional<TLabelText>, Hash, std::equal_to<>> texts_;
};

}  // namespace polvex
