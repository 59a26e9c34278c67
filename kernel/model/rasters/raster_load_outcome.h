#pragma once
// How loading a raster layer's picture ended, and the report of a picture of
// a kind the decoders do not take (the layer's opening error covers the rest).
#include <string_view>

namespace polvex {

class TLayer;

enum class RasterLoadOutcome {
  Loaded,
  Failed,            // unreadable, damaged or not placed
  KindNotSupported,  // a well-formed file whose pixels no decoder takes
};

// "Неподдерживаемый вид изображения в файле " + file, caption "Error".
void ReportUnsupportedRasterKind(TLayer& layer, std::string_view file);

}  // namespace polvex
