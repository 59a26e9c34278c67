/*
 * Wraps an SQLite connection so that SpatiaLite can be loaded on demand, and copies a query's
 * whole result into memory as TSpatiaLiteTable. Failures from the wrapper are rethrown as
 * ESQLiteError, with text naming the step, the statement and SQLite's reason. A table fixes each
 * column's kind from its first row, using the declared type when SQLite reports one and otherwise
 * that row's storage class. Every later row is read by that kind. Accessors then walk the rows
 * with NextRow and convert the held variant on request.
 */
#include "webmap/spatialite/spatialite_database.h"

#include <sqlite3.h>

#include "platform/number_format.h"

#include <utility>

namespace pv {
namespace {

// The match is exact and case-sensitive, so "integer", "VARCHAR(10)" and "DOUBLE PRECISION" all
// become text.
int32_t KindOfDeclaredType(std::string_view declared) {
  if (declared == "INTEGER" || declared == "INT" || declared == "BOOLEAN") return kSLInteger;
  if (declared == "NUMERIC" || declared == "FLOAT" || declared == "DOUBLE" || declared == "REAL") return kSLFloat;
  if (declared == "BLOB") return kSLBlob;
  return kSLText;
}

// Used only for a column with no declared type, such as an expression. The first row's storage
// class becomes the kind for every row.
int32_t KindOfStorage(TSQLiteStorage storage) {
  switch (storage) {
    case TSQLiteStorage::Integer: return kSLInteger;
    case TSQLiteStorage::Float: return kSLFloat;
    case TSQLiteStorage::Text: return kSLText;
    case TSQLiteStorage::Blob: return kSLBlob;
    case TSQLiteStorage::Null: break;
  }
  return 5;  // NULL in the first row of an undeclared column
}

// Upper-cases ASCII only; other bytes, including UTF-8 sequences, pass through unchanged.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The reader's own wording of a failure of the wrapper: what failed, then the
// statement and SQLite's message.
ESQLiteError Reworded(const char* what, std::string_view sql, const ESQLiteError& error) {
  // A busy database gets a short message without the statement.
  if (error.ResultCode() == SQLITE_BUSY) return ESQLiteError(std::string(what) + " SQLite is Busy");
  // With result code 0, the exception's own what() text serves as the reason instead of
  // SQLiteMessage().
  const std::string reason = error.ResultCode() != 0 ? error.SQLiteMessage() : std::string(error.what());
  return ESQLiteError(std::string(what) + " \"" + std::string(sql) + "\" : " + reason);
}

TSQLiteStatement Prepared(TSQLiteDatabase& db, std::string_view sql) {
  try {
    return db.Prepare(sql);
  } catch (const ESQLiteError& error) {
    throw Reworded("Could not prepare SQL statement", sql, error);
  }
}

std::unique_ptr<TSQLiteDatabase> Open(const std::string& utf8Path, TSQLiteOpen mode) {
  try {
    return std::make_unique<TSQLiteDatabase>(utf8Path, mode);
  } catch (const ESQLiteError& error) {
    // An empty SQLite message is replaced, so the text never ends in a bare colon.
    const std::string reason = error.SQLiteMessage().empty() ? "unknown error" : error.SQLiteMessage();
    throw ESQLiteError("Failed to open database \"" + utf8Path + "\" : " + reason);
  }
}

TSpatiaLiteTable::Value ReadValue(const TSQLiteStatement& statement, int column, int32_t kind) {
  if (statement.ColumnIsNull(column)) return std::monostate{};
  switch (kind) {
    case kSLInteger: return statement.ColumnInt64(column);
    case kSLFloat: return statement.ColumnDouble(column);
    case kSLBlob: {
      std::string bytes;
      statement.AppendColumnBlob(column, bytes);
      return bytes;
    }
    default: return statement.ColumnText(column);
  }
}

}  // namespace

TSpatiaLiteDatabase::TSpatiaLiteDatabase(const std::string& utf8Path, TSQLiteOpen mode, TSpatialFunctions functions)
    : db_(Open(utf8Path, mode)) {
  // With WhenAsked, the extension waits for the first EnableSpatialFunctions call.
  if (functions == TSpatialFunctions::AtOpen) EnableSpatialFunctions();
  RunSQL("PRAGMA SYNCHRONOUS=NORMAL;");
  RunSQL("PRAGMA temp_store = MEMORY;");
}

TSpatiaLiteDatabase::~TSpatiaLiteDatabase() {
  // A transaction still open at destruction is rolled back before db_ closes; the result is
  // ignored.
  if (db_->InTransaction()) sqlite3_exec(db_->Handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
}

void TSpatiaLiteDatabase::EnableSpatialFunctions() {
  // The flag is set only after a successful load, so a failed load can be tried again.
  if (spatialFunctions_) return;
  sqlite3* handle = db_->Handle();
  // Extensions are let in through the C interface for this one call; SQL's
  // load_extension() stays off.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
  char* message = nullptr;
  const int result = sqlite3_load_extension(handle, "mod_spatialite", nullptr, &message);
  // Loading is switched off again before the result is checked, so it is off even after a failure.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  // The message is copied before sqlite3_free releases it.
  const std::string reason = message ? message : "unknown error";
  sqlite3_free(message);
  if (result != SQLITE_OK) throw ESQLiteError("Failed to load SpatiaLite : " + reason);
  spatialFunctions_ = true;
}

void TSpatiaLiteDatabase::RunSQL(std::string_view sql) {
  // Errors from preparing come reworded from Prepared; errors from running are reworded below with
  // the same statement text.
  TSQLiteStatement statement = Prepared(*db_, sql);
  try {
    statement.Run();  // pragmas may answer with a row
  } catch (const ESQLiteError& error) {
    throw Reworded("Error executing SQL statement", sql, error);
  }
}

TSpatiaLiteTable::TSpatiaLiteTable(TSpatiaLiteDatabase& db, std::string_view sql,
                                   const std::vector<std::string>& params) {
  TSQLiteStatement statement = Prepared(db.Connection(), sql);
  try {
    // Parameters are bound as text in order, so params[0] fills ?1.
    for (size_t i = 0; i < params.size(); ++i) statement.Bind(static_cast<int>(i + 1), std::string_view(params[i]));
  } catch (const ESQLiteError& error) {
    throw Reworded("Could not prepare SQL statement", sql, error);
  }
  const int columns = statement.ResultColumnCount();
  // Names are upper-cased once here, so callers comparing them must upper-case or fold case too.
  for (int c = 0; c < columns; ++c) names_.push_back(Upper(statement.ColumnName(c)));
  try {
    while (statement.Step()) {
      // Kinds come from the first row only. An empty result leaves kinds_ empty, which no accessor
      // reaches because At throws first.
      if (rows_.empty())
        for (int c = 0; c < columns; ++c) {
          const char* declared = statement.ColumnDeclaredType(c);
          kinds_.push_back(declared ? KindOfDeclaredType(declared) : KindOfStorage(statement.ColumnStorage(c)));
        }
      std::vector<Value> row;
      row.reserve(static_cast<size_t>(columns));
      // Example: a column with no declared type whose first row holds 3 gets kSLInteger, so every
      // later row in it is read with ColumnInt64.
      for (int c = 0; c < columns; ++c) row.push_back(ReadValue(statement, c, kinds_[static_cast<size_t>(c)]));
      rows_.push_back(std::move(row));
    }
  } catch (const ESQLiteError& error) {
    throw Reworded("Could not retrieve data", sql, error);
  }
}

bool TSpatiaLiteTable::NextRow() {
  // row_ stops at RowCount and never moves past the end.
  if (AtEnd()) return false;
  ++row_;
  return true;
}

const std::string& TSpatiaLiteTable::ColumnName(int32_t column) const { return names_.at(static_cast<size_t>(column)); }

const TSpatiaLiteTable::Value& TSpatiaLiteTable::At(int32_t column) const {
  // Every value accessor goes through here, so reading past the last row throws instead of
  // indexing out of range.
  if (AtEnd()) throw ESQLiteError("Table is at End of File");
  return rows_[static_cast<size_t>(row_)].at(static_cast<size_t>(column));
}

int32_t TSpatiaLiteTable::ValueKind(int32_t column) const {
  // NULL is decided per value. Any other value reports the column's first-row kind, not its own
  // type.
  return std::holds_alternative<std::monostate>(At(column)) ? kSLNull : kinds_.at(static_cast<size_t>(column));
}

std::string TSpatiaLiteTable::ValueText(int32_t column) const {
  const Value& v = At(column);
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return platform::FloatToStr(*d);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  // A NULL value gives an empty string.
  return {};
}

std::int64_t TSpatiaLiteTable::ValueInt64(int32_t column) const {
  const Value& v = At(column);
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) {
    // The range check also rejects NaN, since its comparisons are false. Example: 2.7 truncates to
    // 2, while 1e19 throws.
    if (!(*d > -9.2e18 && *d < 9.2e18)) throw ESQLiteError("Not an integer or numeric field");
    return static_cast<std::int64_t>(*d);
  }
  if (std::holds_alternative<std::string>(v)) throw ESQLiteError("Not an integer or numeric field");
  // NULL reads as 0.
  return 0;
}

double TSpatiaLiteTable::ValueDouble(int32_t column) const {
  const Value& v = At(column);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (std::holds_alternative<std::string>(v)) throw ESQLiteError("Not an integer or numeric field");
  // NULL reads as 0.
  return 0;
}

const std::string& TSpatiaLiteTable::ValueBlob(int32_t column) const {
  // The static empty string lets NULL be returned by reference.
  static const std::string kNone;
  const Value& v = At(column);
  if (std::holds_alternative<std::monostate>(v)) return kNone;
  // The check uses the column's first-row kind, so a value in a text column is refused even though
  // it holds a std::string.
  if (kinds_.at(static_cast<size_t>(column)) != kSLBlob) throw ESQLiteError("Not a Blob field");
  return std::get<std::string>(v);
}

}  // namespace pv
