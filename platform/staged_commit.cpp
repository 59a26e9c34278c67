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

#include "platform/staged_commit_record.h"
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

// Whether an old file of `extension` goes with the commit of the staged
// extensions `moved`: one of the set's that the new set does not bring in
// this case.
bool IsStale(const std::string& extension, const std::vector<std::string>& moved, const SetExtensions& extensions) {
  for (const std::string& m : moved)
    if (m == extension) return false;
  return OfTheSet(extension, extensions);
}

// Whether the record, as the file it was read from tells, and every staged
// file it names, where it now lies, belong to this user: another's cannot
// have been written by a commit of this user's files.
bool IsOwn(const RecordedCommit& recorded) {
  if (recorded.owner != ::geteuid()) return false;
  const StagedCommit& commit = recorded.commit;
  for (const StagedMove& move : commit.moves) {
    const FileIdentity staged = IdentityAt(commit.folder + commit.temporaryStem + move.extension);
    const FileIdentity placed = IdentityAt(commit.folder + commit.stem + move.extension);
    if ((staged.present ? staged : placed).owner != ::geteuid()) return false;
  }
  return true;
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

std::string StagedCommitRecordPath(const TableFiles& table) { return table.folder + table.hidden + table.main + ".commit~"; }

int PrepareStagedCommit(const TableFiles& table, const std::string& temporaryStem, const SetExtensions& extensions,
                        StagedCommit& commit) {
  const std::string& folder = table.folder;
  commit = StagedCommit{folder, table.stem, temporaryStem, {}, {}};
  const std::vector<std::string> moved = ExtensionsOf(folder, temporaryStem);
  for (const std::string& extension : moved) {
    if (!OfTheSet(extension, extensions)) return EINVAL;
    const std::string target = folder + table.stem + extension;
    StagedMove move{extension, {}, IdentityAt(target)};
    const UniqueFd staged = OpenRegularFile(folder + temporaryStem + extension, O_RDONLY);
    if (!staged.IsOpen()) return errno;
    struct stat replaced {};
    if (move.replaced.type == S_IFREG && ::lstat(target.c_str(), &replaced) == 0 &&
        ::fchmod(staged.Get(), replaced.st_mode & 07777) != 0)
      return errno;
    if (::fsync(staged.Get()) != 0) return errno;
    move.staged = IdentityOf(staged.Get());
    commit.moves.push_back(move);
  }
  if (commit.moves.empty()) return ENOENT;
  for (const std::string& extension : ExtensionsOf(folder, table.stem))
    if (IsStale(extension, moved, extensions))
      commit.removals.push_back({extension, IdentityAt(folder + table.stem + extension)});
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
    if (!holds) return false;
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
  // What another program put under a staged name since the last look was
  // moved with the rest: the commit failed, and its record says what it meant.
  for (const StagedMove& move : commit.moves)
    if (!SameFile(IdentityAt(folder + commit.stem + move.extension), move.staged, false)) return ESTALE;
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

LeftCommit FinishRecordedCommit(const TableFiles& table, const SetExtensions& extensions) {
  const RecordedCommit recorded = ReadStagedCommitRecord(table);
  if (recorded.found == RecordedCommit::Found::kNothing) return LeftCommit::kNone;
  if (recorded.found != RecordedCommit::Found::kCommit || !IsOwn(recorded)) return LeftCommit::kUnfinished;
  return CarryOutStagedCommit(recorded.commit, extensions, StagedCommitRecordPath(table)) == 0 ? LeftCommit::kFinished
                                                                                              : LeftCommit::kUnfinished;
}

void RemoveAbandonedStagedSets(const TableFiles& table, const SetExtensions& extensions) {
  ::unlink(PartialRecordPath(StagedCommitRecordPath(table)).c_str());
  // The set a present record names stays, whoever's the record is.
  const RecordedCommit recorded = ReadStagedCommitRecord(table);
  struct Set {
    std::vector<std::string> files;
    bool ours = true;  // no file of another kind's set: a table of that kind may still need it
  };
  std::map<std::string, Set> sets;  // temporary name -> its files
  for (const std::string& name : NamesIn(table.folder)) {
    const size_t length = TemporaryStemLength(name, table.hidden);
    if (length == 0) continue;
    const std::string_view staged = std::string_view(name).substr(length);
    if (!staged.empty() && !IsExtension(staged)) continue;
    Set& set = sets[name.substr(0, length)];
    set.files.push_back(name);
    if (!staged.empty() && !OfTheSet(std::string(staged), extensions)) set.ours = false;
  }
  for (const auto& [temporaryStem, set] : sets) {
    if (!set.ours || temporaryStem == recorded.commit.temporaryStem) continue;
    // A live writer holds a lock on its reservation for as long as it stages.
    const std::string reservationPath = table.folder + temporaryStem;
    const UniqueFd reservation = OpenRegularFile(reservationPath, O_RDONLY);
    if (!reservation.IsOpen() && IdentityAt(reservationPath).present) continue;  // not a reservation
    if (reservation.IsOpen() && ::flock(reservation.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    for (const std::string& file : set.files) ::unlink((table.folder + file).c_str());
  }
}

}  // namespace platform
