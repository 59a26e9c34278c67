/*
 * Replaces the C library's rename and flock for the whole test process by defining them with C
 * linkage, and holds the switches tests set. rename counts each call, then may kill the process,
 * fail with EIO, sleep, or swap a staged source for a symbolic link before moving it with
 * renameat; flock either fails with ENOLCK or calls the system call directly.
 */
#include "kernel_view/file_call_hooks.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pv_test {

std::atomic<int> dieAtRename{-1};
std::atomic<int> renames{0};
std::atomic<int> failAtRename{-1};
std::atomic<long> renameDelayUs{0};
std::string linkStagedExtension;
std::string linkTarget;
std::atomic<bool> noLocks{false};

}  // namespace pv_test

namespace {

// Whether `path` is a staged file (a hidden name with "~" before its
// extension) of the extension.
bool IsStagedFile(const char* path, const std::string& extension) {
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  const std::string text(name);
  // The extension is tested first, so an empty one never matches.
  return !extension.empty() && text[0] == '.' && text.ends_with("~" + extension);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  // The count is read before the increment, so the first rename is number 0.
  const int rename = pv_test::renames++;
  if (rename == pv_test::dieAtRename) ::kill(::getpid(), SIGKILL);
  if (rename == pv_test::failAtRename) {
    errno = EIO;
    return -1;
  }
  if (const long delay = pv_test::renameDelayUs; delay > 0) ::usleep(static_cast<useconds_t>(delay));
  if (IsStagedFile(from, pv_test::linkStagedExtension)) {
    ::unlink(from);
    if (::symlink(pv_test::linkTarget.c_str(), from) != 0) return -1;
  }
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int flock(int fd, int operation) {
  if (pv_test::noLocks) {
    errno = ENOLCK;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_flock, fd, operation));
}
