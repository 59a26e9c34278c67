// Pictures from a host's byte buffers: the general decoder and the JPEG one,
// each making a picture object of a layer.
#include "polvex.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

#include <climits>
#include <cstdlib>

namespace {

PvMapView* view = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::StartQtApplication();
  view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
  if (!view) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT_MAX) return 0;
  if (CreateLay(view, "pictures", 0, 0, 100, 100, 2, 0, 0, nullptr, 0) < 0) std::abort();
  const auto bytes = static_cast<int32_t>(size);
  CreatePictureObjFromBuffer(view, 0, data, bytes, 0, 0, 10, 10);
  CreatePictureObjFromJPGBuffer(view, 0, data, bytes, 0, 0, 10, 10);
  DelLayer(view, 0);
  return 0;
}
