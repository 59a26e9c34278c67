// dBASE tables: any bytes opened as a table without geometry, once as they
// are and once with a .cpg naming UTF-8 beside them.
#include "tests/fuzz/fuzz_map_view.h"
#include "tests/fuzz/fuzz_target.h"

#include <string_view>

using pv::fuzz::MapView;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MapView();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string plain = pv::fuzz::WriteScratchFile("plain.dbf", data, size).string();
  AddLayer(MapView(), plain.c_str());
  const std::string coded = pv::fuzz::WriteScratchFile("coded.dbf", data, size).string();
  constexpr std::string_view kUtf8 = "UTF-8";
  pv::fuzz::WriteScratchFile("coded.cpg", reinterpret_cast<const uint8_t*>(kUtf8.data()), kUtf8.size());
  AddLayer(MapView(), coded.c_str());
  CloseAll(MapView());
  return 0;
}
