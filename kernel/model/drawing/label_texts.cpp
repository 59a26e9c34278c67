#include "kernel/model/drawing/label_texts.h"

#include <QString>
#include <QStringList>
#include <algorithm>

#include "kernel/model/drawing/labels.h"
#include "platform/cp1251.h"

namespace polvex {

void TLabelTexts::Reserve(size_t count) {
  texts_.reserve(count);
  labels_.reserve(count);
}

std::optional<uint32_t> TLabelTexts::Find(std::string_view value) {
  auto found = texts_.find(value);
  if (found == texts_.end()) found = texts_.emplace(value, Make(value)).first;
  if (found->second == kNoLabel) return std::nullopt;
  return found->second;
}

int TLabelTexts::Width(TLabelText& label) const {
  if (label.cx) return *label.cx;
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
  QString text = platform::FromCp1251(value);
  if (text.isEmpty()) return kNoLabel;
  if (rules_.capitals) text = text.toUpper();
  if (rules_.hideZero && text == QStringLiteral("0")) return kNoLabel;
  TLabelText& label = labels_.emplace_back();
  if (rules_.multiLine && text.contains(QStringLiteral("\\n"))) {
    const QStringList lines = SetStringsFromEscapedText(text);
    label.first_.text = lines.front();
    for (qsizetype i = 1; i < lines.size(); ++i) label.more_.push_back({lines[i], nullptr});
  } else {
    label.first_.text = std::move(text);
  }
  label.cy = static_cast<int>(label.LineCount()) * lineHeight_;
  return static_cast<uint32_t>(labels_.size() - 1);
}

}  // namespace polvex
