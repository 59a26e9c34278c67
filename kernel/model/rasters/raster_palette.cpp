/*
 * Reduces a raster layer's picture to an indexed one, by the fixed colour cube or by NeuQuant, and
 * saves the layer's picture as a BMP palette copy beside the raster's file. WriteIndexRastrToFile
 * saves whatever picture the layer holds, so the copy has a palette only after a successful
 * conversion.
 */
#include "kernel/model/rasters/raster_palette.h"

#include <QSaveFile>

#include "kernel/codecs/color_cube.h"
#include "kernel/codecs/neuquant.h"
#include "kernel/model/rasters/raster_file_names.h"
#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

int ConvertRastrToIndexColors(TLayer& layer, int32_t method, int32_t colours, int32_t sampleFactor) {
  // A picture that is already indexed returns 0, just as a missing picture does.
  if (!layer.Raster().isRaster || layer.Raster().picture.isNull() || layer.Raster().picture.format() == QImage::Format_Indexed8) return 0;
  QImage reduced;
  if (method == 0) {
    reduced = ReduceToColorCube(layer.Raster().picture);
  } else if (method == 1) {
    // Messages from NeuQuant go to the layer's error box.
    reduced = ReduceByNeuQuant(layer.Raster().picture, colours, sampleFactor, [&](std::string_view text) {
      layer.ShowError(text, "Error", platform::MB_OK);
    });
  }
  if (reduced.isNull()) return 0;
  // The colour table is read before the move, which leaves reduced empty.
  layer.Raster().palette = reduced.colorTable();
  layer.Raster().picture = std::move(reduced);
  return 1;
}

int WriteIndexRastrToFile(TLayer& layer) {
  const TTabInfo* info = layer.GetTabInfo();
  if (!layer.Raster().isRaster || layer.Raster().picture.isNull() || !info) return 0;
  const std::string target = PaletteCopyTarget(info->file);
  // Written whole or not at all.
  QSaveFile file(QString::fromStdString(platform::Cp1251ToUtf8(target)));
  // A failed open or save returns 0 before commit, so QSaveFile discards its temporary file and an
  // existing copy stays as it was.
  if (!file.open(QIODevice::WriteOnly) || !layer.Raster().picture.save(&file, "BMP")) return 0;
  return file.commit() ? 1 : 0;
}

}  // namespace polvex
