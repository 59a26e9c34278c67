#include "webmap/cache/cache_files_preparation.h"

#include "webmap/settings/globals.h"
#include "webmap/settings/params.h"

namespace pv {

std::future<TOpenedCacheFile> PrepareCacheFiles(const QString& cacheFileName, std::optional<int> newCacheIniLimit,
                                                std::string startMapGuid) {
  return std::async(std::launch::async, [cacheFileName, newCacheIniLimit, startMapGuid = std::move(startMapGuid)] {
    // cache.ini is written beside the cache file's making, so that their syncs overlap;
    // it is done before the opened file is handed on.
    const std::future<void> cacheIni =
        newCacheIniLimit ? std::async(std::launch::async, WriteCacheIni, cacheFileName, *newCacheIniLimit)
                         : std::future<void>();
    return OpenCacheFile(LocalPath(cacheFileName), startMapGuid);
  });
}

}  // namespace pv
