#include "webmap/spatialite/spatialite_database.h"

#include <sqlite3.h>
// after sqlite3.h, whose types it uses
#include <spatialite.h>

#include <QLocale>

#include <climits>
#include <memory>

namespace pv {
namespace {

int32_t KindOfDeclaredType(const char* declared) {
  const std::string_view t = declared;
  if (t == "INTEGER" || t == "INT" || t == "BOOLEAN") return kSLInteger;
  if (t == "NUMERIC" || t == "FLOAT" || t == "DOUBLE" || t == "REAL") return kSLFloat;
  if (t == "BLOB") return kSLBlob;
  return kSLText;
}

int32_t KindOfStorage(int storage) {
  switch (storage) {
    case SQLITE_INTEGER: return kSLInteger;
    case SQLITE_FLOAT: return kSLFloat;
    case SQLITE_TEXT: return kSLText;
    case SQLITE_BLOB: return kSLBlob;
    default: return 5;  // NULL in the first row of an undeclared column
  }
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

Statement Prepare(TSQLiteDatabase& db, std::string_view sql) {
  if (sql.size() > static_cast<size_t>(INT_MAX)) throw ESQLiteError("Could not prepare SQL statement");
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement statement(raw);
  if (rc == SQLITE_BUSY) throw ESQLiteError("Could not prepare SQL statement SQLite is Busy");
  if (rc != SQLITE_OK || !raw)
    throw ESQLiteError("Could not prepare SQL statement \"" + std::string(sql) + "\" : " + sqlite3_errmsg(db.Handle()));
  return statement;
}

TSpatiaLiteTable::Value ReadValue(sqlite3_stmt* s, int column, int32_t kind) {
  if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::monostate{};
  switch (kind) {
    case kSLInteger: return static_cast<std::int64_t>(sqlite3_column_int64(s, column));
    case kSLFloat: return sqlite3_column_double(s, column);
    case kSLBlob: {
      const void* data = sqlite3_column_blob(s, column);
      const int size = sqlite3_column_bytes(s, column);
      return data && size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
    }
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
      return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
    }
  }
}

}  // namespace

TSpatiaLiteDatabase::TSpatiaLiteDatabase(const std::string& utf8Path) : db_(utf8Path) {
  spatialCache_ = spatialite_alloc_connection();
  if (!spatialCache_) throw ESQLiteError("Failed to open database \"" + utf8Path + "\" : unknown error");
  spatialite_init_ex(db_.Handle(), spatialCache_, 0);
  RunSQL("PRAGMA SYNCHRONOUS=NORMAL;");
  RunSQL("PRAGMA temp_store = MEMORY;");
}

TSpatiaLiteDatabase::~TSpatiaLiteDatabase() {
  if (db_.InTransaction()) sqlite3_exec(db_.Handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
  spatialite_cleanup_ex(spatialCache_);
}

void TSpatiaLiteDatabase::RunSQL(std::string_view sql) {
  Statement statement = Prepare(db_, sql);
  int rc = sqlite3_step(statement.get());
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement.get());  // pragmas may answer with a row
  if (rc != SQLITE_DONE) throw ESQLiteError("Error executing SQL statement \"" + std::string(sql) + "\" : " +
                                            sqlite3_errmsg(db_.Handle()));
}

TSpatiaLiteTable::TSpatiaLiteTable(TSpatiaLiteDatabase& db, std::string_view sql,
                                   const std::vector<std::string>& params) {
  Statement statement = Prepare(db.Connection(), sql);
  sqlite3_stmt* s = statement.get();
  for (size_t i = 0; i < params.size(); ++i)
    if (sqlite3_bind_text64(s, static_cast<int>(i + 1), params[i].data(), params[i].size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK)
      throw ESQLiteError("Could not prepare SQL statement \"" + std::string(sql) + "\" : " +
                         sqlite3_errmsg(db.Connection().Handle()));
  const int columns = sqlite3_column_count(s);
  for (int c = 0; c < columns; ++c) {
    const char* name = sqlite3_column_name(s, c);
    names_.push_back(Upper(name ? name : ""));
  }
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (rows_.empty())
      for (int c = 0; c < columns; ++c) {
        const char* declared = sqlite3_column_decltype(s, c);
        kinds_.push_back(declared ? KindOfDeclaredType(declared) : KindOfStorage(sqlite3_column_type(s, c)));
      }
    std::vector<Value> row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(ReadValue(s, c, kinds_[static_cast<size_t>(c)]));
    rows_.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE)
    throw ESQLiteError("Could not retrieve data \"" + std::string(sql) + "\" : " +
                       sqlite3_errmsg(db.Connection().Handle()));
}

bool TSpatiaLiteTable::NextRow() {
  if (AtEnd()) return false;
  ++row_;
  return true;
}

const std::string& TSpatiaLiteTable::ColumnName(int32_t column) const { return names_.at(static_cast<size_t>(column)); }

const TSpatiaLiteTable::Value& TSpatiaLiteTable::At(int32_t column) const {
  if (AtEnd()) throw ESQLiteError("Table is at End of File");
  return rows_[static_cast<size_t>(row_)].at(static_cast<size_t>(column));
}

int32_t TSpatiaLiteTable::ValueKind(int32_t column) const {
  return std::holds_alternative<std::monostate>(At(column)) ? kSLNull : kinds_.at(static_cast<size_t>(column));
}

std::string TSpatiaLiteTable::ValueText(int32_t column) const {
  const Value& v = At(column);
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return QLocale().toString(*d, 'g', 15).toStdString();
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

std::int64_t TSpatiaLiteTable::ValueInt64(int32_t column) const {
  const Value& v = At(column);
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) {
    if (!(*d > -9.2e18 && *d < 9.2e18)) throw ESQLiteError("Not an integer or numeric field");
    return static_cast<std::int64_t>(*d);
  }
  if (std::holds_alternative<std::string>(v)) throw ESQLiteError("Not an integer or numeric field");
  return 0;
}

double TSpatiaLiteTable::ValueDouble(int32_t column) const {
  const Value& v = At(column);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (std::holds_alternative<std::string>(v)) throw ESQLiteError("Not an integer or numeric field");
  return 0;
}

const std::string& TSpatiaLiteTable::ValueBlob(int32_t column) const {
  static const std::string kNone;
  const Value& v = At(column);
  if (std::holds_alternative<std::monostate>(v)) return kNone;
  if (kinds_.at(static_cast<size_t>(column)) != kSLBlob) throw ESQLiteError("Not a Blob field");
  return std::get<std::string>(v);
}

}  // namespace pv
