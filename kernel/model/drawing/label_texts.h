#pragma once
// The label texts of one drawing pass: each distinct field value is turned
// into text and measured once, however many objects carry it, and only when a
// label needs its width (a label found covered without it is never spelt).
// What is spelt, measured and shaped is kept for later passes in the thread's
// label cache, so a label drawn again is neither spelt nor measured nor shaped
// again. A text written more than once in the pass is shaped into glyphs when
// it is measured, its width taken from the shaping. A text met for the first
// time and written once is only measured, and shaped by the canvas as it is
// written, which costs no more than shaping it here; it is shaped when it is
// written in a later pass.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kernel/model/drawing/shaped_label_cache.h"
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

// One distinct label text. Its lines are there once it is measured.
class TLabelText {
 public:
  size_t LineCount() const { return kept_->lines.empty() ? 1 : kept_->lines.size(); }
  const TLabelLine& Line(size_t i) const { return kept_->lines[i]; }

  int cy = 0;       // the sum of the line heights, in pixels
  int objects = 0;  // how many objects of the pass carry it, counted by the caller

 private:
  friend class TLabelTexts;
  std::string_view value_;      // the field value, turned into the lines only when measured
  TKeptLabel* kept_ = nullptr;  // in the cache, held there while the pass lasts
};

class TLabelTexts {
 public:
  // font: the canvas font the labels are written in; cache: where labels are
  // kept from one pass to the next.
  TLabelTexts(const platform::GdiFont& font, TLabelTextRules rules, TShapedLabelCache& cache);
  // Room for that many distinct texts.
  void Reserve(size_t count) { labels_.reserve(count); }
  // The number of the label of a field value in Windows-1251, not measured
  // yet; none when the value gives no label. The value is kept by reference:
  // it must stay as it is while the texts are used (a pass does not change
  // its objects).
  std::optional<uint32_t> Find(std::string_view value);
  TLabelText& operator[](uint32_t number) { return labels_[number]; }
  // The label's width as the canvas measures it, which is the width its glyphs
  // are written with; measured on the first call unless kept from an earlier
  // pass, when a label carried by more than one object, or written more than
  // once, is shaped as well.
  int Width(TLabelText& label) { return label.kept_->cx ? *label.kept_->cx : Measure(label); }
  // Whether the label's width is known without measuring: measured in this
  // pass, or kept measured from an earlier one.
  bool KnowsWidth(const TLabelText& label) const { return label.kept_->cx.has_value(); }
  // Shapes the lines of a measured label about to be written, when it is
  // written more than once in this pass or was kept from an earlier one.
  void PrepareWriting(TLabelText& label) {
    if (!label.kept_->ready) Prepare(label);
  }

 private:
  int Measure(TLabelText& label);
  void Prepare(TLabelText& label);
  // The label's lines, spelt now when they are not yet.
  TKeptLabel& Spelt(TLabelText& label);
  // The lines the value spells.
  TInlineOneArray<TLabelLine> Spell(std::string_view value) const;
  bool WrittenAgain(const TLabelText& label) const { return label.objects * rules_.writesPerLabel > 1; }
  void Shape(TKeptLabel& label) const;

  platform::TextShaper shaper_;
  TLabelTextRules rules_;
  TLabelSpelling spelling_;
  int lineHeight_;
  TShapedLabelCache& cache_;
  TLabelFont font_;
  TShapedLabelCache::TDrawing drawing_;
  std::vector<TLabelText> labels_;
};

}  // namespace polvex
