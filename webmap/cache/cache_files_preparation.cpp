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
    if (newCacheIniLimit) WriteCacheIni(cacheFileName, *newCacheIniLimit);
    return OpenCacheFile(cacheFile, startMapGuid);
  });
}

}  // namespace pv
