/*
 * Compiles one map's script once and runs it per tile, one run at a time under the engine's lock.
 */
#include "webmap/server/tile_engine.h"

#include "webmap/catalog/map_params.h"
#include "webmap/catalog/script_map_entry.h"

#include <utility>

namespace pv {

TGetTileEngine::TGetTileEngine(TMapParams& map, TCornerProjection projection, const script::ScriptLimits& limits,
                               const std::atomic<bool>& stopFlag)
    : map_(map), script_(std::move(projection), limits) {
  script_.SetStopFlag(&stopFlag);
  if (!map_.ScriptUsable) return;
  // Any exception ends here, so the engine still exists and GetURL gives an empty address.
  try {
    CompileMapScript(script_, map_);
  } catch (...) {
    // The entry's flag tells the failure; GetURL gives "" from now on.
  }
}

TTileAddress TGetTileEngine::GetURL(int x, int y, int z) {
  const std::lock_guard guard(lock_);
  // Checked on every call, so an entry whose flag is cleared stops giving addresses.
  if (!map_.ScriptUsable || !script_.IsCompiled()) return {};
  TTileAddress address;
  address.url = script_.GetTileURL(x, y, z);
  address.requestHead = script_.RequestHead();
  return address;
}

}  // namespace pv
