/*
 * Defines the cache database's tables and moves a file from older layouts to the current one. A
 * new file is made in one transaction at version 6. An older file goes through kUpgradeSteps, one
 * function per version, each in its own transaction, so a failure rolls back only that step.
 * Aliases link map GUIDs to numeric cache ids, and each id has its own Tiles_ table and a
 * MapsVersions row.
 */
#include "webmap/cache/cache_schema.h"

#include "platform/cp1251.h"
#include "webmap/sqlite/sqlite_database.h"

#include <array>
#include <utility>
#include <vector>

namespace pv {

namespace {

constexpr std::int64_t kFirstCacheId = 1000;

// Deleted tiles give their pages back to the file system at once. Set before
// the first table; inside a transaction it is written with that transaction.
void SetFullAutoVacuum(TSQLiteDatabase& db) { db.Exec("PRAGMA auto_vacuum = FULL"); }

// Outside any transaction only.
void SetFullSync(TSQLiteDatabase& db) { db.Exec("PRAGMA SYNCHRONOUS = FULL;"); }

// Used only for a file being upgraded from version 0, before its first step's transaction opens,
// because the sync setting must be set outside a transaction.
void SetNewFilePragmas(TSQLiteDatabase& db) {
  SetFullAutoVacuum(db);
  SetFullSync(db);
}

void CreateMapTables(TSQLiteDatabase& db) {
  db.Exec("CREATE TABLE MapsAlias (MGID TEXT, CacheID INTEGER, PRIMARY KEY (MGID))");
  db.Exec("CREATE TABLE MapsParams (CacheID INTEGER, Name TEXT, Value TEXT, PRIMARY KEY (CacheID, Name))");
  db.Exec("CREATE TABLE MapsVersions (CacheID INTEGER, Version INTEGER, PRIMARY KEY (CacheID))");
}

// The names of the tables whose names begin with the text, read before any
// of them is changed.
std::vector<std::string> TablesLike(TSQLiteDatabase& db, std::string_view pattern) {
  auto query = db.Prepare("SELECT tbl_name FROM sqlite_master WHERE type = 'table' AND tbl_name LIKE ?");
  query.Bind(1, pattern);
  std::vector<std::string> names;
  while (query.Step()) names.push_back(query.ColumnText(0));
  return names;
}

// A file at version 0 already holds its SystemValues row (that is how its
// version was read); it is made again with the one row of version 1.
void Upgrade0To1(TSQLiteDatabase& db) {
  db.Exec(
      "CREATE TABLE Tiles (l INTEGER, x INTEGER, y INTEGER, data BLOB, "
      "modtime DATETIME default current_timestamp, version INTEGER default 0, PRIMARY KEY (l,x,y))");
  db.Exec("CREATE INDEX idx_tiles_dt ON Tiles (modtime)");
  db.Exec("DROP TABLE IF EXISTS SystemValues");
  db.Exec("CREATE TABLE SystemValues (DBVersion INTEGER)");
  db.Exec("INSERT INTO SystemValues (DBVersion) VALUES (1)");
}

void Upgrade1To2(TSQLiteDatabase& db) {
  db.Exec("ALTER TABLE Tiles ADD COLUMN old INTEGER default 0");
  db.Exec("ALTER TABLE SystemValues ADD COLUMN MapVersion INTEGER default 0");
  db.Exec("UPDATE SystemValues SET DBVersion = 2");
}

void Upgrade2To3(TSQLiteDatabase& db) {
  db.Exec("CREATE TABLE MapParams (Name TEXT, Value TEXT, PRIMARY KEY (Name))");
  db.Exec("UPDATE SystemValues SET DBVersion = 3");
}

void Upgrade3To4(TSQLiteDatabase& db) {
  // The old single tiles table becomes Tiles_tm, and each per-source table gets a short suffix
  // name only if it exists, so the step works on any version 3 file.
  db.Exec("ALTER TABLE Tiles RENAME TO Tiles_tm");
  static constexpr std::array<std::pair<const char*, const char*>, 7> kRenames{{
      {"Tiles1010", "Tiles_ym"},
      {"Tiles1011", "Tiles_ys"},
      {"Tiles1020", "Tiles_gm"},
      {"Tiles1021", "Tiles_gs"},
      {"Tiles1031", "Tiles_yhs"},
      {"Tiles1041", "Tiles_vs"},
      {"Tiles1050", "Tiles_om"},
  }};
  for (const auto& [from, to] : kRenames)
    if (db.TableExists(from)) db.Exec(std::string("ALTER TABLE ") + from + " RENAME TO " + to);
  db.Exec("UPDATE SystemValues SET DBVersion = 4");
}

void Upgrade4To5(TSQLiteDatabase& db) {
  // Every tiles table except Tiles_tm is dropped; the names come from the file, so they are
  // quoted.
  for (const std::string& name : TablesLike(db, "Tiles%"))
    if (name != "Tiles_tm") db.Exec("DROP TABLE IF EXISTS " + QuoteSQLiteIdentifier(name));
  int mapVersion = 0;
  {
    auto query = db.Prepare("SELECT MapVersion FROM SystemValues");
    if (query.Step()) {
      const auto value = query.ColumnInt64(0);
      // The map version is carried over only when SystemValues has exactly one row; zero or
      // several rows leave it 0.
      if (!query.Step()) mapVersion = static_cast<int>(value);
    }
  }
  CreateMapTables(db);
  // Tiles_tm becomes Tiles_1000 and keeps its map version under id 1000; MapsAlias is new and
  // empty here, so the next InsertMapAlias also yields 1000, and EnsureTilesTable keeps the
  // existing table.
  WriteMapVersion(db, 1000, mapVersion);
  db.Exec("ALTER TABLE Tiles_tm RENAME TO Tiles_1000");
  db.Exec("DROP TABLE IF EXISTS MapParams");
  db.Exec("DROP TABLE IF EXISTS SystemValues");
  db.Exec("CREATE TABLE SystemValues (DBVersion INTEGER)");
  db.Exec("INSERT INTO SystemValues (DBVersion) VALUES (5)");
}

// Maps of one retired source lose their tiles and aliases. '_' is escaped so
// that it matches only itself.
void Upgrade5To6(TSQLiteDatabase& db) {
  static constexpr char kRetiredGuids[] = "MGID LIKE '{E\\_028416%' ESCAPE '\\'";
  std::vector<std::int64_t> cacheIds;
  {
    auto query = db.Prepare(std::string("SELECT CacheID FROM MapsAlias WHERE ") + kRetiredGuids);
    while (query.Step()) cacheIds.push_back(query.ColumnInt64(0));
  }
  for (const std::int64_t id : cacheIds) db.Exec("DROP TABLE IF EXISTS " + TilesTableName(id));
  if (!cacheIds.empty()) db.Exec(std::string("DELETE FROM MapsAlias WHERE ") + kRetiredGuids);
  db.Exec("UPDATE SystemValues SET DBVersion = 6");
}

using UpgradeStep = void (*)(TSQLiteDatabase&);
// Index i holds the step from version i to i+1, so the array length equals kCacheSchemaVersion and
// the loop below reads indexes 0 to 5 only.
constexpr std::array<UpgradeStep, kCacheSchemaVersion> kUpgradeSteps{Upgrade0To1, Upgrade1To2, Upgrade2To3,
                                                                     Upgrade3To4, Upgrade4To5, Upgrade5To6};

}  // namespace

// Ids from ParseCacheId are digits only, so the name holds letters, digits and an underscore and
// goes into SQL unquoted; 1003 gives Tiles_1003.
std::string TilesTableName(std::int64_t cacheId) { return "Tiles_" + std::to_string(cacheId); }

int CreateCacheSchema(TSQLiteDatabase& db, std::string_view firstMapGuid) {
  // The sync setting goes first, outside the transaction; auto_vacuum is set inside it before the
  // first table and is written with the commit.
  SetFullSync(db);
  // A new file is written and synced once, with its tables.
  TSQLiteTransaction transaction(db);
  SetFullAutoVacuum(db);
  CreateMapTables(db);
  db.Exec("CREATE TABLE SystemValues (DBVersion INTEGER)");
  db.Exec("INSERT INTO SystemValues (DBVersion) VALUES (6)");
  // The GUID is turned from Windows-1251 into UTF-8 before it is stored; in an empty file its
  // alias gets id 1000 and its table is Tiles_1000.
  if (!firstMapGuid.empty()) EnsureTilesTable(db, InsertMapAlias(db, platform::Cp1251ToUtf8(std::string(firstMapGuid))));
  transaction.Commit();
  return kCacheSchemaVersion;
}

std::int64_t InsertMapAlias(TSQLiteDatabase& db, const std::string& utf8Guid) {
  std::int64_t cacheId = kFirstCacheId;
  {
    auto query = db.Prepare("SELECT MAX(CacheID) FROM MapsAlias");
    // MAX over an empty table is NULL, so 1000 stays; with ids 1000 and 1001 present the new id is
    // 1002. MGID is the key, so a GUID already present makes the insert fail.
    if (query.Step() && !query.ColumnIsNull(0)) cacheId = query.ColumnInt64(0) + 1;
  }
  db.Prepare("INSERT INTO MapsAlias VALUES (?, ?)").Bind(1, utf8Guid).Bind(2, cacheId).Run();
  return cacheId;
}

void EnsureTilesTable(TSQLiteDatabase& db, std::int64_t cacheId) {
  const std::string table = TilesTableName(cacheId);
  if (db.TableExists(table)) return;
  db.Exec("CREATE TABLE " + table +
          " (l INTEGER, x INTEGER, y INTEGER, data BLOB, "
          "modtime DATETIME default current_timestamp, "
          "version INTEGER default 0, old INTEGER default 0, "
          "PRIMARY KEY (l,x,y))");
}

int UpgradeCacheSchema(TSQLiteDatabase& db, int version) {
  // ReadCacheSchemaVersion returns -1 for a value outside int, and that value is refused here
  // along with the other out-of-range versions.
  if (version < 0 || version > kCacheSchemaVersion) throw EProgramError("Невозможно обновить версию кэша карты.");
  while (version != kCacheSchemaVersion) {
    if (version == 0) SetNewFilePragmas(db);
    TSQLiteTransaction transaction(db);
    // Example: from version 3 this runs Upgrade3To4, Upgrade4To5 and Upgrade5To6, commits each
    // before the next and returns 6; from version 6 nothing runs.
    kUpgradeSteps[static_cast<std::size_t>(version)](db);
    transaction.Commit();
    ++version;
  }
  return version;
}

int ReadCacheSchemaVersion(TSQLiteDatabase& db) {
  auto query = db.Prepare("SELECT DBVersion FROM SystemValues");
  if (!query.Step()) throw EProgramError("Таблица версии кэша карты пуста.");
  const std::int64_t version = query.ColumnInt64(0);
  if (query.Step()) throw EProgramError("Таблица версии кэша карты содержит больше одной строки.");
  if (version < INT32_MIN || version > INT32_MAX) return -1;
  return static_cast<int>(version);
}

int ReadMapVersion(TSQLiteDatabase& db, std::int64_t cacheId) {
  auto query = db.Prepare("SELECT Version FROM MapsVersions WHERE CacheID = ?");
  query.Bind(1, cacheId);
  if (!query.Step()) return 0;
  const std::int64_t version = query.ColumnInt64(0);
  return query.Step() ? 0 : static_cast<int>(version);
}

void WriteMapVersion(TSQLiteDatabase& db, std::int64_t cacheId, std::int64_t version) {
  // INSERT OR REPLACE on the CacheID key keeps one row per map and overwrites an earlier version.
  db.Prepare("INSERT OR REPLACE INTO MapsVersions VALUES (?, ?)").Bind(1, cacheId).Bind(2, version).Run();
}

}  // namespace pv
