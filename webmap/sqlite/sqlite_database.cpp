/*
 * Wraps one SQLite connection, its prepared statements and its transactions so that each failing
 * call throws an ESQLiteError with the connection's message and the primary result code. A
 * statement keeps a reference to its database and reports failures through the database's Fail,
 * which reads the connection's last error. A transaction runs BEGIN when it is built and ROLLBACK
 * when it is destroyed, unless Commit has succeeded.
 */
#include "webmap/sqlite/sqlite_database.h"

#include <sqlite3.h>

#include <climits>
#include <utility>

namespace pv {

namespace {

// sqlite3_busy_timeout makes a call wait up to this long for another connection's lock before it
// gives up with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

TSQLiteDatabase::TSQLiteDatabase(const std::string& utf8Path, TSQLiteOpen mode) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX |
                    (mode == TSQLiteOpen::CreateIfMissing ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(utf8Path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still hand back a handle, and that handle's message is more specific than
    // the generic text for the code. The handle is closed either way.
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    // Masking with 0xFF keeps only the primary code, because extended codes put their extra detail
    // in the higher bits; every code this file reports is masked the same way.
    throw ESQLiteError("Не удалось открыть базу данных \"" + utf8Path + "\": " + message, rc & 0xFF, message);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

// close_v2 does not fail while statements are still alive: the connection stays open until the
// last statement is finalized.
TSQLiteDatabase::~TSQLiteDatabase() { sqlite3_close_v2(db_); }

void TSQLiteDatabase::Fail(std::string_view context) const {
  std::string sqliteMessage = sqlite3_errmsg(db_);
  std::string message(context);
  message += ": ";
  message += sqliteMessage;
  throw ESQLiteError(message, sqlite3_errcode(db_) & 0xFF, std::move(sqliteMessage));
}

void TSQLiteDatabase::Exec(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
}

TSQLiteStatement TSQLiteDatabase::Prepare(std::string_view sql) { return TSQLiteStatement(*this, sql); }

bool TSQLiteDatabase::TableExists(std::string_view name) {
  TSQLiteStatement query(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  query.Bind(1, name);
  return query.Step();
}

std::int64_t TSQLiteDatabase::Changes() const { return sqlite3_changes64(db_); }

bool TSQLiteDatabase::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

TSQLiteStatement::TSQLiteStatement(TSQLiteDatabase& db, std::string_view sql) : db_(db) {
  // sqlite3_prepare_v2 takes the length as an int, so a longer text would wrap in the cast below.
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) throw ESQLiteError("Слишком длинный запрос.");
  if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
    db.Fail(sql);
  // Text that is only whitespace or comments prepares with SQLITE_OK but leaves no statement.
  if (!stmt_) throw ESQLiteError("Пустой запрос.");
}

TSQLiteStatement::~TSQLiteStatement() { sqlite3_finalize(stmt_); }

TSQLiteStatement::TSQLiteStatement(TSQLiteStatement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

TSQLiteStatement& TSQLiteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_.Fail(sqlite3_sql(stmt_));
  return *this;
}

TSQLiteStatement& TSQLiteStatement::Bind(int index, std::string_view utf8Text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view may end right after Bind
  // returns.
  if (sqlite3_bind_text64(stmt_, index, utf8Text.data(), utf8Text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK)
    db_.Fail(sqlite3_sql(stmt_));
  return *this;
}

TSQLiteStatement& TSQLiteStatement::BindBlob(int index, std::span<const std::byte> bytes) {
  // An empty span may carry a null data pointer, and bind_blob would store that as NULL;
  // zeroblob(0) always stores an empty blob.
  const int rc = bytes.empty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                               : sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) db_.Fail(sqlite3_sql(stmt_));
  return *this;
}

bool TSQLiteStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.Fail(sqlite3_sql(stmt_));
}

void TSQLiteStatement::Run() {
  while (Step()) {
  }
}

void TSQLiteStatement::Reset() {
  // The reset ends any read in progress, and clear_bindings then sets every parameter back to
  // NULL.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int TSQLiteStatement::ResultColumnCount() const { return sqlite3_column_count(stmt_); }

std::string TSQLiteStatement::ColumnName(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return name ? name : "";
}

const char* TSQLiteStatement::ColumnDeclaredType(int column) const { return sqlite3_column_decltype(stmt_, column); }

TSQLiteStorage TSQLiteStatement::ColumnStorage(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return TSQLiteStorage::Integer;
    case SQLITE_FLOAT: return TSQLiteStorage::Float;
    case SQLITE_TEXT: return TSQLiteStorage::Text;
    case SQLITE_BLOB: return TSQLiteStorage::Blob;
    default: return TSQLiteStorage::Null;
  }
}

int TSQLiteStatement::ColumnCount() const { return sqlite3_data_count(stmt_); }

bool TSQLiteStatement::ColumnIsNull(int column) const { return ColumnStorage(column) == TSQLiteStorage::Null; }

std::int64_t TSQLiteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(stmt_, column); }

double TSQLiteStatement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

// column_text is called before column_bytes so that the byte count matches the text form just
// produced; the explicit length keeps any embedded NUL bytes.
std::string TSQLiteStatement::ColumnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::size_t TSQLiteStatement::AppendColumnBlob(int column, std::string& out) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  if (!data || size <= 0) return 0;
  out.append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  return static_cast<std::size_t>(size);
}

TSQLiteTransaction::TSQLiteTransaction(TSQLiteDatabase& db) : db_(db) { db_.Exec("BEGIN"); }

TSQLiteTransaction::~TSQLiteTransaction() {
  // InTransaction is checked because SQLite can roll back by itself after some errors. Nothing is
  // thrown from the destructor.
  if (open_ && db_.InTransaction()) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

// open_ is cleared only after COMMIT succeeds, so a failed commit is rolled back by the
// destructor.
void TSQLiteTransaction::Commit() {
  db_.Exec("COMMIT");
  open_ = false;
}

// Example: a"b becomes "a""b", which SQL reads as one identifier whatever the name holds.
std::string QuoteSQLiteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace pv
