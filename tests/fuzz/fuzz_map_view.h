#pragma once
// The kernel map view of a fuzz target, made once per process, and a layer of
// it that lives for one input.
#include "polvex.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstdint>
#include <cstdlib>

namespace pv::fuzz {

inline PvMapView* MapView() {
  static PvMapView* const view = [] {
    StartQtApplication();
    PvMapView* made = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    if (!made) std::abort();
    return made;
  }();
  return view;
}

// An empty plain layer, the view's only one while it lives.
class ScratchLayer {
 public:
  explicit ScratchLayer(const char* name) {
    if (CreateLay(MapView(), name, 0, 0, 100, 100, 2, 0, 0, nullptr, 0) < 0) std::abort();
  }
  ~ScratchLayer() { DelLayer(MapView(), kIndex); }
  ScratchLayer(const ScratchLayer&) = delete;
  ScratchLayer& operator=(const ScratchLayer&) = delete;

  static constexpr int32_t kIndex = 0;
};

}  // namespace pv::fuzz
