/*
 * Replaces the C library's close for the whole test process. Every call closes through the raw
 * system call. Once OnceClosed has armed the hook, the first close of a descriptor whose /proc
 * path ends with the chosen suffix also runs the stored step, after the close.
 */
#include "platform/file_close_hook.h"

#include <atomic>
#include <climits>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<bool> armed{false};
std::string closedSuffix;
std::function<void()> closedStep;

// The path the descriptor was opened under, as the kernel knows it.
std::string PathOf(int fd) {
  char path[PATH_MAX];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

}  // namespace

namespace pv_test {

void OnceClosed(const std::string& suffix, std::function<void()> step) {
  closedSuffix = suffix;
  closedStep = std::move(step);
  armed = true;
}

}  // namespace pv_test

extern "C" int close(int fd) {
  // exchange(false) lets only one caller win when several matching closes race, so the step runs
  // once.
  if (!armed.load() || !PathOf(fd).ends_with(closedSuffix) || !armed.exchange(false))
    return static_cast<int>(::syscall(SYS_close, fd));
  const int closed = static_cast<int>(::syscall(SYS_close, fd));
  std::exchange(closedStep, {})();
  return closed;
}
