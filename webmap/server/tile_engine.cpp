#include "webmap/server/tile_engine.h"

#include "webmap/catalog/map_params.h"
#include "webmap/catalog/script_map_entry.h"

#include <utility>

namespace pv {

TGetTileEngine::TGetTileEngine(TMapParams& map, TCornerProjection projection)
    : map_(map), script_(std::move(projection)) {
  if (!map_.ScriptUsable) return;
  try {
    CompileMapScript(script_, map_);
  } catch (...) {
    // The entry's flag tells the failure; GetURL gives "" from now on.
  }
}

std::string TGetTileEngine::GetURL(int x, int y, int z) {
  if (!map_.ScriptUsable || !script_.IsCompiled()) return {};
  return script_.GetTileURL(x, y, z);
}

}  // namespace pv
