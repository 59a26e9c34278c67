#include "platform/staged_commit.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ascii_text.h"
#include "platform/staged_commit_record.h"
#include "platform/table_lock.h"
#include "platform/table_name.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The names in the folder, hidden ones too.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
       entry.increment(error))
    names.push_back(entry->path().filename().string());
  return names;
}

bool OfTheSet(const std::string& extension, const SetExtensions& extensions) {
  for (const std::string& own : extensions)
    if (EqualsNoCase(extension, own)) return true;
  return false;
}

// Whether an old file of `extension` goes with the commit of the staged
// extensions `moved`: one of the set's that the new set does not bring in
// this case.
bool IsStale(const std::string& extension, const std::vector<std::string>& moved, const SetExtensions& extensions) {
  for (const std::string& m : moved)
    if (m == extension) return false;
  return OfTheSet(extension, extensions);
}

}  // namespace

std::vector<std::string> ExtensionsOf(const std::string& folder, const std::string& stem) {
  std::vector<std::string> extensions;
  for (const std::string& name : NamesIn(folder))
    if (name.size() > stem.size() + 1 && name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == '.' &&
        name.find('.', stem.size() + 1) == std::string::npos)
      extensions.push_back(name.substr(stem.size()));
  return extensions;
}

std::string StagedCommitRecordPath(const std::string& folder, const std::string& stem, const std::string& extension) {
  return folder + "." + stem + extension + ".commit~";
}

int PrepareStagedCommit(const std::string& folder, const std::string& stem, const std::string& temporaryStem,
                        const SetExtensions& extensions, StagedCommit& commit) {
  commit = StagedCommit{folder, stem, temporaryStem, {}, {}};
  const std::vector<std::string> moved = ExtensionsOf(folder, temporaryStem);
  for (const std::string& extension : moved) {
    if (!OfTheSet(extension, extensions)) return EINVAL;
    StagedMove move{extension, {}, IdentityAt(folder + stem + extension)};
    const UniqueFd staged = OpenRegularFile(folder + temporaryStem + extension, O_RDONLY);
    if (!staged.IsOpen()) return errno;
    struct stat replaced {};
    if (move.replaced.type == S_IFREG && ::lstat((folder + stem + extension).c_str(), &replaced) == 0 &&
        ::fchmod(staged.Get(), replaced.st_mode & 07777) != 0)
      return errno;
    if (::fsync(staged.Get()) != 0) return errno;
    move.staged = IdentityOf(staged.Get());
    commit.moves.push_back(move);
  }
  if (commit.moves.empty()) return ENOENT;
  for (const std::string& extension : ExtensionsOf(folder, stem))
    if (IsStale(extension, moved, extensions)) commit.removals.push_back({extension, IdentityAt(folder + stem + extension)});
  return SyncFolder(folder);
}

bool StagedCommitHolds(const StagedCommit& commit, const SetExtensions& extensions) {
  if (commit.moves.empty()) return false;
  for (const StagedMove& move : commit.moves) {
    if (move.staged.type != S_IFREG || !OfTheSet(move.extension, extensions)) return false;
    const FileIdentity staged = IdentityAt(commit.folder + commit.temporaryStem + move.extension);
    const FileIdentity target = IdentityAt(commit.folder + commit.stem + move.extension);
    // Still staged over the file it replaces, or moved into place already
    // (a move changes the inode's change time, not the rest).
    const bool holds = staged.present ? SameFile(staged, move.staged, false) && SameFile(target, move.replaced, true)
                                      : SameFile(target, move.staged, false);
    if (!holds || (staged.present ? staged : target).owner != ::geteuid()) return false;
  }
  for (const StagedRemoval& removal : commit.removals) {
    if (!OfTheSet(removal.extension, extensions)) return false;
    const FileIdentity now = IdentityAt(commit.folder + commit.stem + removal.extension);
    if (now.present && !SameFile(now, removal.identity, true)) return false;
  }
  return true;
}

int CarryOutStagedCommit(const StagedCommit& commit, const SetExtensions& extensions, const std::string& recordPath) {
  if (!StagedCommitHolds(commit, extensions)) return ESTALE;
  const std::string& folder = commit.folder;
  for (const StagedMove& move : commit.moves) {
    const std::string from = folder + commit.temporaryStem + move.extension;
    if (!IdentityAt(from).present) continue;  // moved already
    if (::rename(from.c_str(), (folder + commit.stem + move.extension).c_str()) != 0) return errno;
  }
  for (const StagedRemoval& removal : commit.removals) {
    const std::string path = folder + commit.stem + removal.extension;
    if (SameFile(IdentityAt(path), removal.identity, true)) ::unlink(path.c_str());
  }
  ::unlink((folder + commit.temporaryStem).c_str());  // the reservation
  // The moves reach the disk before the record that would redo them goes.
  if (const int error = SyncFolder(folder)) return error;
  ::unlink(recordPath.c_str());
  return 0;
}

LeftCommit FinishRecordedCommit(const std::string& folder, const std::string& stem, const std::string& extension,
                                const SetExtensions& extensions) {
  const std::string recordPath = StagedCommitRecordPath(folder, stem, extension);
  if (!IdentityAt(recordPath).present) return LeftCommit::kNone;
  StagedCommit commit;
  if (!ReadStagedCommitRecord(recordPath, folder, stem, commit)) return LeftCommit::kUnfinished;
  return CarryOutStagedCommit(commit, extensions, recordPath) == 0 ? LeftCommit::kFinished : LeftCommit::kUnfinished;
}

LeftCommit FinishStagedCommit(const std::string& target, const SetExtensions& extensions) {
  const TableName name = SplitTableName(target);
  const std::string recordPath = StagedCommitRecordPath(name.folder, name.stem, name.extension);
  if (!IdentityAt(recordPath).present) return LeftCommit::kNone;
  // Looked at without the lock first, so that a record that names nothing
  // finishable costs the folder no lock file. A record that does not hold
  // while the lock file is there may belong to a commit under way: its end
  // is waited for.
  const std::string lockPath = TableLockPath(name.folder, name.stem, name.extension);
  StagedCommit commit;
  const bool holds = ReadStagedCommitRecord(recordPath, name.folder, name.stem, commit) && StagedCommitHolds(commit, extensions);
  if (!holds && !IdentityAt(lockPath).present) return LeftCommit::kUnfinished;
  TableLock lock;
  if (lock.Take(lockPath) != 0) return LeftCommit::kUnfinished;
  return FinishRecordedCommit(name.folder, name.stem, name.extension, extensions);
}

void RemoveAbandonedStagedSets(const std::string& folder, const std::string& stem, const std::string& extension,
                               const SetExtensions& extensions) {
  ::unlink(PartialRecordPath(StagedCommitRecordPath(folder, stem, extension)).c_str());
  struct Set {
    std::vector<std::string> files;
    bool ours = true;  // no file of another format's set: a table of that format may still need it
  };
  std::map<std::string, Set> sets;  // temporary name -> its files
  for (const std::string& name : NamesIn(folder)) {
    const size_t length = TemporaryStemLength(name, stem);
    if (length == 0) continue;
    const std::string_view staged = std::string_view(name).substr(length);
    if (!staged.empty() && !IsExtension(staged)) continue;
    Set& set = sets[name.substr(0, length)];
    set.files.push_back(name);
    if (!staged.empty() && !OfTheSet(std::string(staged), extensions)) set.ours = false;
  }
  for (const auto& [temporaryStem, set] : sets) {
    if (!set.ours) continue;
    // A live writer holds a lock on its reservation for as long as it stages.
    const std::string reservationPath = folder + temporaryStem;
    const UniqueFd reservation = OpenRegularFile(reservationPath, O_RDONLY);
    if (!reservation.IsOpen() && IdentityAt(reservationPath).present) continue;  // not a reservation
    if (reservation.IsOpen() && ::flock(reservation.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    for (const std::string& file : set.files) ::unlink((folder + file).c_str());
  }
}

}  // namespace platform
