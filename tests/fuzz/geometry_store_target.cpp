// The mapped geometry store over raw bytes: the first input byte gives the
// parts of a layer's four objects (two bits each, 0 to 3 parts), the rest is
// the store file. The store is mapped copy-on-write, then read-write. Mapped,
// every window must lie inside the file and every vertex must be readable; not
// mapped, every part must hold what it held before, and unmapping must leave
// no window behind.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/model/layer.h"
#include "kernel/model/store/geometry_store.h"

namespace {

using polvex::TLayer;
using polvex::TPartM;

constexpr int kObjects = 4;

// What a part holds, to compare before and after a failed mapping.
struct PartState {
  std::vector<TPointD> points;
  int32_t hole;
  polvex::TRectD box;
  bool operator==(const PartState& other) const {
    return points.size() == other.points.size() &&
           std::memcmp(points.data(), other.points.data(), points.size() * sizeof(TPointD)) == 0 &&
           hole == other.hole && std::memcmp(&box, &other.box, sizeof box) == 0;
  }
};

std::vector<PartState> PartsOf(const TLayer& layer) {
  std::vector<PartState> parts;
  for (const auto& object : layer.GetObjList())
    for (const TPartM& part : object->parts) parts.push_back({std::vector<TPointD>(part.points), part.hole, part.box});
  return parts;
}

// Reads every vertex of every part; aborts on a window that leaves the file.
double ReadAllVertices(const TLayer& layer, size_t fileSize, const uint8_t* view) {
  double sum = 0;
  for (const auto& object : layer.GetObjList())
    for (const TPartM& part : object->parts) {
      if (!part.points.IsBorrowed()) std::abort();  // a mapped part holds a window
      const auto* first = reinterpret_cast<const uint8_t*>(part.points.data());
      if (first < view || first - view + part.points.size() * sizeof(TPointD) > fileSize) std::abort();
      for (const TPointD& p : part.points) sum += p.x + p.y;
    }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::StartQtApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t shape = data[0];
  const std::filesystem::path store = pv::fuzz::WriteScratchFile("lines.mpp", data + 1, size - 1);
  int32_t counter = 0;
  TLayer layer(nullptr, (pv::fuzz::ScratchFolder() / "lines.tab").string(), counter);
  layer.OpenLay(true);
  for (int i = 0; i < kObjects; ++i) {
    auto object = std::make_unique<polvex::TFeatureM>();
    layer.InitNewFeature(*object);
    object->type = polvex::FT_POLYLINE;
    object->parts.resize((shape >> (2 * i)) & 3);
    for (size_t p = 0; p < object->parts.size(); ++p) {
      object->parts[p].points = {{double(i), double(p)}, {1, 2}};
      object->parts[p].hole = static_cast<int32_t>(p & 1);
    }
    layer.AppendObject(std::move(object));
  }
  for (const int32_t mode : {1, 0}) {
    const std::vector<PartState> before = PartsOf(layer);
    polvex::WriteCopy(layer, mode);
    const auto& geometry = layer.Content().geometryStore;
    if (geometry.mapped) {
      volatile double sum = ReadAllVertices(layer, geometry.view->Size(), geometry.view->Bytes());
      (void)sum;
      polvex::FileMapping(layer, 0);
      for (const auto& object : layer.GetObjList())
        for (const TPartM& part : object->parts)
          if (part.points.IsBorrowed()) std::abort();  // a window outlived its view
    } else if (PartsOf(layer) != before) {
      std::abort();  // a store that failed changed the parts
    }
  }
  polvex::CloseGeometryStore(layer);
  return 0;
}
