// Where a layer's file is read by its kind. The readers of the MapInfo tables,
// shapefiles, dBASE tables and raster pictures attach here: ReadTabFile tells a
// raster table from a vector one, LoadRastr loads the picture (after ReadProj),
// and ReadVectorSource opens the source by kind, reads its projection
// (ReadProj), its field definitions and its objects. A kind whose reader is not
// part of the kernel cannot be opened, and OpenLay reports the open error.
#include "kernel/model/layer.h"

namespace polvex {

int TLayer::ReadTabFile() { return 0; }

bool TLayer::LoadRastr() { return false; }

bool TLayer::ReadVectorSource() { return false; }

}  // namespace polvex
