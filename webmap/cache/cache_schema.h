#pragma once
// The layout of the tile cache database: making a new file at the current
// version and bringing older files up to it one version at a time.
#include <cstdint>
#include <string>

namespace pv {

class TSQLiteDatabase;

inline constexpr int kCacheSchemaVersion = 6;

// The tables of a new file, and the version 6. Returns the version.
int CreateCacheSchema(TSQLiteDatabase& db);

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

}  // namespace pv
