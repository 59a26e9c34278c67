#include "app/spreadsheets/sheet_points.h"

#include "platform/number_format.h"
#include "webmap/projection/gauss_kruger.h"

namespace pv {

namespace {

// 0 for an empty cell; nothing for a cell that is not a number.
std::optional<double> CoordinateOf(const QString& cell) {
  const QString trimmed = cell.trimmed();
  if (trimmed.isEmpty()) return 0.0;
  QString text = trimmed;
  text.replace(',', '.');
  return platform::TryStrToFloat(text.toStdString(), '.');
}

}  // namespace

QStringList SheetHeaders(const TSheet& sheet) {
  QStringList headers;
  for (int column = 1;; ++column) {
    const QString header = sheet.Cell(1, column);
    if (header.isEmpty()) break;
    headers << QString::number(column) + ' ' + header;
  }
  return headers;
}

std::optional<std::vector<TSheetPoint>> SheetPoints(const TSheet& sheet, const TSheetColumns& columns,
                                                    QString& error) {
  std::vector<TSheetPoint> points;
  for (int row = 2;; ++row) {
    const QString id = sheet.Cell(row, columns.id);
    if (id.isEmpty()) break;
    const auto x = CoordinateOf(sheet.Cell(row, columns.x));
    const auto y = CoordinateOf(sheet.Cell(row, columns.y));
    if (!x || !y) {
      error = QStringLiteral("Строка %1: координата не является числом").arg(row);
      return std::nullopt;
    }
    if (*x == 0 || *y == 0) continue;
    const TPlanePoint grid = GeoToGaussKrueger(*y, *x);
    points.push_back({id, sheet.Cell(row, columns.name), grid.x, grid.y});
  }
  return points;
}

}  // namespace pv
