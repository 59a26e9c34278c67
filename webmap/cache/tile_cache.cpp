/*
 * Implements the cache manager, which stores map tiles in the SQLite cache file, one Tiles_<id>
 * table per map, and keeps the file under a size limit. A map first gets a numeric cache id from
 * its GUID's alias row, plus a tiles table. State checks, reads and writes then run through
 * prepared statements cached per id. Each write adds an estimate to the running size; passing the
 * limit re-reads the real file size and evicts the oldest tiles in batches. One lock_ guards the
 * connection, the statements and the size settings.
 */
#include "webmap/cache/tile_cache.h"

#include "platform/cp1251.h"
#include "webmap/cache/cache_file.h"
#include "webmap/cache/cache_schema.h"
#include "webmap/cache/cache_status.h"
#include "webmap/cache/tile_statements.h"
#include "webmap/catalog/map_source_kind.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/util/exceptions.h"
#include "webmap/sqlite/sqlite_database.h"
#include "webmap/util/file_size.h"

#include <charconv>
#include <optional>
#include <span>

namespace pv {

std::unique_ptr<TWMSCacheManager> WMSCacheManager;

namespace {

constexpr int kDefaultExpiryDays = 180;
constexpr std::int64_t kMiB = 1048576;
constexpr int kMaxDeleteBatch = 1000;

// Falls back to 180 days when the catalogue is absent or GetMapById throws out_of_range for the
// id.
int ExpiryDaysOf(int mapId) {
  if (MetaDataWebTool) {
    try {
      return MetaDataWebTool->GetMapById(mapId).ExpiryDays;
    } catch (const std::out_of_range&) {
    }
  }
  return kDefaultExpiryDays;
}

std::span<const std::byte> BytesOf(std::string_view text) { return std::as_bytes(std::span(text)); }

}  // namespace

// Only a non-empty run of ASCII digits that fits in int64 passes. "1003" gives 1003, while "",
// "+5", "-1", "12a" and a 20-digit number throw. This keeps table names built from the id free of
// other characters.
std::int64_t ParseCacheId(const std::string& cacheId) {
  std::int64_t value = 0;
  const char* end = cacheId.data() + cacheId.size();
  const bool digitsOnly = !cacheId.empty() && cacheId.find_first_not_of("0123456789") == std::string::npos;
  const auto parsed = digitsOnly ? std::from_chars(cacheId.data(), end, value) : std::from_chars_result{};
  if (!digitsOnly || parsed.ec != std::errc() || parsed.ptr != end)
    throw EProgramError("Неверный идентификатор кэша карты: \"" + platform::Cp1251ToUtf8(cacheId) + "\".");
  return value;
}

// Opens the file on the calling thread; the other constructor takes a file that is already open,
// such as one from PrepareCacheFiles.
TWMSCacheManager::TWMSCacheManager(const QString& fileName) : TWMSCacheManager(fileName, OpenCacheFile(fileName)) {}

TWMSCacheManager::TWMSCacheManager(const QString& fileName, TOpenedCacheFile opened)
    : db_(std::move(opened.db)), fileName_(fileName), openedVersion_(opened.openedVersion) {
  std::lock_guard guard(lock_);
  statements_ = std::make_unique<TTileStatementCache>(*db_);
  runningSize_ = GetDBFileSize();
  SendCacheSize(runningSize_);
}

TWMSCacheManager::~TWMSCacheManager() = default;

void TWMSCacheManager::SelectMap(int mapId) {
  // The header flag is cleared before the map is prepared and SelectMapEx sets it afterwards, so a
  // failed selection leaves it off.
  headerUpdate_ = false;
  if (!MetaDataWebTool) throw EProgramError("Каталог карт не создан.");
  PrepareMap(MetaDataWebTool->IndexOfId(mapId));
}

void TWMSCacheManager::SelectMapEx(int mapId, bool headerUpdate) {
  SelectMap(mapId);
  SetHeaderUpdate(headerUpdate);
}

void TWMSCacheManager::PrepareMap(int catalogueIndex) {
  if (!MetaDataWebTool) throw EProgramError("Каталог карт не создан.");
  TMapParams& map = MetaDataWebTool->GetMap(catalogueIndex);
  // A new map's alias and tiles table are written together: the file is synced once.
  std::lock_guard guard(lock_);
  std::optional<TSQLiteTransaction> transaction;
  // A transaction is begun only when none is open, so inside a caller's transaction the alias and
  // table join that one. On an exception the local transaction rolls back, and the map stays
  // unprepared because CacheId and Prepared are set only afterwards.
  if (!db_->InTransaction()) transaction.emplace(*db_);
  const std::string cacheId = map.CacheId.empty() ? GetCacheID(map.GUID) : map.CacheId;
  CreateTilesTable(cacheId);
  if (transaction) transaction->Commit();
  map.CacheId = cacheId;
  map.Prepared = true;
}

std::string TWMSCacheManager::GetCacheID(const std::string& guid) {
  if (guid.empty()) throw EProgramError("Пустой идентификатор карты.");
  const std::string utf8Guid = platform::Cp1251ToUtf8(guid);
  // Held over the look-up and the new alias, so two callers cannot both add one.
  std::lock_guard guard(lock_);
  auto query = db_->Prepare("SELECT CacheID FROM MapsAlias WHERE MGID = ?");
  query.Bind(1, utf8Guid);
  if (query.Step()) {
    const std::string cacheId = query.ColumnText(0);
    // The stored id is checked to be digits only, so a malformed row throws here instead of
    // reaching a table name.
    ParseCacheId(cacheId);
    return cacheId;
  }
  return AddMapAliasLocked(utf8Guid);
}

std::string TWMSCacheManager::AddMapAlias(const std::string& guid) {
  std::lock_guard guard(lock_);
  return AddMapAliasLocked(platform::Cp1251ToUtf8(guid));
}

std::string TWMSCacheManager::AddMapAliasLocked(const std::string& utf8Guid) {
  return std::to_string(InsertMapAlias(*db_, utf8Guid));
}

std::string TWMSCacheManager::TableOf(const std::string& cacheId) const {
  return TilesTableName(ParseCacheId(cacheId));
}

void TWMSCacheManager::CreateTilesTable(const std::string& cacheId) {
  const std::int64_t id = ParseCacheId(cacheId);
  std::lock_guard guard(lock_);
  EnsureTilesTable(*db_, id);
}

TTileState TWMSCacheManager::GetTileState(const std::string& cacheId, int mapId, int level, int column, int row) {
  const std::int64_t id = ParseCacheId(cacheId);
  const bool headerMode = headerUpdate_;
  const bool agesOut = MapSourceKindOf(mapId) == MapSourceKind::kMapFolder;
  TTileState state;
  std::lock_guard guard(lock_);
  TSQLiteStatement& query = statements_->Of(id).state;
  TSQLiteResetOnExit reset(query);
  query.Bind(1, level).Bind(2, column).Bind(3, row);
  // No row, or a second row, leaves the default state, which reads as not stored.
  if (!query.Step()) return state;
  const bool old = query.ColumnInt64(0) == 1;
  const std::string time = query.ColumnText(1);
  const double ageDays = query.ColumnDouble(2);
  if (query.Step()) return state;  // not exactly one row
  state.stored = true;
  state.stale = old;
  // A row is stale when it is flagged old. Otherwise, only for map-folder sources outside header
  // mode, it is stale when its age passes the map's expiry, e.g. 181.5 days against the default
  // 180. In header mode the stored time is returned and the age is ignored.
  if (!state.stale && !headerMode && agesOut) state.stale = ageDays > ExpiryDaysOf(mapId);
  if (headerMode) state.modifiedTime = time;
  return state;
}

bool TWMSCacheManager::ReadTile(const std::string& cacheId, int level, int column, int row, std::string& stream,
                                bool includeOld) {
  TCacheStatusScope status(csReadStart, csReadEnd);
  const std::int64_t id = ParseCacheId(cacheId);
  std::lock_guard guard(lock_);
  TSQLiteStatement& query = statements_->Of(id).read;
  TSQLiteResetOnExit reset(query);
  query.Bind(1, level).Bind(2, column).Bind(3, row);
  if (!query.Step()) return false;
  if (!includeOld && query.ColumnInt64(1) != 0) return false;
  const std::size_t before = stream.size();
  // Bytes are appended after what stream already holds. Every false return leaves stream as it
  // was; the second-row case does this by cutting it back to its old length.
  if (query.AppendColumnBlob(0, stream) == 0) return false;  // no bytes
  if (query.Step()) {  // not exactly one row
    stream.resize(before);
    return false;
  }
  return true;
}

void TWMSCacheManager::WriteTile(const std::string& cacheId, int version, int level, int column, int row,
                                 std::string_view bytes) {
  TCacheStatusScope status(csWriteStart, csWriteEnd);
  const std::int64_t id = ParseCacheId(cacheId);
  std::lock_guard guard(lock_);
  // One statement: the row and its bytes are stored together or not at all;
  // the replace gives the row a new time and clears its outdated flag.
  {
    TSQLiteStatement& write = statements_->Of(id).write;
    TSQLiteResetOnExit reset(write);
    write.Bind(1, level).Bind(2, column).Bind(3, row).Bind(4, version).BindBlob(5, BytesOf(bytes)).Run();
  }
  // The running size is an estimate, blob length plus kRowOverhead per row; EnforceMaxSize
  // corrects it from the file itself once it passes the limit.
  runningSize_ += static_cast<std::int64_t>(bytes.size()) + kRowOverhead;
  SendCacheSize(runningSize_);
  if (runningSize_ > maxSize_) EnforceMaxSize(cacheId);
}

void TWMSCacheManager::ClearTiles(const std::string& cacheId) {
  const std::string table = TableOf(cacheId);
  std::lock_guard guard(lock_);
  if (db_->TableExists(table)) db_->Exec("DELETE FROM " + table);
}

void TWMSCacheManager::EnforceMaxSize(const std::string& cacheId) {
  std::lock_guard guard(lock_);
  runningSize_ = GetDBFileSize();
  SendCacheSize(runningSize_);
  // Batches are deleted until the real size drops under the limit. The loop stops early when a
  // batch deletes nothing, which means only levels at or below levelFloor_ remain in this map's
  // table.
  while (runningSize_ > maxSize_)
    if (!DeleteOldestTiles(cacheId)) break;  // only the protected levels are left
  SendCacheSize(runningSize_);
}

bool TWMSCacheManager::DeleteOldestTiles(const std::string& cacheId) {
  TCacheStatusScope status(csEvictStart, csEvictEnd);
  const std::string table = TableOf(cacheId);
  std::lock_guard guard(lock_);
  // Removes up to deleteBatch_ rows above levelFloor_ from this map's table, oldest modtime first,
  // then re-reads the size; in a file with auto_vacuum FULL the freed pages shrink it.
  db_->Prepare("DELETE FROM " + table + " WHERE rowid IN (SELECT rowid FROM " + table +
               " WHERE l > ? ORDER BY modtime ASC LIMIT ?)")
      .Bind(1, levelFloor_)
      .Bind(2, deleteBatch_)
      .Run();
  const bool deleted = db_->Changes() > 0;
  runningSize_ = GetDBFileSize();
  return deleted;
}

void TWMSCacheManager::SetMaxSizeMB(int n) {
  if (n <= 0) throw EProgramError("Размер кэша должен быть положительным.");
  std::lock_guard guard(lock_);
  // Computed in 64 bits: 500 gives 524288000 bytes.
  maxSize_ = n * kMiB;
}

void TWMSCacheManager::SetDeleteBatch(int n) {
  // Accepts 1 to 999 tiles per batch.
  if (n <= 0 || n >= kMaxDeleteBatch) throw EProgramError("Недопустимое число удаляемых тайлов.");
  std::lock_guard guard(lock_);
  deleteBatch_ = n;
}

std::int64_t TWMSCacheManager::MaxSize() const {
  std::lock_guard guard(lock_);
  return maxSize_;
}

int TWMSCacheManager::DeleteBatch() const {
  std::lock_guard guard(lock_);
  return deleteBatch_;
}

std::int64_t TWMSCacheManager::RunningSize() const {
  std::lock_guard guard(lock_);
  return runningSize_;
}

std::int64_t TWMSCacheManager::GetDBFileSize() const { return FileSizeByName(fileName_); }

int TWMSCacheManager::GetMapVersion(const std::string& cacheId) {
  if (cacheId.empty()) return 0;
  const std::int64_t id = ParseCacheId(cacheId);
  std::lock_guard guard(lock_);
  return ReadMapVersion(*db_, id);
}

void TWMSCacheManager::SetMapVersion(const std::string& cacheId, int version) {
  const std::int64_t id = ParseCacheId(cacheId);
  std::lock_guard guard(lock_);
  WriteMapVersion(*db_, id, version);
}

}  // namespace pv
