/*
 * Takes an exclusive flock on a file, polling until a deadline, and keeps the descriptor as the
 * lock; Unlock and the destructor close it.
 */
#include "app/startup/channel_lock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace pv {

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(10);

}  // namespace

TChannelLock::TChannelLock(QString path) : path_(std::move(path)) {}

TChannelLock::~TChannelLock() { Unlock(); }

bool TChannelLock::TryLock(int timeoutMs) {
  if (fd_ >= 0) return true;
  const QByteArray name = QFile::encodeName(path_);
  // O_NOFOLLOW refuses a symbolic link at the path; a new file is readable and writable by the
  // user only.
  const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Only a busy lock or an interruption is retried; with a timeout of 0 exactly one attempt is
    // made.
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return false;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
  fd_ = fd;
  return true;
}

void TChannelLock::Unlock() {
  if (fd_ < 0) return;
  // Closing the descriptor lets the lock go; the file stays for the next start.
  ::close(fd_);
  fd_ = -1;
}

}  // namespace pv
