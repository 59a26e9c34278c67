#pragma once
// Every rename of the test process passes through a hook that can kill the
// process at a chosen rename, so that a child dies between the moves of a
// commit, or slow each rename down, so that two writers' commits overlap.
#include <atomic>

namespace pv_test {

// The rename at which the process kills itself; -1: none.
extern std::atomic<int> dieAtRename;
// Renames made since the count was last set to 0.
extern std::atomic<int> renames;
// Microseconds each rename waits before it is made.
extern std::atomic<long> renameDelayUs;

}  // namespace pv_test
