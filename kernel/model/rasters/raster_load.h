#pragma once
// Loading a raster layer's picture by the extension of its file, and placing it.
#include "kernel/model/layer/tab_info.h"
#include "kernel/model/rasters/raster_load_outcome.h"

namespace polvex {

class TLayer;

// Loads info.file: .BMP, .JPG/.JPEG (fastest JPEG decoding), .PNG, .GIF,
// .TIF/.TIFF (composed over their first pixel), .DCM (frame 0 of a grey-scale
// file) as 32-bit pictures; .ECW opens a view that is read at drawing time.
// With the view's RasterPalette 2 the picture is then reduced to 236 colours
// and its palette copy written. Loaded when the raster is loaded and placed;
// KindNotSupported for a TIFF or DICOM file whose pixels the decoders do not take.
RasterLoadOutcome LoadRasterLayer(TLayer& layer, const TTabInfo& info);

}  // namespace polvex
