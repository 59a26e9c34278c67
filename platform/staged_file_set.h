#pragma once
// A set of files that share one name and differ by extension (a shapefile's
// .shp, .shx and .dbf; a MapInfo table's .tab, .dat, .map and .id), written
// under a temporary name in the target's folder and moved into place only
// once the whole set is complete. Until then the files already there stay as
// they were. The move is recorded before it starts, so that a process killed
// in the middle of it leaves a commit the next reader or writer of the target
// finishes (FinishStagedCommit), and staged sets a killed writer left are
// removed by the target's next write.
#include <string>

#include "platform/staged_commit.h"
#include "platform/unique_fd.h"

namespace platform {

class StagedFileSet {
 public:
  // target: the set's main file as the system names it (UTF-8), with its
  // extension; extensions: all that the files of such a set may have.
  StagedFileSet(const std::string& target, SetExtensions extensions);
  // Removes every file left under the temporary name.
  ~StagedFileSet();
  StagedFileSet(const StagedFileSet&) = delete;
  StagedFileSet& operator=(const StagedFileSet&) = delete;

  // Reserves a temporary name in the target's folder that no file uses yet,
  // under the table's lock (EWOULDBLOCK when another kept it too long); 0,
  // or the errno of the failure. A target that exists but may not be
  // written is refused (EACCES), as a write in place would be.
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
  // when the table's lock stays with another (EWOULDBLOCK), or when another
  // program replaced a file of the table while this one recorded its commit
  // (ESTALE).
  int Commit();

 private:
  void RemoveTemporaryFiles();

  std::string folder_;     // with its trailing slash, or empty for the current folder
  std::string stem_;       // the target's name without its extension
  std::string extension_;  // with its dot, or empty
  SetExtensions extensions_;
  std::string temporaryStem_;  // the reserved name, without folder; empty until reserved
  UniqueFd reservation_;       // the reserved name's file, locked while the set is staged
};

}  // namespace platform
