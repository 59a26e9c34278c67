/*
 * Reads the headers of a shapefile's .shx and .dbf with POSIX calls and weighs the counts they
 * declare against the files' real sizes. It also takes the first line of the .cpg beside them.
 * Each file is tried under the lower-case extension, then the upper-case one. Open accepts only
 * regular files, and ReadSome always reads from offset 0 with pread, so no call depends on a
 * shared file position.
 */
#include "kernel/codecs/shp_file_sizes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/unique_fd.h"

namespace polvex {

namespace {

constexpr size_t kDbfHeaderSize = 32;
// Only the .cpg's first 256 bytes are read, so a longer first line is cut there.
constexpr size_t kMaxCpgBytes = 256;

// The regular file at the path, opened read-only, and its size.
struct OpenedFile {
  platform::UniqueFd fd;
  uint64_t size = 0;
};

bool Open(const std::string& path, OpenedFile& file) {
  file.fd = platform::UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!file.fd.IsOpen() || ::fstat(file.fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  file.size = static_cast<uint64_t>(info.st_size);
  return true;
}

size_t ReadSome(const OpenedFile& file, uint8_t* out, size_t bytes) {
  size_t done = 0;
  while (done < bytes) {
    // Retries when interrupted and stops at end of file or on error, returning a short count.
    const ssize_t n = ::pread(file.fd.Get(), out + done, bytes - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

std::string FirstLineOf(const std::string& path) {
  OpenedFile file;
  if (!Open(path, file)) return {};
  uint8_t bytes[kMaxCpgBytes];
  const size_t n = ReadSome(file, bytes, sizeof bytes);
  std::string text(reinterpret_cast<const char*>(bytes), n);
  // With no line break, npos makes substr keep the whole text.
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

std::string ReplaceExtension(const std::string& name, const char* extension) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  // A dot before the last separator belongs to a directory: "dir.v2/roads" with ".dbf" gives
  // "dir.v2/roads.dbf".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? name.substr(0, dot) : name) + extension;
}

bool ShxCutShort(const std::string& utf8Name) {
  OpenedFile file;
  for (const char* extension : {".shx", ".SHX"}) {
    if (Open(ReplaceExtension(utf8Name, extension), file)) break;
    // Resetting closes a descriptor that Open left set for a non-regular file, so the IsOpen check
    // below sees a closed file when both names fail.
    file = {};
  }
  uint8_t header[28] = {};
  if (!file.fd.IsOpen() || ReadSome(file, header, sizeof header) < sizeof header) return false;
  // The length is big-endian in 16-bit words. Example: 50 words means 100 bytes, so a 92-byte .shx
  // is cut short.
  const uint64_t words = uint64_t{header[24]} << 24 | header[25] << 16 | header[26] << 8 | header[27];
  return words * 2 > file.size;
}

DbfFileFacts ReadDbfFileFacts(const std::string& utf8Name) {
  DbfFileFacts facts;
  OpenedFile file;
  for (const char* extension : {".dbf", ".DBF"}) {
    facts.path = ReplaceExtension(utf8Name, extension);
    if (Open(facts.path, file)) break;
    file = {};
  }
  if (!file.fd.IsOpen()) return facts;
  uint8_t header[kDbfHeaderSize] = {};
  if (ReadSome(file, header, sizeof header) < sizeof header) return facts;
  facts.found = true;
  // The record count is little-endian at bytes 4 to 7. Byte 7 is widened first so that shifting it
  // into the top bit stays unsigned.
  facts.declaredRecords = header[4] | header[5] << 8 | header[6] << 16 | static_cast<uint32_t>(header[7]) << 24;
  const uint32_t headerLength = header[8] | header[9] << 8;
  facts.headerLength = headerLength;
  const uint32_t recordLength = header[10] | header[11] << 8;
  facts.languageDriver = header[29];
  if (recordLength > 0 && file.size > headerLength) {
    // Example: a 1000-byte file with a 97-byte header and 50-byte records holds 903 / 50 = 18
    // whole records, and the remaining 3 bytes are not counted. A zero record length leaves
    // heldRecords at 0.
    const uint64_t held = (file.size - headerLength) / recordLength;
    facts.heldRecords = static_cast<uint32_t>(std::min<uint64_t>(held, UINT32_MAX));
  }
  for (const char* extension : {".cpg", ".CPG"}) {
    facts.cpgText = FirstLineOf(ReplaceExtension(utf8Name, extension));
    // An empty .cpg, or one whose first line is blank, counts as none, so ".CPG" is tried next.
    if (!facts.cpgText.empty()) break;
  }
  return facts;
}

}  // namespace polvex
