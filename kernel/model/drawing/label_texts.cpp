#include "kernel/model/drawing/label_texts.h"

#include <QString>
#include <QStringList>
#include <algorithm>

#include "kernel/model/drawing/labels.h"
#include "platform/cp1251.h"

namespace polvex {

const TLabelText* TLabelTexts::Find(std::string_view value) {
  auto found = texts_.find(value);
  if (found == texts_.end()) found = texts_.emplace(std::string(value), Make(value)).first;
  return found->second ? &*found->second : nullptr;
}

std::optional<TLabelText> TLabelTexts::Make(std::string_view value) const {
  QString text = platform::FromCp1251(value);
  if (text.isEmpty()) return std::nullopt;
  if (rules_.capitals) text = text.toUpper();
  if (rules_.hideZero && text == QStringLiteral("0")) return std::nullopt;
  const QStringList lines = rules_.multiLine ? SetStringsFromEscapedText(text) : QStringList{text};
  TLabelText label;
  for (const QString& line : lines) {
    label.lines.push_back(shaper_.Shape(line));
    label.cx = std::max(label.cx, label.lines.back().Width());
    label.cy += label.lines.back().Height();
  }
  return label;
}

}  // namespace polvex
