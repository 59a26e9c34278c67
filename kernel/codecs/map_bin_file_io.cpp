#include "kernel/codecs/map_bin_file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/unique_fd.h"
#include "platform/write_and_flush.h"

namespace polvex {

namespace {

// Closes the descriptor and, unless kept, removes the file it was made for.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates a new file named after the target; the errno on failure.
  int CreateBeside(const std::string& target) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(random()));
      const std::string candidate = target + suffix;
      fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        path_ = candidate;
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }

  // Writes the bytes and flushes them to disk, so that the file is whole
  // before it is moved into place.
  int WriteAll(std::span<const uint8_t> bytes) {
    return platform::WriteAndFlush(fd_, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  }

  // Gives the file the permissions of an existing target.
  int TakeModeOf(const std::string& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) return 0;
    return ::fchmod(fd_, existing.st_mode & 07777) == 0 ? 0 : errno;
  }

  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

  int RenameTo(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
    path_.clear();
    return 0;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace

int ReplaceFileWith(const std::string& utf8Path, std::span<const uint8_t> bytes) {
  TemporaryFile temporary;
  int error = temporary.CreateBeside(utf8Path);
  if (error == 0) error = temporary.WriteAll(bytes);
  if (error == 0) error = temporary.TakeModeOf(utf8Path);
  if (error == 0) error = temporary.Close();
  if (error == 0) error = temporary.RenameTo(utf8Path);
  return error;
}

namespace {

// Reads bytes.size() bytes from the position on; false when the file ends first or a read fails.
bool ReadAt(int fd, uint64_t position, std::span<uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileReadResult ReadCheckedFile(const std::string& utf8Path, size_t headSize, const FileHeadCheck& accept,
                               std::vector<uint8_t>& bytes) {
  bytes.clear();
  const platform::UniqueFd file(::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) return FileReadResult::OpenFailed;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileReadResult::OpenFailed;
  const auto size = static_cast<uint64_t>(info.st_size);
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(headSize, size)));
  if (!ReadAt(file.Get(), 0, head)) return FileReadResult::ReadFailed;
  if (!accept(head, size)) return FileReadResult::Refused;
  if (size > SIZE_MAX) return FileReadResult::Refused;
  bytes = std::move(head);
  bytes.resize(static_cast<size_t>(size));
  const size_t rest = bytes.size() - std::min(bytes.size(), headSize);
  if (!ReadAt(file.Get(), size - rest, std::span<uint8_t>(bytes).last(rest))) return FileReadResult::ReadFailed;
  return FileReadResult::Ok;
}

}  // namespace polvex
