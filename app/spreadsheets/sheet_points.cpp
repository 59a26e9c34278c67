/*
 * Turns a read sheet into points. SheetHeaders lists the header row so columns can be chosen by
 * number. SheetPoints walks the data rows until the ID cell is empty, parses both coordinates,
 * skips and counts unusable rows, and projects the rest to Gauss-Krueger plane coordinates.
 * SheetPointsSummary turns the result's counts into the message shown after a save.
 */
#include "app/spreadsheets/sheet_points.h"

#include "platform/number_format.h"
#include "webmap/projection/gauss_kruger.h"

namespace pv {

namespace {

// 0 for an empty cell; nothing for a cell that is not a number.
std::optional<double> CoordinateOf(const QString& cell) {
  const QString trimmed = cell.trimmed();
  // A blank cell counts as 0, so SheetPoints counts the row as having no coordinates instead of
  // failing.
  if (trimmed.isEmpty()) return 0.0;
  QString text = trimmed;
  // Either separator is accepted: "12,5" becomes "12.5" before it is parsed with '.'.
  text.replace(',', '.');
  return platform::TryStrToFloat(text.toStdString(), '.');
}

}  // namespace

QStringList SheetHeaders(const TSheet& sheet) {
  QStringList headers;
  for (int column = 1;; ++column) {
    const QString header = sheet.Cell(1, column);
    // The first empty header ends the list, so columns after a gap are not offered.
    if (header.isEmpty()) break;
    headers << QString::number(column) + ' ' + header;
  }
  return headers;
}

std::optional<TSheetPoints> SheetPoints(const TSheet& sheet, const TSheetColumns& columns, QString& error) {
  TSheetPoints read;
  for (int row = 2;; ++row) {
    const QString id = sheet.Cell(row, columns.id);
    if (id.isEmpty()) break;
    const auto x = CoordinateOf(sheet.Cell(row, columns.x));
    const auto y = CoordinateOf(sheet.Cell(row, columns.y));
    // One unparsable coordinate abandons the whole read. The row named is the sheet's 1-based row,
    // so the first data row is reported as 2.
    if (!x || !y) {
      error = QStringLiteral("Строка %1: координата не является числом").arg(row);
      return std::nullopt;
    }
    // This is checked before the ID, so a row with neither coordinates nor a numeric ID is counted
    // only under noCoordinates.
    if (*x == 0 || *y == 0) {
      ++read.noCoordinates;
      continue;
    }
    // The ID is stored as the text of the parsed integer, so " 007" becomes "7".
    const auto whole = platform::TryStrToInt(id.trimmed().toStdString());
    if (!whole) {
      ++read.idNotNumber;
      continue;
    }
    // The Y cell is passed first and the X cell second.
    const TPlanePoint grid = GeoToGaussKrueger(*y, *x);
    read.points.push_back({QString::number(*whole), sheet.Cell(row, columns.name), grid.x, grid.y});
  }
  return read;
}

QString SheetPointsSummary(const TSheetPoints& points) {
  QString text = QStringLiteral("Записано точек: %1, пропущено строк: %2")
                     .arg(points.points.size())
                     .arg(points.idNotNumber + points.noCoordinates);
  QStringList reasons;
  if (points.idNotNumber > 0) reasons << QStringLiteral("ID не число: %1").arg(points.idNotNumber);
  if (points.noCoordinates > 0) reasons << QStringLiteral("без координат: %1").arg(points.noCoordinates);
  if (!reasons.isEmpty()) text += QStringLiteral(" (") + reasons.join(QStringLiteral(", ")) + QStringLiteral(")");
  return text;
}

}  // namespace pv
