#include "webmap/cache/cache_files_preparation.h"

#include "webmap/globals.h"
#include "webmap/params.h"
#include "webmap/user_files.h"

#include <QFileInfo>

namespace pv {

std::future<TOpenedCacheFile> PrepareCacheFiles(const QString& cacheFileName, std::optional<int> newCacheIniLimit,
                                                std::string startMapGuid) {
  return std::async(std::launch::async, [cacheFileName, newCacheIniLimit, startMapGuid = std::move(startMapGuid)] {
    const QString cacheFile = LocalPath(cacheFileName);
    if (!QFileInfo::exists(cacheFile)) CreateUserFile(cacheFile);
    // cache.ini is written beside the cache file's making, so that their syncs overlap;
    // it is done before the opened file is handed on.
    const std::future<void> cacheIni =
        newCacheIniLimit ? std::async(std::launch::async, WriteCacheIni, cacheFileName, *newCacheIniLimit)
                         : std::future<void>();
    return OpenCacheFile(cacheFile, startMapGuid);
  });
}

}  // namespace pv
