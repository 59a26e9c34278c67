// Road normalisation over raw coordinates: the input is an options byte, the
// tolerance as 8 raw bytes, then lines, each a byte for its vertex count (2 to
// 17) and that many x, y pairs of raw doubles. The lines go into a layer as
// polylines through CreateObj and the layer is normalised; the run must end,
// having given one new object id per split.
#include "tests/fuzz/fuzz_map_view.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using pv::fuzz::MapView;
using pv::fuzz::ScratchLayer;

constexpr int32_t kPolylineMask = 1 << 5;
constexpr size_t kMaxLines = 16;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MapView();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const int32_t options = data[0];
  double tolerance;
  std::memcpy(&tolerance, data + 1, sizeof tolerance);
  const ScratchLayer layer("roads");
  size_t at = 9;
  int32_t lastId = -1;
  for (size_t line = 0; line < kMaxLines && at < size; ++line) {
    const size_t count = 2 + data[at++] % 16;
    if (size - at < count * sizeof(TPointD)) break;
    std::vector<TPointD> points(count);
    std::memcpy(points.data(), data + at, count * sizeof(TPointD));
    at += count * sizeof(TPointD);
    const int32_t id =
        CreateObj(MapView(), ScratchLayer::kIndex, points.data(), static_cast<int32_t>(count), kPolylineMask);
    if (id >= 0) lastId = id;
  }
  const int32_t splits = RoadNormalization(MapView(), ScratchLayer::kIndex, options, tolerance);
  if (splits < 0) std::abort();
  // The next id tells how many objects the splits made.
  const TPointD probe[2] = {{0, 0}, {1, 1}};
  const int32_t next = CreateObj(MapView(), ScratchLayer::kIndex, probe, 2, kPolylineMask);
  if (lastId >= 0 && next >= 0 && next != lastId + splits + 1) std::abort();
  return 0;
}
