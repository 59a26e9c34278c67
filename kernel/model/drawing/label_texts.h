#pragma once
// The label texts of one drawing pass: each distinct field value is turned
// into text and measured once, however many objects carry it, and only when a
// label needs its width (a label found covered without it is never spelt). A
// text written more than once in the pass is shaped into glyphs when it is
// measured, its width taken from the shaping; a text written once is only
// measured, and shaped by the canvas as it is written, which costs no more
// than shaping it here.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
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
  std::unique_ptr<platform::ShapedText> shaped;  // its glyphs, when it is written more than once
};

// One distinct label text. Its lines are there once it is measured.
class TLabelText {
 public:
  size_t LineCount() const { return 1 + more_.size(); }
  TLabelLine& Line(size_t i) { return i == 0 ? first_ : more_[i - 1]; }
  const TLabelLine& Line(size_t i) const { return i == 0 ? first_ : more_[i - 1]; }

  int cy = 0;             // the sum of the line heights, in pixels
  std::optional<int> cx;  // the widest line's width, in pixels, once measured
  int objects = 0;        // how many objects of the pass carry it, counted by the caller

 private:
  friend class TLabelTexts;
  std::string_view value_;  // the field value, turned into the lines only when measured
  bool spelt_ = false;
  TLabelLine first_;
  std::vector<TLabelLine> more_;  // the lines after the first of a multi-line label
};

class TLabelTexts {
 public:
  // font: the canvas font the labels are written in.
  TLabelTexts(const platform::GdiFont& font, TLabelTextRules rules)
      : shaper_(font), rules_(rules), lineHeight_(shaper_.Height()) {}
  // Room for that many distinct texts.
  void Reserve(size_t count);
  // The number of the label of a field value in Windows-1251, not measured
  // yet; none when the value gives no label. The value is kept by reference:
  // it must stay as it is while the texts are used (a pass does not change
  // its objects).
  std::optional<uint32_t> Find(std::string_view value);
  TLabelText& operator[](uint32_t number) { return labels_[number]; }
  // The label's width as the canvas measures it, which is the width its glyphs
  // are written with; measured on the first call, when a label carried by
  // more than one object, or written more than once, is shaped as well.
  int Width(TLabelText& label) const;

 private:
  static constexpr uint32_t kNoLabel = UINT32_MAX;
  // A place of the open table that finds a value's label: the label's number
  // (kNoLabel while free) and the value's hash.
  struct Slot {
    uint32_t label = kNoLabel;
    uint32_t hash = 0;
  };
  // The table at `size` places (a power of two), the labels filed again.
  void Rehash(size_t size);
  // The label of the value, stored at the end of labels_.
  uint32_t Make(std::string_view value);
  // Turns the label's value into its lines.
  void Spell(TLabelText& label) const;

  platform::TextShaper shaper_;
  TLabelTextRules rules_;
  int lineHeight_;
  std::vector<Slot> slots_;  // at most half full
  std::vector<TLabelText> labels_;
};

}  // namespace polvex
