#pragma once
// What a reader of a table goes through before it opens the table's files,
// so that it gets the old set or the new one whole and never waits long:
// - With the table's lock shared (table_lock.h) while it opens the files, no
//   commit moves one of them between its openings.
// - A commit another left (its record beside the table) is finished first,
//   with the lock exclusive, when it is this user's and holds.
// - When the lock stays with another past the wait, or the left commit
//   cannot be finished (another user's, a folder this user may not write),
//   the reader opens the set the record names where each file now lies,
//   known by its identity, or without a record the table's present files,
//   checked after their opening; it reads them through a private folder of
//   links to its own descriptors.
// - Only when no whole set is found is the table read as it lies.
// Where the file system keeps no locks the reader goes on without.
#include <chrono>
#include <string>
#include <vector>

#include "platform/staged_commit.h"
#include "platform/table_lock.h"
#include "platform/unique_fd.h"

namespace platform {

class WholeTableRead {
 public:
  // target: the table's file the reader was asked to open (UTF-8); a file
  // of no extension of `extensions` is read as it lies. wait: how long the
  // table's lock is waited for at most.
  WholeTableRead(const std::string& target, const SetExtensions& extensions, std::chrono::milliseconds wait);
  // Gives up what Opened gives up.
  ~WholeTableRead();
  WholeTableRead(const WholeTableRead&) = delete;
  WholeTableRead& operator=(const WholeTableRead&) = delete;

  // The path to open the target from: the target itself, or its name in the
  // private folder.
  const std::string& Path() const { return path_; }
  // What was found of a commit: kNone and kFinished read the table's files,
  // kRecordedSet the new set of a commit that holds, kUnfinished the table
  // as it lies.
  LeftCommit Left() const { return left_; }

  // Called once every file of the table is open: the lock, the private
  // folder and its descriptors go.
  void Opened();

 private:
  struct OpenFile {
    std::string extension;
    UniqueFd file;
  };

  // The new set of the commit, each file from its staged name or its place.
  bool OpenRecordedSet(const StagedCommit& commit, const std::string& extension);
  // The table's present files, when no commit moved one while they opened.
  bool OpenCurrentSet(const TableFiles& table, const SetExtensions& extensions, const std::string& extension);
  // The private folder of links named "table" + extension to the files.
  bool Link(std::vector<OpenFile> files, const std::string& extension);

  std::string path_;
  LeftCommit left_ = LeftCommit::kNone;
  TableLock lock_;
  std::vector<OpenFile> files_;
  std::string privateFolder_;
};

}  // namespace platform
