#include "platform/whole_table_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ascii_text.h"
#include "platform/staged_commit_record.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds Remaining(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// A file opened at `path` when it is the one `identity` tells.
UniqueFd OpenIdentified(const std::string& path, const FileIdentity& identity) {
  UniqueFd file = OpenRegularFile(path, O_RDONLY);
  if (file.IsOpen() && SameFile(IdentityOf(file.Get()), identity, false)) return file;
  return UniqueFd();
}

}  // namespace

WholeTableRead::WholeTableRead(const std::string& target, const SetExtensions& extensions, std::chrono::milliseconds wait)
    : path_(target) {
  const std::string extension = SplitTableName(target).extension;
  if (!OfTheSet(extension, extensions)) return;
  const TableFiles table = TableFilesOf(target, extensions);
  const std::string record = StagedCommitRecordPath(table);
  const Clock::time_point deadline = Clock::now() + wait;
  bool recorded = IdentityAt(record).present;
  int locked = lock_.Take(table.folder, recorded ? TableLock::Mode::kExclusive : TableLock::Mode::kShared, wait);
  // Under the shared lock no writer is in its commit: a record found now was left.
  if (locked == 0 && !recorded && IdentityAt(record).present) {
    recorded = true;
    locked = lock_.Take(table.folder, TableLock::Mode::kExclusive, Remaining(deadline));
  }
  // Without a record, the files as they lie are one set while the lock holds them.
  if (!recorded && locked != EWOULDBLOCK) return;
  if (recorded && (locked == 0 || locked == ENOLCK)) {
    left_ = FinishRecordedCommit(table, extensions);
    if (left_ != LeftCommit::kUnfinished) return;
  }
  // Another kept the lock past the wait, or the left commit cannot be
  // finished here: a whole set is looked for where its files lie.
  using Found = RecordedCommit::Found;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (const RecordedCommit recorded = ReadStagedCommitRecord(table); recorded.found != Found::kNothing) {
      left_ = recorded.found == Found::kCommit && StagedCommitHolds(recorded.commit, extensions) &&
                      OpenRecordedSet(recorded.commit, extension)
                  ? LeftCommit::kRecordedSet
                  : LeftCommit::kUnfinished;
      return;
    }
    left_ = LeftCommit::kNone;
    if (OpenCurrentSet(table, extensions, extension)) return;
  }
}

WholeTableRead::~WholeTableRead() { Opened(); }

void WholeTableRead::Opened() {
  lock_.Release();
  if (!privateFolder_.empty()) {
    for (const OpenFile& file : files_) ::unlink((privateFolder_ + "/table" + file.extension).c_str());
    ::rmdir(privateFolder_.c_str());
    privateFolder_.clear();
  }
  files_.clear();
}

bool WholeTableRead::OpenRecordedSet(const StagedCommit& commit, const std::string& extension) {
  std::vector<OpenFile> files;
  for (const StagedMove& move : commit.moves) {
    UniqueFd file = OpenIdentified(commit.folder + commit.temporaryStem + move.extension, move.staged);
    // Moved into place meanwhile, by its writer or by whoever finished it.
    if (!file.IsOpen()) file = OpenIdentified(commit.folder + commit.stem + move.extension, move.staged);
    if (!file.IsOpen()) return false;
    files.push_back({move.extension, std::move(file)});
  }
  return Link(std::move(files), extension);
}

bool WholeTableRead::OpenCurrentSet(const TableFiles& table, const SetExtensions& extensions, const std::string& extension) {
  std::vector<OpenFile> files;
  for (const std::string& present : ExtensionsOf(table.folder, table.stem)) {
    if (!OfTheSet(present, extensions)) continue;
    UniqueFd file = OpenRegularFile(table.folder + table.stem + present, O_RDONLY);
    if (file.IsOpen()) files.push_back({present, std::move(file)});
  }
  // A commit that moved a file while they opened left its record, or a file
  // other than the one opened, under the file's name.
  if (IdentityAt(StagedCommitRecordPath(table)).present) return false;
  for (const OpenFile& file : files)
    if (!SameFile(IdentityAt(table.folder + table.stem + file.extension), IdentityOf(file.file.Get()), false)) return false;
  return Link(std::move(files), extension);
}

bool WholeTableRead::Link(std::vector<OpenFile> files, const std::string& extension) {
  const char* temporary = std::getenv("TMPDIR");
  std::string folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/polvex-read-XXXXXX";
  if (!::mkdtemp(folder.data())) return false;
  privateFolder_ = folder;
  files_ = std::move(files);
  std::string main = extension;
  for (const OpenFile& file : files_) {
    // The file's descriptor, opened anew through the link, is the file opened here whatever its name now.
    const std::string link = "/proc/self/fd/" + std::to_string(file.file.Get());
    if (::symlink(link.c_str(), (privateFolder_ + "/table" + file.extension).c_str()) != 0) {
      Opened();
      return false;
    }
    if (EqualsNoCase(file.extension, extension)) main = file.extension;
  }
  path_ = privateFolder_ + "/table" + main;
  return true;
}

}  // namespace platform
