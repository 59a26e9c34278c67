#pragma once
// The exclusive lock that serialises the commits of one table: a hidden lock
// file beside the table, locked (flock) by a writer before it records its
// commit and held until the record is gone, and by anyone who finishes a
// commit another left. The file is removed when the lock is given up; a
// taker that locked a file removed meanwhile takes the new one instead.
#include <chrono>
#include <string>

#include "platform/unique_fd.h"

namespace platform {

// The lock file's path for a table: its folder, "." + its name + ".lock~".
std::string TableLockPath(const std::string& folder, const std::string& stem, const std::string& extension);

// How long a taker waits for a lock another holds (10 seconds unless set).
std::chrono::milliseconds TableLockPatience();
void SetTableLockPatience(std::chrono::milliseconds patience);

class TableLock {
 public:
  TableLock() = default;
  // Gives the lock up.
  ~TableLock();
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

  // Takes the lock, waiting at most TableLockPatience(); 0, EWOULDBLOCK when
  // another kept it all that time, or the errno of the failure (a lock path
  // that is a symbolic link, a FIFO or anything but a regular file is not
  // taken).
  int Take(const std::string& path);
  bool Held() const { return file_.IsOpen(); }

 private:
  std::string path_;
  UniqueFd file_;
};

}  // namespace platform
