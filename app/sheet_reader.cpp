#include "app/sheet_reader.h"

#include "platform/number_format.h"

namespace pv {

QString TSheet::Cell(int row, int column) const {
  const auto found = cells_.find({row, column});
  return found == cells_.end() ? QString() : found->second;
}

void TSheet::Set(int row, int column, QString text) {
  if (text.isEmpty())
    cells_.erase({row, column});
  else
    cells_[{row, column}] = std::move(text);
}

std::optional<TSheet> ReadFirstSheet(const QString& path, QString& error) {
  const QString lower = path.toLower();
  if (lower.endsWith(QStringLiteral(".xlsx"))) return ReadXlsxSheet(path, error);
  if (lower.endsWith(QStringLiteral(".xls"))) return ReadXlsSheet(path, error);
  if (lower.endsWith(QStringLiteral(".csv"))) return ReadCsvSheet(path, error);
  error = QStringLiteral("Неизвестный формат файла: %1").arg(path);
  return std::nullopt;
}

}  // namespace pv
