#include "platform/table_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace platform {

int TableLock::Take(const std::string& folder, Mode mode, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  if (!folder_.IsOpen()) {
    folder_ = UniqueFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!folder_.IsOpen()) return errno;
  }
  const int operation = (mode == Mode::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  for (;;) {
    if (::flock(folder_.Get(), operation) == 0) {
      held_ = true;
      return 0;
    }
    const int error = errno;
    // A network file system without locks says ENOLCK; one that locks only
    // files open for writing, as no folder is, says EBADF.
    if (error == ENOLCK || error == EOPNOTSUPP || error == EBADF) {
      Release();
      return ENOLCK;
    }
    if (error != EWOULDBLOCK && error != EINTR) {
      Release();
      return error;
    }
    // A lock changing its mode may have been given up meanwhile.
    held_ = false;
    if (std::chrono::steady_clock::now() >= deadline) {
      Release();
      return EWOULDBLOCK;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void TableLock::Release() {
  folder_ = UniqueFd();
  held_ = false;
}

}  // namespace platform
