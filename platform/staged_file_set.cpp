#include "platform/staged_file_set.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/unique_fd.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The names in the folder that are `stem` followed by an extension, as those extensions.
std::vector<std::string> ExtensionsOf(const std::string& folder, const std::string& stem) {
  std::vector<std::string> extensions;
  std::error_code error;
  for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.size() > stem.size() + 1 && name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == '.' &&
        name.find('.', stem.size() + 1) == std::string::npos)
      extensions.push_back(name.substr(stem.size()));
  }
  return extensions;
}

}  // namespace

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
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(random()));
    const std::string candidate = "." + stem_ + suffix;
    // The bare name holds the reservation; the set's files add their extensions to it.
    const UniqueFd file(::open((folder_ + candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.IsOpen()) {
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
  const std::vector<std::string> written = ExtensionsOf(folder_, temporaryStem_);
  for (const std::string& extension : written) {
    const std::string to = folder_ + stem_ + extension;
    if (::access(to.c_str(), F_OK) == 0 && ::access(to.c_str(), W_OK) != 0) return errno;
  }
  std::set<std::string> brought;
  for (const std::string& extension : written) {
    const std::string from = folder_ + temporaryStem_ + extension;
    const std::string to = folder_ + stem_ + extension;
    struct stat existing {};
    if (::stat(to.c_str(), &existing) == 0) ::chmod(from.c_str(), existing.st_mode & 07777);
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    brought.insert(extension);
  }
  // The old set's files that the new one replaces under another case of
  // their extension, and those it has no counterpart for.
  const auto stale = [&](const std::string& extension) {
    if (brought.count(extension) > 0) return false;
    for (const std::string& added : brought)
      if (SameIgnoringAsciiCase(extension, added)) return true;
    for (const std::string_view old : outdated)
      if (SameIgnoringAsciiCase(extension, old)) return true;
    return false;
  };
  for (const std::string& extension : ExtensionsOf(folder_, stem_))
    if (stale(extension)) ::unlink((folder_ + stem_ + extension).c_str());
  RemoveTemporaryFiles();  // the reservation
  return 0;
}

void StagedFileSet::RemoveTemporaryFiles() {
  if (temporaryStem_.empty()) return;
  for (const std::string& extension : ExtensionsOf(folder_, temporaryStem_))
    ::unlink((folder_ + temporaryStem_ + extension).c_str());
  ::unlink((folder_ + temporaryStem_).c_str());
  temporaryStem_.clear();
}

}  // namespace platform
