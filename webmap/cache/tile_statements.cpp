/*
 * Prepares the state, read and write statements of one tile table and keeps them by cache id, so
 * each table's SQL is parsed once for as long as the cache is open.
 */
#include "webmap/cache/tile_statements.h"

#include "webmap/cache/cache_schema.h"

#include <string>
#include <utility>

namespace pv {

namespace {

constexpr char kTileKey[] = " WHERE l = ? AND x = ? AND y = ?";

}  // namespace

TTileTableStatements::TTileTableStatements(TSQLiteDatabase& db, std::int64_t cacheId)
    : state(db, "SELECT old, strftime('%d-%m-%Y %H:%M:%S', modtime), julianday('now') - julianday(modtime) FROM " +
                    TilesTableName(cacheId) + kTileKey),
      read(db, "SELECT data, old FROM " + TilesTableName(cacheId) + kTileKey),
      write(db, "INSERT OR REPLACE INTO " + TilesTableName(cacheId) +
                    " (l, x, y, version, data) VALUES (?, ?, ?, ?, ?)") {}

TTileTableStatements& TTileStatementCache::Of(std::int64_t cacheId) {
  const auto found = tables_.find(cacheId);
  if (found != tables_.end()) return *found->second;
  // Made before anything is stored, so a table that throws leaves no entry; holding it through a
  // unique pointer keeps returned references valid when the map rehashes.
  auto made = std::make_unique<TTileTableStatements>(db_, cacheId);
  return *tables_.emplace(cacheId, std::move(made)).first->second;
}

}  // namespace pv
