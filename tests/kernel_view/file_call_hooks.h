#pragma once
// Every rename and flock of the test process passes through hooks: a rename
// can kill the process at a chosen rename, so that a child dies between the
// moves of a commit, slow each rename down, so that two writers' commits
// overlap, or find its file swapped for a symbolic link just before it is
// made; flock can fail as on a file system that keeps no locks.
#include <atomic>
#include <string>

namespace pv_test {

// The rename at which the process kills itself; -1: none.
extern std::atomic<int> dieAtRename;
// Renames made since the count was last set to 0.
extern std::atomic<int> renames;
// The rename that fails with EIO as a passing fault of the disk would; -1: none.
extern std::atomic<int> failAtRename;
// Microseconds each rename waits before it is made.
extern std::atomic<long> renameDelayUs;
// Renames whose source is a staged file of this extension find it replaced
// by a symbolic link to `linkTarget`; empty: none. Set before any thread
// or child starts.
extern std::string linkStagedExtension;
extern std::string linkTarget;
// Whether flock fails with ENOLCK.
extern std::atomic<bool> noLocks;

}  // namespace pv_test
