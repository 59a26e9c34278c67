#include "platform/table_lock.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "platform/file_identity.h"

namespace platform {

namespace {

std::atomic<long long> patienceMs{10'000};

}  // namespace

std::string TableLockPath(const std::string& folder, const std::string& stem, const std::string& extension) {
  return folder + "." + stem + extension + ".lock~";
}

std::chrono::milliseconds TableLockPatience() { return std::chrono::milliseconds(patienceMs.load()); }

void SetTableLockPatience(std::chrono::milliseconds patience) { patienceMs = patience.count(); }

TableLock::~TableLock() {
  if (!file_.IsOpen()) return;
  // Removed only while it is still the file this lock holds.
  if (SameFile(IdentityAt(path_), IdentityOf(file_.Get()), true)) ::unlink(path_.c_str());
}

int TableLock::Take(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + TableLockPatience();
  for (;;) {
    UniqueFd file = OpenRegularFile(path, O_RDONLY | O_CREAT);
    if (!file.IsOpen()) return errno;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) == 0) {
      // The holder before may have removed the file as it gave the lock up.
      if (SameFile(IdentityAt(path), IdentityOf(file.Get()), true)) {
        path_ = path;
        file_ = std::move(file);
        return 0;
      }
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
      return errno;
    }
    if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace platform

