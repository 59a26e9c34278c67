#pragma once
// The points of a spreadsheet: row 1 holds the headers, rows from 2 on up to
// the first empty ID cell are points with an ID, a name and the longitude
// and latitude in degrees, given in the regional Gauss-Krueger zone.
#include "app/spreadsheets/sheet_reader.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace pv {

struct TSheetColumns {
  int id = 1, name = 4, x = 11, y = 10;
};

struct TSheetPoint {
  QString id, name;
  double easting = 0, northing = 0;
};

// "1 header", "2 header", ... up to the first empty header cell.
QStringList SheetHeaders(const TSheet& sheet);

// Rows whose X or Y is empty or 0 are skipped. A coordinate cell that is
// neither empty nor a number ('.' or ',' as separator) is an error naming
// its row; nothing is returned then.
std::optional<std::vector<TSheetPoint>> SheetPoints(const TSheet& sheet, const TSheetColumns& columns,
                                                    QString& error);

}  // namespace pv
