// Well-Known Binary from a host into a layer and back: SetOGRObj reads the
// bytes into a new object, GetOGRObjById writes it out again, UpdateOGRObj
// reshapes an object. What the kernel writes must read back to the same bytes.
#include "polvex.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

PvMapView* view = nullptr;

std::vector<uint8_t> Written(int32_t id) {
  const uint8_t* buffer = nullptr;
  int32_t size = 0;
  if (!GetOGRObjById(view, 0, id, &buffer, &size) || !buffer || size < 0) return {};
  return {buffer, buffer + size};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::StartQtApplication();
  view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
  if (!view) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT_MAX) return 0;
  if (CreateLay(view, "wkb", 0, 0, 100, 100, 2, 0, 0, nullptr, 0) < 0) std::abort();
  const int32_t id = SetOGRObj(view, 0, data, static_cast<int32_t>(size));
  if (id >= 0) {
    const std::vector<uint8_t> first = Written(id);
    if (!first.empty()) {
      const int32_t again = SetOGRObj(view, 0, first.data(), static_cast<int32_t>(first.size()));
      if (again < 0 || Written(again) != first) std::abort();  // the round trip changed the geometry
    }
    UpdateOGRObj(view, 0, id, data, static_cast<int32_t>(size));
  }
  DelLayer(view, 0);
  return 0;
}
