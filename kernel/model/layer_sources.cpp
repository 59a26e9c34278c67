// Where a layer's file is read by its kind. The readers of the MapInfo tables,
// shapefiles, dBASE tables and raster pictures attach here; a kind whose reader
// is not part of the kernel cannot be opened, and OpenLay reports the open error.
#include "kernel/model/layer.h"

namespace polvex {

int TLayer::ReadTabFile() { return 0; }

bool TLayer::LoadRastr() { return false; }

bool TLayer::ReadVectorSource() { return false; }

}  // namespace polvex
