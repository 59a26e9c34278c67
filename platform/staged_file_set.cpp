#include "platform/staged_file_set.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/staged_commit.h"
#include "platform/staged_commit_record.h"
#include "platform/table_lock.h"
#include "platform/table_name.h"

namespace platform {

StagedFileSet::StagedFileSet(const std::string& target, SetExtensions extensions) : extensions_(std::move(extensions)) {
  TableName name = SplitTableName(target);
  folder_ = std::move(name.folder);
  stem_ = std::move(name.stem);
  extension_ = std::move(name.extension);
}

StagedFileSet::~StagedFileSet() { RemoveTemporaryFiles(); }

int StagedFileSet::Reserve() {
  // A target that may not be written stays as it is, as if written in place.
  const std::string target = folder_ + stem_ + extension_;
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return errno;
  // What a writer killed in its commit or before it left of this target is
  // cleared, and the name reserved, under the table's lock, so that no other
  // writer takes the new reservation for an abandoned one.
  TableLock lock;
  if (const int error = lock.Take(TableLockPath(folder_, stem_, extension_))) return error;
  FinishRecordedCommit(folder_, stem_, extension_, extensions_);
  RemoveAbandonedStagedSets(folder_, stem_, extension_, extensions_);
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(random()));
    const std::string candidate = "." + stem_ + suffix;
    // The bare name holds the reservation; the set's files add their extensions to it.
    UniqueFd file(::open((folder_ + candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (file.IsOpen()) {
      // Held while the set is staged, so that no other writer takes it for abandoned.
      ::flock(file.Get(), LOCK_EX);
      reservation_ = std::move(file);
      temporaryStem_ = candidate;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

std::string StagedFileSet::TemporaryPath() const { return folder_ + temporaryStem_ + extension_; }

int StagedFileSet::Commit() {
  if (temporaryStem_.empty()) return ENOENT;
  for (const std::string& extension : ExtensionsOf(folder_, temporaryStem_)) {
    const std::string to = folder_ + stem_ + extension;
    if (::access(to.c_str(), F_OK) == 0 && ::access(to.c_str(), W_OK) != 0) return errno;
  }
  // Held until the record is gone; the reservation's lock stays held too,
  // so that the staged files are never taken for abandoned ones.
  TableLock lock;
  if (const int error = lock.Take(TableLockPath(folder_, stem_, extension_))) return error;
  StagedCommit commit;
  if (const int error = PrepareStagedCommit(folder_, stem_, temporaryStem_, extensions_, commit))
    return error;
  // From the record on, the commit is finished even if this process is not.
  const std::string record = StagedCommitRecordPath(folder_, stem_, extension_);
  if (const int error = WriteStagedCommitRecord(commit, record)) return error;
  if (!StagedCommitHolds(commit, extensions_)) {
    // Another program replaced a file of the table meanwhile: nothing is
    // moved, and the record goes as the staged set will.
    ::unlink(record.c_str());
    return ESTALE;
  }
  // Any failure from here on (a rename's too, whatever its error) may come
  // after some files moved: the record stays for the next access to finish.
  const int error = CarryOutStagedCommit(commit, extensions_, record);
  // Done, or left with its record for the table's next access to finish.
  temporaryStem_.clear();
  reservation_ = UniqueFd();
  return error;
}

void StagedFileSet::RemoveTemporaryFiles() {
  if (temporaryStem_.empty()) return;
  for (const std::string& extension : ExtensionsOf(folder_, temporaryStem_))
    ::unlink((folder_ + temporaryStem_ + extension).c_str());
  ::unlink((folder_ + temporaryStem_).c_str());
  reservation_ = UniqueFd();
  temporaryStem_.clear();
}

}  // namespace platform
