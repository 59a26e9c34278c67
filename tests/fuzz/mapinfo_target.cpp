// MapInfo tables through the table library's stand-in: the first byte chooses
// a .TAB set (.tab, .map, .dat, .id) or a .MIF with its .MID, the rest is cut
// into those files (see SplitInput) and opened as a layer.
#include "tests/fuzz/fuzz_map_view.h"
#include "tests/fuzz/fuzz_target.h"

using pv::fuzz::MapView;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MapView();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool interchange = data[0] & 1;
  const auto pieces = pv::fuzz::SplitInput(data + 1, size - 1, interchange ? 2 : 4);
  const std::string table =
      interchange ? pv::fuzz::WriteScratchSet("table", pieces, {".mif", ".mid"}).string()
                  : pv::fuzz::WriteScratchSet("table", pieces, {".tab", ".map", ".dat", ".id"}).string();
  AddLayer(MapView(), table.c_str());
  CloseAll(MapView());
  return 0;
}
