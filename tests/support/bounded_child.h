#pragma once
// Runs a piece of a test in a child process whose memory and processor time
// are capped, so that a reader that trusts a count in a file fails the test
// instead of taking the machine: the child may map at most `extraBytes` more
// address space than the test process already holds, and is stopped after
// `cpuSeconds` of processor time. The result is the child's exit code, or
// 128 + the signal that ended it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace pv_test {

// The address space the calling process holds now, in bytes.
inline uint64_t AddressSpaceInUse() {
  unsigned long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

inline int RunBounded(const std::function<int()>& body, uint64_t extraBytes = uint64_t{256} << 20,
                      unsigned cpuSeconds = 20) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const rlimit memory{AddressSpaceInUse() + extraBytes, AddressSpaceInUse() + extraBytes};
    const rlimit cpu{cpuSeconds, cpuSeconds};
    if (setrlimit(RLIMIT_AS, &memory) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0) _exit(125);
    int code = 126;
    try {
      code = body();
    } catch (...) {
      code = 127;
    }
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace pv_test
