#pragma once
// The prepared statements of the tile tables, made the first time a table is
// used and kept while the cache is open, so that a tile read or write costs no
// parsing of SQL. The caller holds the cache's lock around every use and
// resets the statement after it (TSQLiteResetOnExit).
#include "webmap/sqlite/sqlite_database.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace pv {

struct TTileTableStatements {
  // Throws ESQLiteError when the table is not there; nothing is kept then.
  TTileTableStatements(TSQLiteDatabase& db, std::int64_t cacheId);

  // Binds l, x, y; gives old, the time as "dd-mm-yyyy hh:mm:ss" and the age in days.
  TSQLiteStatement state;
  // Binds l, x, y; gives data, old.
  TSQLiteStatement read;
  // Binds l, x, y, version, data; stores or replaces the row.
  TSQLiteStatement write;
};

class TTileStatementCache {
 public:
  explicit TTileStatementCache(TSQLiteDatabase& db) : db_(db) {}

  TTileTableStatements& Of(std::int64_t cacheId);

 private:
  TSQLiteDatabase& db_;
  std::unordered_map<std::int64_t, std::unique_ptr<TTileTableStatements>> tables_;
};

}  // namespace pv
