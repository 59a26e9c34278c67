// Shapefiles: any bytes cut into a .shp, a .shx and a .dbf (see SplitInput)
// opened as a shapefile layer, and the same .dbf opened alone as a table.
#include "tests/fuzz/fuzz_map_view.h"
#include "tests/fuzz/fuzz_target.h"

using pv::fuzz::MapView;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MapView();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pieces = pv::fuzz::SplitInput(data, size, 3);
  const std::string shp = pv::fuzz::WriteScratchSet("set", pieces, {".shp", ".shx", ".dbf"}).string();
  AddLayer(MapView(), shp.c_str());
  AddLayer(MapView(), (pv::fuzz::ScratchFolder() / "set.dbf").string().c_str());
  CloseAll(MapView());
  return 0;
}
