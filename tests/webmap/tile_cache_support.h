#pragma once
// A cache file in a private temporary folder, and a second connection to it
// for making old layouts and looking at what the cache wrote.
#include "webmap/cache/sqlite_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

namespace pv_test {

class CacheFile {
 public:
  CacheFile() { QDir(dir_.path()).mkpath("data"); }
  QString Path() const { return dir_.path() + "/data/cache.db3"; }
  std::string Utf8Path() const { return Path().toUtf8().toStdString(); }

 private:
  QTemporaryDir dir_;
};

// Another connection to the file; made while the cache is open or closed.
class RawDb {
 public:
  explicit RawDb(const CacheFile& file) : db_(file.Utf8Path()) {}

  void Exec(const std::string& sql) { db_.Exec(sql); }
  std::int64_t Scalar(const std::string& sql) {
    auto query = db_.Prepare(sql);
    return query.Step() ? query.ColumnInt64(0) : -1;
  }
  std::vector<std::string> Texts(const std::string& sql) {
    auto query = db_.Prepare(sql);
    std::vector<std::string> rows;
    while (query.Step()) rows.push_back(query.ColumnText(0));
    return rows;
  }
  bool Has(const std::string& table) { return db_.TableExists(table); }
  pv::TSQLiteDatabase& Db() { return db_; }

 private:
  pv::TSQLiteDatabase db_;
};

}  // namespace pv_test
