// Where a layer's file is read by its kind. The readers of the MapInfo tables,
// shapefiles, dBASE tables and raster pictures attach here: ReadTabFile tells a
// raster table from a vector one, LoadRastr loads the picture (after ReadProj),
// and ReadVectorSource opens the source by kind, reads its projection, its
// field definitions and its objects. A kind whose reader is not part of the
// kernel cannot be opened, and OpenLay reports the open error.
#include <QFile>

#include "kernel/layerfiles/raster_table_header.h"
#include "kernel/layerfiles/shp_reader.h"
#include "kernel/layerfiles/tab_reader.h"
#include "kernel/model/layer.h"
#include "kernel/model/projection/layer_projection.h"
#include "kernel/model/rasters/raster_load.h"
#include "kernel/model/layer/view_services.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

// Raster table headers are a few lines; a larger .TAB is no raster table.
constexpr qint64 kMaxTableHeaderBytes = 1 << 20;

}  // namespace

int TLayer::ReadTabFile() {
  QFile file(QString::fromStdString(platform::Cp1251ToUtf8(name)));
  if (!file.open(QIODevice::ReadOnly)) {
    ReportOpenError(name);
    return 0;
  }
  if (file.size() > kMaxTableHeaderBytes) return 0;
  const QByteArray text = file.readAll();
  TRasterTableContext context;
  context.tableName = name;
  context.rasterPalette = ViewRasterPalette(view);
  context.report = [this](const std::string& message) { ShowError(message, "Error", platform::MB_OK); };
  return ReadTabHeader(std::string_view(text.constData(), static_cast<size_t>(text.size())), *tabInfo, context);
}

RasterLoadOutcome TLayer::LoadRastr() {
  const RasterLoadOutcome loaded = LoadRasterLayer(*this, *tabInfo);
  ecwOpen = ecwView ? 1 : 0;
  return loaded;
}

bool TLayer::ReadVectorSource() {
  switch (kind) {
    case LK_MAPINFO_TAB:
    case LK_MAPINFO_MIF:
      ReadProj(*this);
      return ReadTabLayer(*this);
    case LK_SHAPEFILE:
      ReadProj(*this);
      return ReadShpObjects(*this, EmptyRectD(), false) != 0;
    case LK_DBF:
      ReadProj(*this);
      return ReadDbfAttributes(*this) != 0;
    default:
      return false;
  }
}

}  // namespace polvex
