#pragma once
// The lock that serialises the commits of a table: an flock on the folder
// that holds the table. Nothing is written for it, so a holder that dies
// leaves nothing behind (the system drops its lock with its last
// descriptor), and whoever may list the folder may take it; the commits of
// every table in one folder wait for one another, and each holds it only
// while it moves its files. Writers take it exclusive; readers take it
// shared while they open a table's files, so that no commit moves a file
// between their openings.
#include <chrono>
#include <string>

#include "platform/unique_fd.h"

namespace platform {

class TableLock {
 public:
  enum class Mode { kShared, kExclusive };

  TableLock() = default;
  // Gives the lock up.
  ~TableLock() = default;
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

  // Takes the lock of `folder` (with its trailing slash, or empty for the
  // current folder) in `mode`, waiting at most `wait` for others to give it
  // up; a lock already held here changes its mode. 0; EWOULDBLOCK when
  // others kept it all that time; ENOLCK when the folder's file system
  // keeps no locks (a network mount without a lock service), its callers
  // then going on without; or the errno of the folder's opening.
  int Take(const std::string& folder, Mode mode, std::chrono::milliseconds wait);
  bool Held() const { return held_; }
  void Release();

 private:
  UniqueFd folder_;
  bool held_ = false;
};

}  // namespace platform
