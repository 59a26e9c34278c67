#include "kernel/model/drawing/label_texts.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <bit>
#include <utility>

#include "kernel/model/drawing/labels.h"
#include "platform/cp1251.h"

namespace polvex {

TLabelTexts::TLabelTexts(const platform::GdiFont& font, TLabelTextRules rules, TShapedLabelCache& cache)
    : shaper_(font),
      rules_(rules),
      lineHeight_(shaper_.Height()),
      cache_(cache),
      font_(cache.FontNumber(font)),
      drawing_(cache) {}

void TLabelTexts::Reserve(size_t count) {
  labels_.reserve(count);
  if (2 * count > slots_.size()) Rehash(std::bit_ceil(2 * count));
}

void TLabelTexts::Rehash(size_t size) {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
  const size_t mask = size - 1;
  for (const Slot& slot : old) {
    if (slot.label == kNoLabel) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].label != kNoLabel) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

std::optional<uint32_t> TLabelTexts::Find(std::string_view value) {
  // Each byte is one character, and neither the empty text nor "0" changes in
  // capitals: the bytes tell whether there is a label.
  if (value.empty() || (rules_.hideZero && value == "0")) return std::nullopt;
  if (2 * (labels_.size() + 1) > slots_.size()) Rehash(std::max<size_t>(16, 2 * slots_.size()));
  const uint64_t fullHash = TShapedLabelCache::ValueHash(value);
  const auto hash = static_cast<uint32_t>(fullHash);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.label == kNoLabel) {
      slot = {Make(value, fullHash), hash};
      return slot.label;
    }
    if (slot.hash == hash && labels_[slot.label].value_ == value) return slot.label;
  }
}

int TLabelTexts::Measure(TLabelText& label) {
  TKeptLabel& kept = Kept(label);
  if (kept.cx) return *kept.cx;
  if (WrittenAgain(label)) Shape(kept);
  int widest = 0;
  for (const TLabelLine& line : kept.lines)
    widest = std::max(widest, line.shaped ? line.shaped->Width() : shaper_.Width(line.text));
  kept.cx = widest;
  return widest;
}

void TLabelTexts::Prepare(TLabelText& label) {
  TKeptLabel& kept = Kept(label);
  if (WrittenAgain(label) || kept.drawing != drawing_.Number()) Shape(kept);
  const auto shaped = [](const TLabelLine& line) { return line.shaped.has_value(); };
  label.ready_ = kept.cx && std::all_of(kept.lines.begin(), kept.lines.end(), shaped);
}

void TLabelTexts::Shape(TKeptLabel& label) const {
  for (TLabelLine& line : label.lines)
    if (!line.shaped) line.shaped = shaper_.Shape(line.text);
}

bool TLabelTexts::KeptMeasured(TLabelText& label) {
  const TKeptLabel* kept = LookUp(label);
  return kept && kept->cx;
}

TKeptLabel* TLabelTexts::LookUp(TLabelText& label) {
  if (!label.lookedUp_) {
    label.kept_ = cache_.Find(font_, {rules_.capitals, rules_.multiLine}, label.value_, label.hash_);
    label.lookedUp_ = true;
  }
  return label.kept_;
}

TKeptLabel& TLabelTexts::Kept(TLabelText& label) {
  if (TKeptLabel* kept = LookUp(label)) return *kept;
  label.kept_ = &cache_.Keep(font_, {rules_.capitals, rules_.multiLine}, label.value_, label.hash_,
                             TKeptLabel{Spell(label.value_), std::nullopt, drawing_.Number()});
  return *label.kept_;
}

uint32_t TLabelTexts::Make(std::string_view value, uint64_t hash) {
  TLabelText& label = labels_.emplace_back();
  label.value_ = value;
  label.hash_ = hash;
  // The lines of a one-line label are known without its text.
  if (rules_.multiLine) Kept(label);
  label.cy = static_cast<int>(label.LineCount()) * lineHeight_;
  return static_cast<uint32_t>(labels_.size() - 1);
}

// Capitals are applied to the split lines: before the split they would turn
// the escaped line break "\\n" into "\\N", and the label would show it.
std::vector<TLabelLine> TLabelTexts::Spell(std::string_view value) const {
  QString text = platform::FromCp1251(value);
  const auto cased = [this](QString line) { return rules_.capitals ? line.toUpper() : line; };
  std::vector<TLabelLine> lines;
  if (rules_.multiLine && text.contains(QStringLiteral("\\n"))) {
    for (const QString& line : SetStringsFromEscapedText(text)) lines.push_back({cased(line), std::nullopt});
  } else {
    lines.push_back({cased(std::move(text)), std::nullopt});
  }
  return lines;
}

}  // namespace polvex
