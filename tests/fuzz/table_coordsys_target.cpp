// A table's CoordSys clause as the MapInfo table library reports it from the
// file: read into a PROJ definition and, when it gives one, used to bring a
// box onto a Mercator map. Whatever the clause holds, reading returns, and a
// box that converts comes back with finite, ordered edges.
#include "tests/fuzz/fuzz_target.h"
#include "webmap/projection/table_coord_system.h"
#include "webmap/projection/table_to_map.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view clause(reinterpret_cast<const char*>(data), size);
  const auto definition = pv::Proj4DefinitionOfCoordSys(clause);
  if (!definition) return 0;
  const pv::TTableToMap toMap(*definition, 1);
  if (!toMap.Valid()) return 0;
  for (const pv::TMapBox box : {pv::TMapBox{0, 0, 1, 1}, pv::TMapBox{-1e7, -1e7, 1e7, 1e7}}) {
    const auto onMap = toMap.Convert(box);
    if (!onMap) continue;
    if (!std::isfinite(onMap->left) || !std::isfinite(onMap->top) || onMap->left > onMap->right ||
        onMap->bottom > onMap->top)
      std::abort();
  }
  return 0;
}
