#pragma once
// The layout of the tile cache database: making a new file at the current
// version and bringing older files up to it one version at a time.
#include <cstdint>
#include <string>
#include <string_view>

namespace pv {

class TSQLiteDatabase;

inline constexpr int kCacheSchemaVersion = 6;

// The tables of a new file, and the version 6. A first map's GUID (Windows-1251),
// when given, gets its alias and tiles table in the same transaction, so that
// the file is synced once. Returns the version.
int CreateCacheSchema(TSQLiteDatabase& db, std::string_view firstMapGuid = {});

// Upgrades from `version` to the current one, a step at a time. Each step
// and its version mark commit together, so a failed step leaves the file at
// the last version reached. A version outside 0 to 6 throws
// "Невозможно обновить версию кэша карты.". Returns the version reached.
int UpgradeCacheSchema(TSQLiteDatabase& db, int version);

// The version kept in SystemValues; throws when the table has not exactly one row.
int ReadCacheSchemaVersion(TSQLiteDatabase& db);

// The map versions table: 0 when there is no row (or no cache id).
int ReadMapVersion(TSQLiteDatabase& db, std::int64_t cacheId);
void WriteMapVersion(TSQLiteDatabase& db, std::int64_t cacheId, std::int64_t version);

// "Tiles_" followed by the id in decimal.
std::string TilesTableName(std::int64_t cacheId);

// A new row of MapsAlias for the GUID (UTF-8): 1000 for the first, then the
// highest so far plus 1. Returns the new cache id.
std::int64_t InsertMapAlias(TSQLiteDatabase& db, const std::string& utf8Guid);
// The tiles table of the cache id, made when it is missing.
void EnsureTilesTable(TSQLiteDatabase& db, std::int64_t cacheId);

}  // namespace pv
