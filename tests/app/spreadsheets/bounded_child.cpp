/*
 * Forks a child that caps its own address space and processor time with setrlimit, runs the piece
 * and writes the piece's string down a pipe. The parent reads the pipe to end of file, then reaps
 * the child. Only an exit with status 0 counts as finished; a bad_alloc exits with 2, and a signal
 * such as the CPU limit's counts as unfinished.
 */
#include "bounded_child.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <new>

namespace pv::test {

namespace {

// Reads the first field of /proc/self/statm, the program's total size in pages, and multiplies it
// by the page size; this gives 0 if the file cannot be read.
size_t AddressSpaceBytes() {
  unsigned long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    // A failed or empty write stops quietly, so the parent just sees shorter output.
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

}  // namespace

TBoundedOutcome RunBounded(size_t extraBytes, int cpuSeconds, const std::function<std::string()>& piece) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(channel[0]);
    // The cap is measured in the child after the fork, so it is relative to the size inherited
    // from the parent.
    const rlim_t space = AddressSpaceBytes() + extraBytes;
    const rlimit spaceLimit{space, space};
    const rlimit cpuLimit{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds)};
    setrlimit(RLIMIT_AS, &spaceLimit);
    setrlimit(RLIMIT_CPU, &cpuLimit);
    try {
      WriteAll(channel[1], piece());
    } catch (const std::bad_alloc&) {
      _exit(2);
    }
    _exit(0);
  }
  // The parent closes its write end, so the read loop ends once the child's end closes too.
  close(channel[1]);
  TBoundedOutcome outcome;
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) outcome.said.append(buffer, static_cast<size_t>(got));
  close(channel[0]);
  int status = 0;
  if (waitpid(child, &status, 0) == child) outcome.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

}  // namespace pv::test
