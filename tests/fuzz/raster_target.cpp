// Raster layers by file name: the first byte chooses a picture kind (by its
// extension) or a raster table; a picture's bytes are the rest, a raster
// table is a .TAB text and the picture it may name ("picture.png"), cut by
// SplitInput.
#include "tests/fuzz/fuzz_map_view.h"
#include "tests/fuzz/fuzz_target.h"

#include <array>
#include <string_view>

using pv::fuzz::MapView;

namespace {

constexpr std::array<std::string_view, 6> kPictureExtensions = {".png", ".jpg", ".bmp", ".gif", ".tif", ".ecw"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MapView();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t choice = data[0] % (kPictureExtensions.size() + 1);
  std::string opened;
  if (choice < kPictureExtensions.size()) {
    opened = pv::fuzz::WriteScratchFile("picture" + std::string(kPictureExtensions[choice]), data + 1, size - 1)
                 .string();
  } else {
    const auto pieces = pv::fuzz::SplitInput(data + 1, size - 1, 2);
    pv::fuzz::WriteScratchFile("picture.png", pieces[1].data(), pieces[1].size());
    opened = pv::fuzz::WriteScratchFile("raster.tab", pieces[0].data(), pieces[0].size()).string();
  }
  AddLayer(MapView(), opened.c_str());
  CloseAll(MapView());
  return 0;
}
