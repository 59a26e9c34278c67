#pragma once
// A set of files that share one name and differ by extension (a shapefile's
// .shp, .shx and .dbf; a MapInfo table's .tab, .dat, .map and .id), written
// under a temporary name in the target's folder and moved into place only
// once the whole set is complete. Until then the files already there stay as
// they were. The move is recorded before it starts (staged_commit.h), so
// that a process killed in the middle of it leaves a commit the next reader
// or writer of the target finishes, and staged sets a killed writer left are
// removed by the target's next write.
#include <chrono>
#include <string>

#include "platform/staged_commit.h"
#include "platform/table_lock.h"
#include "platform/unique_fd.h"

namespace platform {

class StagedFileSet {
 public:
  // target: the set's main file as the system names it (UTF-8), with its
  // extension; extensions: all that the files of such a set may have, its
  // main one first; lockWait: how long the table's lock is waited for.
  StagedFileSet(const std::string& target, SetExtensions extensions, std::chrono::milliseconds lockWait);
  // Removes every file left under the temporary name.
  ~StagedFileSet();
  StagedFileSet(const StagedFileSet&) = delete;
  StagedFileSet& operator=(const StagedFileSet&) = delete;

  // Reserves a temporary name in the target's folder that no file uses yet,
  // under the table's lock; 0, or the errno of the failure. A target that
  // exists but may not be written is refused (EACCES), as a write in place
  // would be; so is a name too long for the set's files (ENAMETOOLONG).
  int Reserve();
  // The main file's temporary path: the temporary name with the target's
  // extension. The set's other files take the same name with their own
  // extensions.
  std::string TemporaryPath() const;
  // Moves every file written under the temporary name into place under the
  // target's name with its own extension, each taking the permissions of the
  // file it replaces; then removes the old set's files that the new one
  // brought under another case of their extension, and those of the set's
  // other extensions (any case) that it did not bring, so that nothing
  // of the old set describes the new one. 0, or the errno of the first move
  // that failed (the rest is then left for the target's next access to
  // finish); nothing is moved when a file to be replaced may not be written,
  // when the table's lock cannot be had, or when another program replaced a
  // file of the table while this one recorded its commit (ESTALE).
  int Commit();

  // The errno of the last failure of Reserve or Commit, and whether it was
  // the table's lock that could not be had (EWOULDBLOCK: others held it all
  // the wait) at LockPath(), the folder.
  int Failure() const { return failure_; }
  bool LockFailed() const { return lockFailed_; }
  std::string LockPath() const { return table_.folder.empty() ? "." : table_.folder; }
  // Whether the folder's file system keeps no locks, so that this save went
  // on without the table's lock.
  bool Unserialised() const { return unserialised_; }

 private:
  // Takes the table's lock, or finds that none can be had; 0, or the errno.
  int Lock(TableLock& lock);
  int Reserved();
  int Committed();
  void RemoveTemporaryFiles();

  TableFiles table_;
  std::string extension_;  // the target's, with its dot, or empty
  SetExtensions extensions_;
  std::chrono::milliseconds lockWait_;
  std::string temporaryStem_;  // the reserved name, without folder; empty until reserved
  UniqueFd reservation_;       // the reserved name's file, locked while the set is staged
  int failure_ = 0;
  bool lockFailed_ = false;
  bool unserialised_ = false;
};

}  // namespace platform
