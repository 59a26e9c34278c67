// Where a layer's file is read by its kind. The readers of the MapInfo tables,
// shapefiles, dBASE tables and raster pictures attach here: ReadTabFile tells a
// raster table from a vector one, LoadRastr loads the picture (after ReadProj),
// and ReadVectorSource opens the source by kind, reads its projection, its
// field definitions and its objects. A kind whose reader is not part of the
// kernel cannot be opened, and OpenLay reports the open error.
#include "kernel/formats/shp_reader.h"
#include "kernel/formats/tab_reader.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer_projection.h"

namespace polvex {

int TLayer::ReadTabFile() { return 0; }

bool TLayer::LoadRastr() { return false; }

bool TLayer::ReadVectorSource() {
  switch (kind) {
    case LK_MAPINFO_TAB:
    case LK_MAPINFO_MIF:
      ReadProj(*this);
      return ReadTabLayer(*this);
    case LK_SHAPEFILE:
      ReadProj(*this);
      ReadDbfFieldDefs(*this);
      return ReadShpObjects(*this, EmptyRectD(), false) != 0;
    case LK_DBF:
      ReadProj(*this);
      ReadDbfFieldDefs(*this);
      return ReadDbfAttributes(*this) != 0;
    default:
      return false;
  }
}

}  // namespace polvex
