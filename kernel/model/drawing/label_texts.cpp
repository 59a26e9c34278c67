#include "kernel/model/drawing/label_texts.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "kernel/model/drawing/labels.h"
#include "platform/cp1251.h"

namespace polvex {

TLabelTexts::TLabelTexts(const platform::GdiFont& font, TLabelTextRules rules, TShapedLabelCache& cache)
    : shaper_(font),
      rules_(rules),
      spelling_{rules.capitals, rules.multiLine},
      lineHeight_(shaper_.Height()),
      cache_(cache),
      font_(font),
      drawing_(cache) {}

std::optional<uint32_t> TLabelTexts::Find(std::string_view value) {
  // Each byte is one character, and neither the empty text nor "0" changes in
  // capitals: the bytes tell whether there is a label.
  if (value.empty() || (rules_.hideZero && value == "0")) return std::nullopt;
  TKeptLabel& kept = cache_.FindOrKeep(font_, spelling_, value);
  if (kept.numberedIn == drawing_.Number()) return kept.number;
  kept.numberedIn = drawing_.Number();
  kept.number = static_cast<uint32_t>(labels_.size());
  TLabelText& label = labels_.emplace_back();
  label.value_ = value;
  label.kept_ = &kept;
  // The lines of a one-line label are known without its text.
  if (rules_.multiLine) Spelt(label);
  label.cy = static_cast<int>(label.LineCount()) * lineHeight_;
  return kept.number;
}

int TLabelTexts::Measure(TLabelText& label) {
  TKeptLabel& kept = Spelt(label);
  if (WrittenAgain(label)) Shape(kept);
  int widest = 0;
  for (const TLabelLine& line : kept.lines)
    widest = std::max(widest, line.shaped ? line.shaped->Width() : shaper_.Width(line.text));
  kept.cx = widest;
  return widest;
}

void TLabelTexts::Prepare(TLabelText& label) {
  TKeptLabel& kept = Spelt(label);
  if (WrittenAgain(label) || kept.drawing != drawing_.Number()) Shape(kept);
  const auto shaped = [](const TLabelLine& line) { return line.shaped.has_value(); };
  kept.ready = kept.cx && std::all_of(kept.lines.begin(), kept.lines.end(), shaped);
}

void TLabelTexts::Shape(TKeptLabel& label) const {
  for (TLabelLine& line : label.lines)
    if (!line.shaped) line.shaped = shaper_.Shape(line.text);
}

TKeptLabel& TLabelTexts::Spelt(TLabelText& label) {
  TKeptLabel& kept = *label.kept_;
  if (kept.lines.empty()) {
    kept.lines = Spell(label.value_);
    kept.drawing = drawing_.Number();
  }
  return kept;
}

// Capitals are applied to the split lines: before the split they would turn
// the escaped line break "\\n" into "\\N", and the label would show it.
TInlineOneArray<TLabelLine> TLabelTexts::Spell(std::string_view value) const {
  QString text = platform::FromCp1251(value);
  const auto cased = [this](QString line) { return rules_.capitals ? line.toUpper() : line; };
  TInlineOneArray<TLabelLine> lines;
  if (rules_.multiLine && text.contains(QStringLiteral("\\n"))) {
    for (const QString& line : SetStringsFromEscapedText(text)) lines.push_back({cased(line), std::nullopt});
  } else {
    lines.push_back({cased(std::move(text)), std::nullopt});
  }
  return lines;
}

}  // namespace polvex
