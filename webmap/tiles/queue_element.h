#pragma once
// One tile request of the download queue: where the tile lies, how it is
// named, which row the server and the cache know it by, and what the cache
// said about it (read at most once per request).
#include <cstdint>
#include <string>

namespace pv {

class TWMSCacheManager;

struct TQueueElement {
  double left = 0, bottom = 0, right = 0, top = 0;  // map units of the map's projection
  std::string key;         // "z-x-y.ext", y counted from the bottom of the grid
  int level = 0;           // from 0
  int column = 0;
  int row = 0;             // the row asked of the server
  std::int64_t rows = 0;   // rows of the grid at this level
  bool invertedY = false;  // cache rows count from the bottom for this map
  bool stateKnown = false;
  bool inCache = false;
  bool stale = false;
  std::string modifiedTime;  // "dd-mm-yyyy hh:mm:ss" while the cache hands out times
  std::uint64_t serial = 0;  // identity within the queue, given when queued

  // The row the cache stores the tile under.
  int CacheRow() const;
  // Asks the cache once (later calls give the stored answer); true when the
  // tile is in the cache. Without a cache the tile counts as not stored.
  bool GetCacheState(TWMSCacheManager* cache, const std::string& cacheId, int mapId);
};

}  // namespace pv
