#pragma once
// A cache file in a private temporary folder, a second connection to it for
// making old layouts and looking at what the cache wrote, and a status window
// that records the cache's messages.
#include "platform/window_messages.h"
#include "webmap/settings/globals.h"
#include "webmap/sqlite/sqlite_database.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pv_test {

// The folder lies in memory where the system has /dev/shm, so that the
// thousands of synced writes of the thread tests stay quick.
class CacheFile {
 public:
  CacheFile() : dir_(Parent() + "/tavrix-cache-XXXXXX") { QDir(dir_.path()).mkpath("data"); }
  QString Path() const { return dir_.path() + "/data/cache.db3"; }
  std::string Utf8Path() const { return Path().toUtf8().toStdString(); }

 private:
  static QString Parent() {
    const QFileInfo shm("/dev/shm");
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
  }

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

// The status window while the recorder lives: every message the cache sends
// it, as (wParam, lParam), in order.
class StatusRecorder {
 public:
  using Message = std::pair<int, std::intptr_t>;

  StatusRecorder()
      : receiver_(&window_, [this](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
          if (message == platform::WM_USER + 75) heard.emplace_back(static_cast<int>(wParam), lParam);
          return std::intptr_t{0};
        }) {
    pv::StatusWnd = receiver_.Handle();
    pv::NotifyStatus = true;
  }
  ~StatusRecorder() {
    pv::NotifyStatus = false;
    pv::StatusWnd = platform::WindowHandle::None;
  }
  StatusRecorder(const StatusRecorder&) = delete;
  StatusRecorder& operator=(const StatusRecorder&) = delete;

  int Count(int code) const {
    return static_cast<int>(std::count_if(heard.begin(), heard.end(), [code](const Message& m) { return m.first == code; }));
  }

  std::vector<Message> heard;

 private:
  QObject window_;
  platform::MessageReceiver receiver_;
};

}  // namespace pv_test
