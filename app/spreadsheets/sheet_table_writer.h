#pragma once
// Writes spreadsheet points as a table of point objects with the two
// standard fields, through a temporary layer "lay" of the map view that is
// deleted again on every path.
#include "app/spreadsheets/sheet_points.h"

#include "polvex.h"

#include <vector>

namespace pv {

// The kernel's table export (a MapInfo table; a shapefile for a name ending
// in ".SHP"); true when the file was written.
using TLayerFileWriter = bool (*)(PvMapView* view, int32_t layerIndex, const char* fileName);

// False with the error text when the layer cannot be made or the table
// cannot be written.
bool WritePointsTable(PvMapView* view, const std::vector<TSheetPoint>& points, const QString& fileName,
                      TLayerFileWriter writer, QString& error);

// The kernel's own writer.
TLayerFileWriter KernelTableWriter();

}  // namespace pv
