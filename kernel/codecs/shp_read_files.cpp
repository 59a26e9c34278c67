#include "kernel/codecs/shp_read_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/unique_fd.h"

namespace polvex {

namespace {

// How much of a file is read at once.
constexpr size_t kPieceSize = size_t{256} << 10;

// The .shx header: its file length, in 16-bit words, big-endian at byte 24.
constexpr uint64_t kIndexHeaderSize = 100;
constexpr uint64_t kIndexLengthAt = 24;

bool IsIndexName(const char* name) {
  const size_t n = std::strlen(name);
  return n >= 4 && (std::strcmp(name + n - 4, ".shx") == 0 || std::strcmp(name + n - 4, ".SHX") == 0);
}

// A file open for reading, read through a buffer of one piece.
class BufferedFile {
 public:
  static BufferedFile* Open(const char* name, const char* access) {
    if (!name || !access || std::strpbrk(access, "wa+")) return nullptr;
    platform::UniqueFd fd(::open(name, O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    auto* file = new BufferedFile(std::move(fd), static_cast<uint64_t>(info.st_size));
    if (IsIndexName(name)) file->BoundIndexLength();
    return file;
  }

  // Up to `bytes` bytes from the position on; how many were read.
  size_t Read(char* out, size_t bytes) {
    size_t done = 0;
    while (done < bytes && position_ < size_) {
      if (position_ < pieceStart_ || position_ >= pieceStart_ + pieceLength_) {
        if (!Fill()) break;
      }
      const size_t offset = static_cast<size_t>(position_ - pieceStart_);
      const size_t n = std::min(bytes - done, pieceLength_ - offset);
      std::memcpy(out + done, piece_.get() + offset, n);
      done += n;
      position_ += n;
    }
    return done;
  }
  bool Seek(int64_t offset, int whence) {
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<int64_t>(position_)
                         : whence == SEEK_END ? static_cast<int64_t>(size_)
                                              : -1;
    if (base < 0 || base + offset < 0) return false;
    position_ = static_cast<uint64_t>(base + offset);
    return true;
  }
  uint64_t Tell() const { return position_; }

 private:
  // An index whose header claims more records than the file holds is read
  // with the length its bytes bear out: the library reads the records that
  // are there instead of refusing the file or sizing its tables by the claim.
  void BoundIndexLength() {
    if (size_ < kIndexHeaderSize) return;
    uint8_t length[4];
    if (::pread(fd_.Get(), length, sizeof length, kIndexLengthAt) != sizeof length) return;
    const uint64_t claimed = (uint64_t{length[0]} << 24 | length[1] << 16 | length[2] << 8 | length[3]) * 2;
    if (claimed <= size_) return;
    const uint64_t held = kIndexHeaderSize + (size_ - kIndexHeaderSize) / 8 * 8;
    const auto words = static_cast<uint32_t>(std::min<uint64_t>(held / 2, UINT32_MAX));
    lengthOverride_ = {static_cast<uint8_t>(words >> 24), static_cast<uint8_t>(words >> 16),
                       static_cast<uint8_t>(words >> 8), static_cast<uint8_t>(words)};
    hasLengthOverride_ = true;
  }

  BufferedFile(platform::UniqueFd fd, uint64_t size) : fd_(std::move(fd)), size_(size) {}

  // The piece that starts at the position.
  bool Fill() {
    if (!piece_) piece_ = std::make_unique<char[]>(kPieceSize);
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kPieceSize, size_ - position_));
    size_t got = 0;
    while (got < wanted) {
      const ssize_t n = ::pread(fd_.Get(), piece_.get() + got, wanted - got, static_cast<off_t>(position_ + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    pieceStart_ = position_;
    pieceLength_ = got;
    if (hasLengthOverride_) {
      for (uint64_t at = kIndexLengthAt; at < kIndexLengthAt + 4; ++at)
        if (at >= pieceStart_ && at < pieceStart_ + pieceLength_)
          piece_[static_cast<size_t>(at - pieceStart_)] = static_cast<char>(lengthOverride_[at - kIndexLengthAt]);
    }
    return got > 0;
  }

  platform::UniqueFd fd_;
  uint64_t size_;
  uint64_t position_ = 0;
  std::unique_ptr<char[]> piece_;
  uint64_t pieceStart_ = 0;
  size_t pieceLength_ = 0;
  bool hasLengthOverride_ = false;
  std::array<uint8_t, 4> lengthOverride_{};
};

BufferedFile* FileOf(SAFile file) { return reinterpret_cast<BufferedFile*>(file); }

SAFile OpenHook(const char* name, const char* access) { return reinterpret_cast<SAFile>(BufferedFile::Open(name, access)); }

SAOffset ReadHook(void* out, SAOffset size, SAOffset count, SAFile file) {
  if (size == 0 || count == 0) return 0;
  if (count > SIZE_MAX / size) return 0;
  return FileOf(file)->Read(static_cast<char*>(out), size * count) / size;
}

SAOffset WriteHook(void*, SAOffset, SAOffset, SAFile) { return 0; }

SAOffset SeekHook(SAFile file, SAOffset offset, int whence) {
  return FileOf(file)->Seek(static_cast<int64_t>(offset), whence) ? 0 : static_cast<SAOffset>(-1);
}

SAOffset TellHook(SAFile file) { return static_cast<SAOffset>(FileOf(file)->Tell()); }

int FlushHook(SAFile) { return 0; }

// The library's own messages about a file are left unsaid: the reader reports
// a file it could not read whole in its own words.
void QuietError(const char*) {}

int CloseHook(SAFile file) {
  delete FileOf(file);
  return 0;
}

bool HasHookedOpenings(const ShapelibCalls& calls) {
  return calls.SASetupDefaultHooks && calls.SHPOpenLL && calls.DBFOpenLL;
}

}  // namespace

SAHooks BufferedReadHooks(const ShapelibCalls& calls) {
  SAHooks hooks{};
  if (calls.SASetupDefaultHooks) calls.SASetupDefaultHooks(&hooks);
  hooks.FOpen = &OpenHook;
  hooks.FRead = &ReadHook;
  hooks.FWrite = &WriteHook;
  hooks.FSeek = &SeekHook;
  hooks.FTell = &TellHook;
  hooks.FFlush = &FlushHook;
  hooks.FClose = &CloseHook;
  hooks.Error = &QuietError;
  return hooks;
}

SHPHandle OpenShpForReading(const ShapelibCalls& calls, const std::string& path) {
  if (!HasHookedOpenings(calls)) return calls.SHPOpen(path.c_str(), "rb");
  SAHooks hooks = BufferedReadHooks(calls);
  return calls.SHPOpenLL(path.c_str(), "rb", &hooks);
}

DBFHandle OpenDbfForReading(const ShapelibCalls& calls, const std::string& path) {
  if (!HasHookedOpenings(calls)) return calls.DBFOpen(path.c_str(), "rb");
  SAHooks hooks = BufferedReadHooks(calls);
  return calls.DBFOpenLL(path.c_str(), "rb", &hooks);
}

}  // namespace polvex
