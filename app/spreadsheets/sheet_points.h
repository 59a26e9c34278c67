#pragma once
// The points of a spreadsheet: row 1 holds the headers, rows from 2 on up to
// the first empty ID cell are points with an ID, a name and the longitude
// and latitude in degrees, given in the regional Gauss-Krueger zone. The
// degrees are taken as Pulkovo 1942 degrees (those of the Krasovsky
// ellipsoid), as the zone's grid is; no datum shift is made.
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

// The points of the rows read, and the rows left out.
struct TSheetPoints {
  std::vector<TSheetPoint> points;
  int idNotNumber = 0;    // rows whose ID is no whole number (the table's ID field holds only those)
  int noCoordinates = 0;  // rows whose X or Y is empty or 0
};

// Rows whose ID is no whole number of 32 bits, and rows whose X or Y is
// empty or 0, are left out and counted. A coordinate cell that is neither
// empty nor a number ('.' or ',' as separator) is an error naming its row;
// nothing is returned then.
std::optional<TSheetPoints> SheetPoints(const TSheet& sheet, const TSheetColumns& columns, QString& error);

// "Записано точек: 2, пропущено строк: 1 (ID не число: 1)": what a save of
// the points wrote and left out.
QString SheetPointsSummary(const TSheetPoints& points);

}  // namespace pv
