#include "platform/staged_commit.h"

#include <cctype>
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
#include "platform/unique_fd.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRecordVersion = "staged-commit 1";
constexpr size_t kMaxRecordBytes = 64 * 1024;
constexpr char kPartialSuffix[] = ".part";  // the record while it is written

// A name that stays inside its folder.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

bool IsExtension(std::string_view extension) {
  return extension.size() > 1 && extension[0] == '.' && extension.find('/') == std::string_view::npos &&
         extension.find('.', 1) == std::string_view::npos;
}

bool Exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// The temporary name a set of `stem` is staged under: "." + stem + "." + 8
// hexadecimal digits + "~"; the length of that prefix of `name`, or 0.
size_t TemporaryStemLength(std::string_view name, std::string_view stem) {
  const size_t length = 1 + stem.size() + 1 + 8 + 1;
  if (name.size() < length || name[0] != '.' || name.substr(1, stem.size()) != stem || name[1 + stem.size()] != '.' ||
      name[length - 1] != '~')
    return 0;
  for (const char c : name.substr(2 + stem.size(), 8))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
  return length;
}

}  // namespace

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

std::string StagedCommitRecordPath(const std::string& folder, const std::string& stem, const std::string& extension) {
  return folder + "." + stem + extension + ".commit~";
}

int WriteStagedCommitRecord(const StagedCommit& commit, const std::string& recordPath) {
  // Fields end with a NUL, which no file name holds.
  std::string text(kRecordVersion);
  text += '\0';
  text += commit.temporaryStem + '\0';
  for (const std::string& extension : commit.moved) text += "M" + extension + '\0';
  for (const std::string& extension : commit.outdated) text += "O" + extension + '\0';
  const std::string partial = recordPath + kPartialSuffix;
  {
    const UniqueFd file(::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!file.IsOpen()) return errno;
    for (size_t written = 0; written < text.size();) {
      const ssize_t n = ::write(file.Get(), text.data() + written, text.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int error = n < 0 ? errno : EIO;
        ::unlink(partial.c_str());
        return error;
      }
      written += static_cast<size_t>(n);
    }
  }
  if (::rename(partial.c_str(), recordPath.c_str()) != 0) {
    const int error = errno;
    ::unlink(partial.c_str());
    return error;
  }
  return 0;
}

int CarryOutStagedCommit(const StagedCommit& commit, const std::string& recordPath) {
  const std::string& folder = commit.folder;
  for (const std::string& extension : commit.moved) {
    const std::string from = folder + commit.temporaryStem + extension;
    const std::string to = folder + commit.stem + extension;
    if (!Exists(from)) continue;  // moved already
    struct stat existing {};
    if (::stat(to.c_str(), &existing) == 0) ::chmod(from.c_str(), existing.st_mode & 07777);
    if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) return errno;
  }
  // The old set's files that the new one replaces under another case of
  // their extension, and those it has no counterpart for.
  const auto stale = [&](const std::string& extension) {
    for (const std::string& moved : commit.moved)
      if (moved == extension) return false;
    for (const std::string& moved : commit.moved)
      if (EqualsNoCase(extension, moved)) return true;
    for (const std::string& old : commit.outdated)
      if (EqualsNoCase(extension, old)) return true;
    return false;
  };
  for (const std::string& extension : ExtensionsOf(folder, commit.stem))
    if (stale(extension)) ::unlink((folder + commit.stem + extension).c_str());
  ::unlink((folder + commit.temporaryStem).c_str());  // the reservation
  ::unlink(recordPath.c_str());
  return 0;
}

namespace {

// The record's commit, or false when there is none or it does not describe
// a set of this stem in this folder.
bool ReadStagedCommitRecord(const std::string& recordPath, const std::string& folder, const std::string& stem,
                            StagedCommit& commit) {
  const UniqueFd file(::open(recordPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!file.IsOpen()) return false;
  std::string text(kMaxRecordBytes + 1, '\0');
  size_t size = 0;
  for (ssize_t n; size < text.size() && (n = ::read(file.Get(), text.data() + size, text.size() - size)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    size += static_cast<size_t>(n);
  }
  if (size > kMaxRecordBytes || size == 0 || text[size - 1] != '\0') return false;
  std::vector<std::string_view> fields;
  for (size_t at = 0; at < size;) {
    const size_t end = text.find('\0', at);
    fields.emplace_back(text.data() + at, end - at);
    at = end + 1;
  }
  if (fields.size() < 2 || fields[0] != kRecordVersion) return false;
  commit = StagedCommit{folder, stem, std::string(fields[1]), {}, {}};
  if (!IsPlainName(commit.temporaryStem) || TemporaryStemLength(commit.temporaryStem, stem) != commit.temporaryStem.size())
    return false;
  for (size_t i = 2; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    if (field.empty() || (field[0] != 'M' && field[0] != 'O') || !IsExtension(field.substr(1))) return false;
    (field[0] == 'M' ? commit.moved : commit.outdated).emplace_back(field.substr(1));
  }
  return true;
}

struct TargetName {
  std::string folder, stem, extension;
};

TargetName SplitTarget(const std::string& target) {
  TargetName name;
  const size_t slash = target.find_last_of('/');
  name.folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string file = target.substr(name.folder.size());
  const size_t dot = file.find_last_of('.');
  name.stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
  name.extension = file.substr(name.stem.size());
  return name;
}

}  // namespace

void FinishStagedCommit(const std::string& target) {
  const TargetName name = SplitTarget(target);
  const std::string recordPath = StagedCommitRecordPath(name.folder, name.stem, name.extension);
  if (!Exists(recordPath)) return;
  StagedCommit commit;
  if (ReadStagedCommitRecord(recordPath, name.folder, name.stem, commit))
    CarryOutStagedCommit(commit, recordPath);
  else
    ::unlink(recordPath.c_str());  // describes nothing that can be finished
}

void RemoveAbandonedStagedSets(const std::string& folder, const std::string& stem, const std::string& extension) {
  ::unlink((StagedCommitRecordPath(folder, stem, extension) + kPartialSuffix).c_str());
  std::map<std::string, std::vector<std::string>> sets;  // temporary name -> its files
  std::error_code error;
  for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const size_t length = TemporaryStemLength(name, stem);
    if (length == 0) continue;
    const std::string_view staged = std::string_view(name).substr(length);
    if (staged.empty() || IsExtension(staged)) sets[name.substr(0, length)].push_back(name);
  }
  for (const auto& [temporaryStem, files] : sets) {
    // A live writer holds a lock on its reservation for as long as it stages.
    const UniqueFd reservation(::open((folder + temporaryStem).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (reservation.IsOpen() && ::flock(reservation.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    for (const std::string& file : files) ::unlink((folder + file).c_str());
  }
}

}  // namespace platform
