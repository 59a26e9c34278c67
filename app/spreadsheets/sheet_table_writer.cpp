/*
 * Builds a point layer in the map view, fills one object per spreadsheet point with its ID and
 * name, and hands the layer to a writer function; KernelTableWriter supplies the kernel's own
 * exporter.
 */
#include "app/spreadsheets/sheet_table_writer.h"

#include "platform/cp1251.h"
#include "webmap/layer/map_layer.h"

#include <QFile>

namespace pv {

namespace {

constexpr int32_t kPointType = 1;  // CreateObj's type mask of a point

}  // namespace

bool WritePointsTable(PvMapView* view, const std::vector<TSheetPoint>& points, const QString& fileName,
                      TLayerFileWriter writer, QString& error) {
  // Set first so that every early false return carries it; it is cleared only on success.
  error = QStringLiteral("Не удалось записать файл %1").arg(fileName);
  if (!writer) return false;
  TMapLayer layer(view, true, std::string(), "lay");
  if (layer.LayerId() < 0) return false;
  const int32_t index = layer.Index();
  for (const TSheetPoint& point : points) {
    const TPointD at{point.easting, point.northing};
    // With kPointType 1 the mask is 1 << 1 = 2; a failed object ends the write at that point.
    const int32_t id = CreateObj(view, index, &at, 1, 1 << kPointType);
    if (id < 0) return false;
    layer.SetFieldValue(0, id, platform::ToCp1251(point.id));
    layer.SetFieldValue(1, id, platform::ToCp1251(point.name));
  }
  if (!writer(view, index, QFile::encodeName(fileName).constData())) return false;
  error.clear();
  return true;
}

TLayerFileWriter KernelTableWriter() {
  return [](PvMapView* view, int32_t layerIndex, const char* fileName) {
    return WriteToFile(view, layerIndex, fileName) != 0;
  };
}

}  // namespace pv
