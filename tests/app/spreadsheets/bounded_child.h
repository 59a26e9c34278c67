#pragma once
// Running a piece of a test in a child process whose memory and processor
// time are capped, so that a reader that would take too much of either fails
// the test rather than the machine.
#include <cstddef>
#include <functional>
#include <string>

namespace pv::test {

struct TBoundedOutcome {
  bool finished = false;  // ended by returning, not by a signal or out of memory
  std::string said;       // what the piece returned
};

// Runs `piece` in a forked child whose address space may grow by at most
// `extraBytes` over the parent's and which may use `cpuSeconds` of processor
// time.
TBoundedOutcome RunBounded(size_t extraBytes, int cpuSeconds, const std::function<std::string()>& piece);

}  // namespace pv::test
