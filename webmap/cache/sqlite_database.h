#pragma once
// A thin RAII layer over SQLite's C interface: one connection, its prepared
// statements and transactions. Every value from outside goes in as a bound
// parameter; only identifiers that the caller has checked are put into SQL.
#include "webmap/exceptions.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pv {

// A failed SQLite call; what() holds SQLite's message (UTF-8).
class ESQLiteError : public EProgramError {
 public:
  using EProgramError::EProgramError;
};

class TSQLiteStatement;

class TSQLiteDatabase {
 public:
  // Opens the file (a UTF-8 path), creating it when missing.
  explicit TSQLiteDatabase(const std::string& utf8Path);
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
