#include "app/sheet_reader.h"

#include <algorithm>

namespace pv {

namespace {

bool BeforeColumn(const std::pair<int, QString>& cell, int column) { return cell.first < column; }

}  // namespace

QString TSheet::Cell(int row, int column) const {
  if (row < 1 || static_cast<size_t>(row) > rows_.size()) return {};
  const Row& cells = rows_[static_cast<size_t>(row) - 1];
  const auto found = std::lower_bound(cells.begin(), cells.end(), column, BeforeColumn);
  return found != cells.end() && found->first == column ? found->second : QString();
}

void TSheet::Set(int row, int column, QString text) {
  if (row < 1 || column < 1) return;
  if (static_cast<size_t>(row) > rows_.size()) {
    if (text.isEmpty()) return;
    rows_.resize(static_cast<size_t>(row));
  }
  Row& cells = rows_[static_cast<size_t>(row) - 1];
  if (!text.isEmpty() && (cells.empty() || cells.back().first < column)) {
    cells.emplace_back(column, std::move(text));
    return;
  }
  const auto found = std::lower_bound(cells.begin(), cells.end(), column, BeforeColumn);
  const bool present = found != cells.end() && found->first == column;
  if (text.isEmpty()) {
    if (present) cells.erase(found);
  } else if (present) {
    found->second = std::move(text);
  } else {
    cells.insert(found, {column, std::move(text)});
  }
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
