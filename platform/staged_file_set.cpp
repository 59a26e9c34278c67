#include "platform/staged_file_set.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/staged_commit.h"

namespace platform {

StagedFileSet::StagedFileSet(std::string target) {
  const size_t slash = target.find_last_of('/');
  folder_ = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = target.substr(folder_.size());
  const size_t dot = name.find_last_of('.');
  stem_ = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  extension_ = name.substr(stem_.size());
}

StagedFileSet::~StagedFileSet() { RemoveTemporaryFiles(); }

int StagedFileSet::Reserve() {
  // A target that may not be written stays as it is, as if written in place.
  const std::string target = folder_ + stem_ + extension_;
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return errno;
  // What a writer killed in its commit or before it left of this target.
  FinishStagedCommit(target);
  RemoveAbandonedStagedSets(folder_, stem_, extension_);
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(random()));
    const std::string candidate = "." + stem_ + suffix;
    // The bare name holds the reservation; the set's files add their extensions to it.
    UniqueFd file(::open((folder_ + candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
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

int StagedFileSet::Commit(std::initializer_list<std::string_view> outdated) {
  if (temporaryStem_.empty()) return ENOENT;
  StagedCommit commit{folder_, stem_, temporaryStem_, ExtensionsOf(folder_, temporaryStem_), {}};
  for (const std::string& extension : commit.moved) {
    const std::string to = folder_ + stem_ + extension;
    if (::access(to.c_str(), F_OK) == 0 && ::access(to.c_str(), W_OK) != 0) return errno;
  }
  for (const std::string_view extension : outdated) commit.outdated.emplace_back(extension);
  // From the record on, the commit is finished even if this process is not.
  const std::string record = StagedCommitRecordPath(folder_, stem_, extension_);
  if (const int error = WriteStagedCommitRecord(commit, record)) return error;
  // Done, or left with its record for the target's next access to finish.
  reservation_ = UniqueFd();
  temporaryStem_.clear();
  return CarryOutStagedCommit(commit, record);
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
