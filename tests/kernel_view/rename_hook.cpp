/*
 * Overrides rename for the whole test process; each call may kill or delay the process before the
 * file moves.
 */
#include "kernel_view/rename_hook.h"

#include <csignal>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace pv_test {

std::atomic<int> dieAtRename{-1};
std::atomic<int> renames{0};
std::atomic<long> renameDelayUs{0};

}  // namespace pv_test

extern "C" int rename(const char* from, const char* to) {
  if (pv_test::dieAtRename >= 0 && pv_test::renames++ == pv_test::dieAtRename) ::kill(::getpid(), SIGKILL);
  if (const long delay = pv_test::renameDelayUs; delay > 0) ::usleep(static_cast<useconds_t>(delay));
  // Calling rename here would reenter this function, so the move goes through renameat relative to
  // the current directory.
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}
