// Pictures from a host's byte buffers: the general decoder and the JPEG one,
// each making a picture object of a layer.
#include "tests/fuzz/fuzz_map_view.h"
#include "tests/fuzz/fuzz_target.h"

#include <climits>

using pv::fuzz::MapView;
using pv::fuzz::ScratchLayer;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MapView();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT_MAX) return 0;
  const ScratchLayer layer("pictures");
  const auto bytes = static_cast<int32_t>(size);
  CreatePictureObjFromBuffer(MapView(), ScratchLayer::kIndex, data, bytes, 0, 0, 10, 10);
  CreatePictureObjFromJPGBuffer(MapView(), ScratchLayer::kIndex, data, bytes, 0, 0, 10, 10);
  return 0;
}
