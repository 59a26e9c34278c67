#include "kernel/model/drawing/label_texts.h"

#include <QString>
#include <QStringList>
#include <algorithm>

#include "kernel/model/drawing/labels.h"
#include "platform/cp1251.h"

namespace polvex {

TLabelText* TLabelTexts::Find(std::string_view value) {
  auto found = texts_.find(value);
  if (found == texts_.end()) found = texts_.emplace(std::string(value), Make(value)).first;
  return found->second ? &*found->second : nullptr;
}

int TLabelTexts::Width(TLabelText& label) const {
  if (label.cx) return *label.cx;
  const bool writtenAgain = label.objects * rules_.writesPerLabel > 1;
  int widest = 0;
  for (TLabelLine& line : label.lines) {
    if (writtenAgain) line.shaped = shaper_.Shape(line.text);
    widest = std::max(widest, line.shaped ? line.shaped->Width() : shaper_.Width(line.text));
  }
  label.cx = widest;
  return widest;
}

std::optional<TLabelText> TLabelTexts::Make(std::string_view value) const {
  QString text = platform::FromCp1251(value);
  if (text.isEmpty()) return std::nullopt;
  if (rules_.capitals) text = text.toUpper();
  if (rules_.hideZero && text == QStringLiteral("0")) return std::nullopt;
  const QStringList lines = rules_.multiLine ? SetStringsFromEscapedText(text) : QStringList{text};
  TLabelText label;
  for (const QString& line : lines) {
    label.lines.push_back({line, std::nullopt});
    label.cy += shaper_.Height();
  }
  return label;
}

}  // namespace polvex
