#pragma once
// The label texts of one drawing pass: each distinct field value is turned
// into text and measured once, however many objects carry it, and only when a
// label needs its width. A text written more than once in the pass is shaped
// into glyphs when it is measured, its width taken from the shaping; a text
// written once is only measured, and shaped by the canvas as it is written,
// which costs no more than shaping it here.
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
  int writesPerLabel = 1;  // how many times each line of a drawn label is written
};

struct TLabelLine {
  QString text;
  std::optional<platform::ShapedText> shaped;  // its glyphs, when it is written more than once
};

struct TLabelText {
  std::vector<TLabelLine> lines;
  int cy = 0;             // the sum of the line heights, in pixels
  std::optional<int> cx;  // the widest line's width, in pixels, once measured
  int objects = 0;        // how many objects of the pass carry it, counted by the caller
};

class TLabelTexts {
 public:
  // font: the canvas font the labels are written in.
  TLabelTexts(const platform::GdiFont& font, TLabelTextRules rules) : shaper_(font), rules_(rules) {}
  // The label of a field value in Windows-1251, not measured yet; null when
  // the value gives none.
  TLabelText* Find(std::string_view value);
  // The label's width as the canvas measures it, which is the width its glyphs
  // are written with; measured on the first call, when a label carried by
  // more than one object, or written more than once, is shaped as well.
  int Width(TLabelText& label) const;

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
