#include "platform/staged_file_set.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/staged_commit_record.h"

namespace platform {

StagedFileSet::StagedFileSet(const std::string& target, SetExtensions extensions, std::chrono::milliseconds lockWait)
    : table_(TableFilesOf(target, extensions)),
      extension_(SplitTableName(target).extension),
      extensions_(std::move(extensions)),
      lockWait_(lockWait) {}

StagedFileSet::~StagedFileSet() { RemoveTemporaryFiles(); }

int StagedFileSet::Lock(TableLock& lock) {
  const int error = lock.Take(table_.folder, TableLock::Mode::kExclusive, lockWait_);
  if (error == ENOLCK) {
    unserialised_ = true;
    return 0;
  }
  // A folder that is not there is no fault of the lock's.
  lockFailed_ = error != 0 && error != ENOENT && error != ENOTDIR;
  return error;
}

int StagedFileSet::Reserve() {
  lockFailed_ = false;
  return failure_ = Reserved();
}

int StagedFileSet::Commit() {
  lockFailed_ = false;
  return failure_ = Committed();
}

int StagedFileSet::Reserved() {
  // A target that may not be written stays as it is, as if written in place.
  const std::string target = table_.folder + table_.stem + extension_;
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return errno;
  if (table_.stem.size() + LongestExtension(extensions_) > kMaxFileName) return ENAMETOOLONG;
  // What a writer killed in its commit or before it left of this target is
  // cleared, and the name reserved, under the table's lock, so that no other
  // writer takes the new reservation for an abandoned one.
  TableLock lock;
  if (const int error = Lock(lock)) return error;
  FinishRecordedCommit(table_, extensions_);
  // Without locks no writer can tell an abandoned set from a live one.
  if (lock.Held()) RemoveAbandonedStagedSets(table_, extensions_);
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(random()));
    const std::string candidate = table_.hidden + suffix;
    // The bare name holds the reservation; the set's files add their extensions to it.
    UniqueFd file(::open((table_.folder + candidate).c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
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

std::string StagedFileSet::TemporaryPath() const { return table_.folder + temporaryStem_ + extension_; }

int StagedFileSet::Committed() {
  if (temporaryStem_.empty()) return ENOENT;
  const std::vector<std::string> staged = ExtensionsOf(table_.folder, temporaryStem_);
  for (const std::string& extension : staged) {
    const std::string to = table_.folder + table_.stem + extension;
    if (::access(to.c_str(), F_OK) == 0 && ::access(to.c_str(), W_OK) != 0) return errno;
    // Flushed before the lock is taken, so that the lock is held for the
    // moves alone and not for the disk's writing of the data.
    const UniqueFd file = OpenRegularFile(table_.folder + temporaryStem_ + extension, O_RDONLY);
    if (file.IsOpen()) ::fdatasync(file.Get());
  }
  // Held until the record is gone; the reservation's lock stays held too,
  // so that the staged files are never taken for abandoned ones.
  TableLock lock;
  if (const int error = Lock(lock)) return error;
  StagedCommit commit;
  if (const int error = PrepareStagedCommit(table_, temporaryStem_, extensions_, commit)) return error;
  // From the record on, the commit is finished even if this process is not.
  const std::string record = StagedCommitRecordPath(table_);
  if (const int error = WriteStagedCommitRecord(commit, record)) return error;
  if (!StagedCommitHolds(commit, extensions_)) {
    // Another program replaced a file of the table meanwhile: nothing is
    // moved, and the record goes as the staged set will.
    ::unlink(record.c_str());
    return ESTALE;
  }
  // Any failure from here on (a rename's too, whatever its error) may come
  // after some files moved: the record stays for the next access to finish,
  // and with it the staged files it names.
  const int error = CarryOutStagedCommit(commit, extensions_, record);
  temporaryStem_.clear();
  reservation_ = UniqueFd();
  return error;
}

void StagedFileSet::RemoveTemporaryFiles() {
  if (temporaryStem_.empty()) return;
  for (const std::string& extension : ExtensionsOf(table_.folder, temporaryStem_))
    ::unlink((table_.folder + temporaryStem_ + extension).c_str());
  ::unlink((table_.folder + temporaryStem_).c_str());
  reservation_ = UniqueFd();
  temporaryStem_.clear();
}

}  // namespace platform
