#include "kernel/model/drawing/label_texts.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

#include "kernel/model/drawing/labels.h"
#include "platform/cp1251.h"

namespace polvex {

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
  const auto hash = static_cast<uint32_t>(std::hash<std::string_view>{}(value));
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.label == kNoLabel) {
      slot = {Make(value), hash};
      return slot.label;
    }
    if (slot.hash == hash && labels_[slot.label].value_ == value) return slot.label;
  }
}

int TLabelTexts::Width(TLabelText& label) const {
  if (label.cx) return *label.cx;
  if (!label.spelt_) Spell(label);
  const bool writtenAgain = label.objects * rules_.writesPerLabel > 1;
  int widest = 0;
  for (size_t i = 0; i < label.LineCount(); ++i) {
    TLabelLine& line = label.Line(i);
    if (writtenAgain) line.shaped = std::make_unique<platform::ShapedText>(shaper_.Shape(line.text));
    widest = std::max(widest, line.shaped ? line.shaped->Width() : shaper_.Width(line.text));
  }
  label.cx = widest;
  return widest;
}

uint32_t TLabelTexts::Make(std::string_view value) {
  TLabelText& label = labels_.emplace_back();
  label.value_ = value;
  // The lines of a one-line label are known without its text.
  if (rules_.multiLine) Spell(label);
  label.cy = static_cast<int>(label.LineCount()) * lineHeight_;
  return static_cast<uint32_t>(labels_.size() - 1);
}

// Capitals are applied to the split lines: before the split they would turn
// the escaped line break "\\n" into "\\N", and the label would show it.
void TLabelTexts::Spell(TLabelText& label) const {
  QString text = platform::FromCp1251(label.value_);
  const auto cased = [this](QString line) { return rules_.capitals ? line.toUpper() : line; };
  if (rules_.multiLine && text.contains(QStringLiteral("\\n"))) {
    const QStringList lines = SetStringsFromEscapedText(text);
    label.first_.text = cased(lines.front());
    for (qsizetype i = 1; i < lines.size(); ++i) label.more_.push_back({cased(lines[i]), nullptr});
  } else {
    label.first_.text = cased(std::move(text));
  }
  label.spelt_ = true;
}

}  // namespace polvex
