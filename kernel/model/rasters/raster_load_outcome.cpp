/*
 * Shows a raster file of an unsupported kind in the layer's error box, with OK as the only button.
 */
#include "kernel/model/rasters/raster_load_outcome.h"

#include <string>

#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

void ReportUnsupportedRasterKind(TLayer& layer, std::string_view file) {
  // Only the fixed text is converted to code page 1251; the file name is appended as given.
  std::string text = platform::Utf8ToCp1251("Неподдерживаемый вид изображения в файле ");
  text += file;
  layer.ShowError(text, "Error", platform::MB_OK);
}

}  // namespace polvex
