#pragma once
// A thin RAII layer over SQLite's C interface: one connection, its prepared
// statements and transactions. Every value from outside goes in as a bound
// parameter; only identifiers that the caller has checked are put into SQL.
#include "webmap/util/exceptions.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace pv {

// A failed SQLite call. what() is the whole message (UTF-8); a failure that
// SQLite reported also keeps SQLite's result code and its own message, so
// that a caller can word the error its own way.
class ESQLiteError : public EProgramError {
 public:
  using EProgramError::EProgramError;
  ESQLiteError(const std::string& message, int resultCode, std::string sqliteMessage)
      : EProgramError(message), resultCode_(resultCode), sqliteMessage_(std::move(sqliteMessage)) {}

  // SQLite's primary result code; 0 when SQLite did not report the failure.
  int ResultCode() const { return resultCode_; }
  const std::string& SQLiteMessage() const { return sqliteMessage_; }

 private:
  int resultCode_ = 0;
  std::string sqliteMessage_;
};

// Whether opening a missing file makes a new database or fails.
enum class TSQLiteOpen { CreateIfMissing, ExistingOnly };

// The storage class of a value in the current row.
enum class TSQLiteStorage { Integer, Float, Text, Blob, Null };

class TSQLiteStatement;

class TSQLiteDatabase {
 public:
  // Opens the file (a UTF-8 path), creating it when missing unless told not to.
  explicit TSQLiteDatabase(const std::string& utf8Path, TSQLiteOpen mode = TSQLiteOpen::CreateIfMissing);
  ~TSQLiteDatabase();
  TSQLiteDatabase(const TSQLiteDatabase&) = delete;
  TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

  // Runs one or more statements without parameters.
  void Exec(const std::string& sql);
  TSQLiteStatement Prepare(std::string_view sql);
  bool TableExists(std::string_view name);
  // Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t Changes() const;
  bool InTransaction() const;

  sqlite3* Handle() const { return db_; }
  [[noreturn]] void Fail(std::string_view context) const;

 private:
  sqlite3* db_ = nullptr;
};

// A prepared statement. Parameters are numbered from 1, columns from 0.
class TSQLiteStatement {
 public:
  TSQLiteStatement(TSQLiteDatabase& db, std::string_view sql);
  ~TSQLiteStatement();
  TSQLiteStatement(TSQLiteStatement&& other) noexcept;
  TSQLiteStatement& operator=(TSQLiteStatement&&) = delete;
  TSQLiteStatement(const TSQLiteStatement&) = delete;
  TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;

  TSQLiteStatement& Bind(int index, std::int64_t value);
  TSQLiteStatement& Bind(int index, std::string_view utf8Text);
  // An empty span binds a zero-length blob, not NULL.
  TSQLiteStatement& BindBlob(int index, std::span<const std::byte> bytes);

  // True while a row is there; false once the statement is done.
  bool Step();
  // Steps a statement that returns no rows.
  void Run();
  // Ready to run again; the bound values are cleared.
  void Reset();

  // The columns of the statement's result, also before the first step.
  int ResultColumnCount() const;
  // As SQLite names the column; the declared type is null for an expression.
  std::string ColumnName(int column) const;
  const char* ColumnDeclaredType(int column) const;
  TSQLiteStorage ColumnStorage(int column) const;

  int ColumnCount() const;
  bool ColumnIsNull(int column) const;
  std::int64_t ColumnInt64(int column) const;
  double ColumnDouble(int column) const;
  std::string ColumnText(int column) const;
  // The column's bytes appended to `out`; the count appended.
  std::size_t AppendColumnBlob(int column, std::string& out) const;

 private:
  TSQLiteDatabase& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a kept statement when the scope ends, also on an exception, so that
// between uses it holds no read of the database open.
class TSQLiteResetOnExit {
 public:
  explicit TSQLiteResetOnExit(TSQLiteStatement& statement) : statement_(statement) {}
  ~TSQLiteResetOnExit() { statement_.Reset(); }
  TSQLiteResetOnExit(const TSQLiteResetOnExit&) = delete;
  TSQLiteResetOnExit& operator=(const TSQLiteResetOnExit&) = delete;

 private:
  TSQLiteStatement& statement_;
};

// BEGIN at construction; rolled back at destruction unless committed.
class TSQLiteTransaction {
 public:
  explicit TSQLiteTransaction(TSQLiteDatabase& db);
  ~TSQLiteTransaction();
  TSQLiteTransaction(const TSQLiteTransaction&) = delete;
  TSQLiteTransaction& operator=(const TSQLiteTransaction&) = delete;

  void Commit();

 private:
  TSQLiteDatabase& db_;
  bool open_ = true;
};

// An identifier between double quotes, inner quotes doubled.
std::string QuoteSQLiteIdentifier(std::string_view name);

}  // namespace pv
