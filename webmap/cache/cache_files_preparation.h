#pragma once
// A first start makes the tile cache's files, and each is synced to disk
// several times on the way. That runs on a thread of its own while the
// windows are built; the cache manager starts from the opened file.
#include "webmap/cache/cache_file.h"

#include <QString>

#include <future>
#include <optional>
#include <string>

namespace pv {

// Starts on a thread: side by side, cache.ini made with the limit when one is
// given (it was missing) and the cache file (a settings path) opened as
// OpenCacheFile does, made for the user alone when missing, a new one with the
// tables of the map the tiled layer starts on. The future
// gives the opened file once both are done, or throws what opening it threw.
std::future<TOpenedCacheFile> PrepareCacheFiles(const QString& cacheFileName, std::optional<int> newCacheIniLimit,
                                                std::string startMapGuid = {});

}  // namespace pv
