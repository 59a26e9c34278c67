#pragma once
// The tile cache: downloaded tiles in one SQLite file, one table per map
// source, with the time each tile was stored and a flag for outdated tiles.
// The window thread and the download threads share one connection; every
// statement runs under one lock, which a thread may take again while it
// holds it (a write holds it through its eviction).
//
// Tile addresses are given as level (from 0), column and row as the tile
// layer keeps them for the cache.
#include "webmap/cache/cache_file.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace pv {

class TSQLiteDatabase;
class TTileStatementCache;

// What the cache knows of one tile.
struct TTileState {
  bool stored = false;
  // Marked outdated, or (for map folders) older than the map's expiry.
  bool stale = false;
  // In header-update mode: the time it was stored (UTC), "dd-mm-yyyy hh:mm:ss".
  std::string modifiedTime;
};

class TWMSCacheManager {
 public:
  static constexpr std::int64_t kDefaultMaxSize = std::int64_t{10} << 30;
  static constexpr int kDefaultDeleteBatch = 100;
  static constexpr int kLevelFloor = 4;
  // Bytes counted for a stored tile besides its own.
  static constexpr std::int64_t kRowOverhead = 100;

  // Opens the file, creating it (for the user alone) at the current layout
  // or upgrading an older one. Throws when that fails; nothing is kept then.
  explicit TWMSCacheManager(const QString& fileName);
  // Starts from a file that OpenCacheFile opened (fileName is the name it was opened by).
  TWMSCacheManager(const QString& fileName, TOpenedCacheFile opened);
  ~TWMSCacheManager();
  TWMSCacheManager(const TWMSCacheManager&) = delete;
  TWMSCacheManager& operator=(const TWMSCacheManager&) = delete;

  // Map selection through the catalogue (MetaDataWebTool): header-update
  // mode off, then the entry gets its cache id and tile table.
  void SelectMap(int mapId);
  void SelectMapEx(int mapId, bool headerUpdate);
  void SetHeaderUpdate(bool on) { headerUpdate_ = on; }
  bool HeaderUpdate() const { return headerUpdate_; }
  void PrepareMap(int catalogueIndex);

  // The cache id of the map GUID (Windows-1251 text, matched exactly),
  // given a new one when the GUID has none. An empty GUID throws
  // "Пустой идентификатор карты.".
  std::string GetCacheID(const std::string& guid);
  // A new alias: 1000 for the first, then the highest so far plus 1.
  std::string AddMapAlias(const std::string& guid);
  void CreateTilesTable(const std::string& cacheId);

  // The map id chooses the freshness rule: map folders expire by age after
  // the catalogue entry's expiry days.
  TTileState GetTileState(const std::string& cacheId, int mapId, int level, int column, int row);
  // Appends the tile's bytes; false when there are none, or when the tile is
  // outdated and outdated tiles are not asked for.
  bool ReadTile(const std::string& cacheId, int level, int column, int row, std::string& stream,
                bool includeOld);
  // Stores or replaces the tile (new time, not outdated), then keeps the file
  // below the maximum size.
  void WriteTile(const std::string& cacheId, int version, int level, int column, int row,
                 std::string_view bytes);
  // Deletes every tile of the map.
  void ClearTiles(const std::string& cacheId);

  // Eviction: rounds of DeleteOldestTiles while the file is above the maximum.
  void EnforceMaxSize(const std::string& cacheId);
  // Deletes the oldest tiles above the level floor, up to the delete batch.
  // False when there was none to delete.
  bool DeleteOldestTiles(const std::string& cacheId);

  // n > 0 MiB.
  void SetMaxSizeMB(int n);
  // 0 < n < 1000.
  void SetDeleteBatch(int n);
  std::int64_t MaxSize() const;
  int DeleteBatch() const;
  // The file's size now; 0 when it is not there.
  std::int64_t GetDBFileSize() const;
  // The size as the cache counts it between measurements.
  std::int64_t RunningSize() const;
  // The layout version the file had when it was opened.
  int OpenedSchemaVersion() const { return openedVersion_; }

  // 0 when the map has no version row (or the cache id is empty).
  int GetMapVersion(const std::string& cacheId);
  void SetMapVersion(const std::string& cacheId, int version);

  const QString& FileName() const { return fileName_; }

 private:
  std::string TableOf(const std::string& cacheId) const;
  std::string AddMapAliasLocked(const std::string& utf8Guid);

  std::unique_ptr<TSQLiteDatabase> db_;
  // Kept statements of the tile tables; they go before the connection.
  std::unique_ptr<TTileStatementCache> statements_;
  QString fileName_;
  std::int64_t maxSize_ = kDefaultMaxSize;
  int deleteBatch_ = kDefaultDeleteBatch;
  int levelFloor_ = kLevelFloor;
  mutable std::recursive_mutex lock_;
  std::int64_t runningSize_ = 0;
  int openedVersion_ = 0;
  std::atomic<bool> headerUpdate_{false};
};

// The program's one cache while it exists.
extern std::unique_ptr<TWMSCacheManager> WMSCacheManager;

// The number of a cache id text: decimal digits only; throws otherwise.
std::int64_t ParseCacheId(const std::string& cacheId);

}  // namespace pv
