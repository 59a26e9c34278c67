// Answers of a Web Feature Service read from memory: the input is a schema and
// a data document separated by the first zero byte (the whole input is the data
// when there is none), read into a new layer and then added to it again.
// The first byte picks the ring mode.
#include "tests/fuzz/fuzz_map_view.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PV_MESSAGES", "/dev/null", 0);  // the reader's message boxes are answered, not shown
  pv::fuzz::MapView();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string schema = split == std::string::npos ? std::string() : input.substr(0, split);
  const std::string features = split == std::string::npos ? input : input.substr(split + 1);
  const int32_t ringMode = size > 0 ? data[0] & 1 : 0;
  PvMapView* view = pv::fuzz::MapView();
  ReadWFSLayFromMemory(view, schema.c_str(), features.c_str(), ringMode);
  AddWFSObjsFromMemory(view, 0, features.c_str(), ringMode);
  while (DelLayer(view, 0)) {
  }
  return 0;
}
