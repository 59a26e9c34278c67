/*
 * Works out the cache row of a tile and asks the cache about it once per request.
 */
#include "webmap/tiles/queue_element.h"

#include "webmap/cache/tile_cache.h"

namespace pv {

int TQueueElement::CacheRow() const {
  // Flips the row: with 8 rows, row 2 is stored as 8 - 2 - 1 = 5.
  return invertedY ? static_cast<int>(rows - row - 1) : row;
}

bool TQueueElement::GetCacheState(TWMSCacheManager* cache, const std::string& cacheId, int mapId) {
  if (stateKnown) return inCache;
  stateKnown = true;
  modifiedTime.clear();
  if (!cache || cacheId.empty()) return inCache = false;
  const TTileState state = cache->GetTileState(cacheId, mapId, level, column, CacheRow());
  inCache = state.stored;
  stale = state.stale;
  modifiedTime = state.modifiedTime;
  return inCache;
}

}  // namespace pv
