/*
 * Opens or makes the tile cache's SQLite file and returns the connection with the layout version
 * found in it. A missing file is first made for the user alone. The SystemValues table then
 * decides the path: without it the file gets the current layout, and with it the stored version is
 * read and, when older, upgraded.
 */
#include "webmap/cache/cache_file.h"

#include "webmap/cache/cache_schema.h"
#include "webmap/sqlite/sqlite_database.h"
#include "webmap/util/user_files.h"

#include <QFileInfo>

namespace pv {

TOpenedCacheFile::TOpenedCacheFile() = default;
TOpenedCacheFile::~TOpenedCacheFile() = default;
TOpenedCacheFile::TOpenedCacheFile(TOpenedCacheFile&&) noexcept = default;
TOpenedCacheFile& TOpenedCacheFile::operator=(TOpenedCacheFile&&) noexcept = default;

TOpenedCacheFile OpenCacheFile(const QString& fileName, std::string_view firstMapGuid) {
  // A new file is the user's alone; SQLite keeps those rights for its journal.
  if (!QFileInfo::exists(fileName)) CreateUserFile(fileName);
  TOpenedCacheFile opened;
  opened.db = std::make_unique<TSQLiteDatabase>(fileName.toUtf8().toStdString());
  if (opened.db->TableExists("SystemValues")) {
    opened.openedVersion = ReadCacheSchemaVersion(*opened.db);
    if (opened.openedVersion != kCacheSchemaVersion) UpgradeCacheSchema(*opened.db, opened.openedVersion);
  } else {
    CreateCacheSchema(*opened.db, firstMapGuid);
    opened.openedVersion = kCacheSchemaVersion;
  }
  return opened;
}

}  // namespace pv
