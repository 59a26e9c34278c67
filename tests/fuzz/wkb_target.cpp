// Well-Known Binary from a host into a layer and back: SetOGRObj reads the
// bytes into a new object, GetOGRObjById writes it out again, UpdateOGRObj
// reshapes an object. What the kernel writes must read back to the same bytes.
#include "tests/fuzz/fuzz_map_view.h"
#include "tests/fuzz/fuzz_target.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

using pv::fuzz::MapView;
using pv::fuzz::ScratchLayer;

std::vector<uint8_t> Written(int32_t id) {
  const uint8_t* buffer = nullptr;
  int32_t size = 0;
  if (!GetOGRObjById(MapView(), ScratchLayer::kIndex, id, &buffer, &size) || !buffer || size < 0) return {};
  return {buffer, buffer + size};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MapView();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT_MAX) return 0;
  const ScratchLayer layer("wkb");
  const auto bytes = static_cast<int32_t>(size);
  const int32_t id = SetOGRObj(MapView(), ScratchLayer::kIndex, data, bytes);
  if (id >= 0) {
    const std::vector<uint8_t> first = Written(id);
    if (!first.empty()) {
      const int32_t again = SetOGRObj(MapView(), ScratchLayer::kIndex, first.data(), static_cast<int32_t>(first.size()));
      if (again < 0 || Written(again) != first) std::abort();  // the round trip changed the geometry
    }
    UpdateOGRObj(MapView(), ScratchLayer::kIndex, id, data, bytes);
  }
  return 0;
}
