#pragma once
// An SQLite connection with SpatiaLite's SQL functions on it, and a query
// result held whole in memory. Outside values reach SQL only as bound
// parameters. SpatiaLite (and GEOS, RTTOPO and the rest that it brings) is
// loaded as SQLite's extension module when a connection first needs it, so a
// program that only reads tables never loads it.
#include "webmap/sqlite/sqlite_database.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pv {

// When a connection gets SpatiaLite's SQL functions.
enum class TSpatialFunctions { AtOpen, WhenAsked };

class TSpatiaLiteDatabase {
 public:
  // Opens the file (a UTF-8 path), adds the spatial functions unless they are
  // to wait for EnableSpatialFunctions(), and sets the connection's pragmas.
  // A missing file is made only when asked for. Throws ESQLiteError, "Failed
  // to open database ..." when the file cannot be opened.
  explicit TSpatiaLiteDatabase(const std::string& utf8Path, TSQLiteOpen mode = TSQLiteOpen::ExistingOnly,
                               TSpatialFunctions functions = TSpatialFunctions::AtOpen);
  ~TSpatiaLiteDatabase();
  TSpatiaLiteDatabase(const TSpatiaLiteDatabase&) = delete;
  TSpatiaLiteDatabase& operator=(const TSpatiaLiteDatabase&) = delete;

  // Adds SpatiaLite's SQL functions to the connection, once. Throws
  // ESQLiteError when SpatiaLite cannot be loaded.
  void EnableSpatialFunctions();
  // Runs one statement that returns no rows.
  void RunSQL(std::string_view sql);
  TSQLiteDatabase& Connection() { return *db_; }

 private:
  std::unique_ptr<TSQLiteDatabase> db_;
  bool spatialFunctions_ = false;
};

// Column kinds of a table, from the declared type (compared exactly).
enum TSpatiaLiteKind : int32_t { kSLNull = 0, kSLInteger = 1, kSLFloat = 2, kSLText = 3, kSLBlob = 4 };

// The whole result of one query.
class TSpatiaLiteTable {
 public:
  using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

  // Runs the query with the texts bound to ?1, ?2, ... and keeps every row.
  // Throws ESQLiteError ("Could not prepare SQL statement ...", "Could not
  // retrieve data ...").
  TSpatiaLiteTable(TSpatiaLiteDatabase& db, std::string_view sql, const std::vector<std::string>& params = {});

  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  int32_t ColumnCount() const { return static_cast<int32_t>(names_.size()); }
  bool AtEnd() const { return row_ >= RowCount(); }
  bool NextRow();
  // Upper-cased.
  const std::string& ColumnName(int32_t column) const;

  // 0 when the current value is NULL, else the column's kind.
  int32_t ValueKind(int32_t column) const;
  // Integers in decimal; floats with up to 15 significant digits, the
  // program's decimal separator and no digit grouping; texts as stored.
  std::string ValueText(int32_t column) const;
  std::string ValueTextOrEmpty(int32_t column) const { return ValueKind(column) == kSLNull ? "" : ValueText(column); }
  std::int64_t ValueInt64(int32_t column) const;
  double ValueDouble(int32_t column) const;
  // The blob's bytes; empty for NULL. Throws for a column of another kind.
  const std::string& ValueBlob(int32_t column) const;

 private:
  const Value& At(int32_t column) const;

  std::vector<std::string> names_;
  std::vector<int32_t> kinds_;
  std::vector<std::vector<Value>> rows_;
  int32_t row_ = 0;
};

}  // namespace pv
