/*
 * Writes until every byte is taken, retrying on EINTR and advancing past short writes, then calls
 * fsync; returns 0 or the failing errno.
 */
#include "platform/write_and_flush.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

int WriteAndFlush(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace platform
