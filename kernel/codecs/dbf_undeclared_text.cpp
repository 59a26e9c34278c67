#include "kernel/codecs/dbf_undeclared_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "kernel/codecs/dbf_text_code_page.h"
#include "platform/unique_fd.h"

namespace polvex {

namespace {

// Checks bytes as UTF-8, a piece at a time: a character may go on into the
// next piece.
class Utf8Check {
 public:
  // False at the first byte that is no UTF-8.
  bool Take(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const uint8_t b = bytes[i];
      if (following_ > 0) {
        if ((b & 0xC0) != 0x80) return false;
        --following_;
        continue;
      }
      if (b < 0x80) continue;
      if (b >= 0xC2 && b <= 0xDF) following_ = 1;
      else if (b >= 0xE0 && b <= 0xEF) following_ = 2;
      else if (b >= 0xF0 && b <= 0xF4) following_ = 3;
      else return false;
      beyondAscii_ = true;
    }
    return true;
  }
  // True when every character was whole and one at least was beyond ASCII.
  bool Utf8Text() const { return following_ == 0 && beyondAscii_; }

 private:
  int following_ = 0;
  bool beyondAscii_ = false;
};

bool RecordsAreUtf8(const std::string& path, uint32_t headerLength) {
  const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsOpen()) return false;
  Utf8Check check;
  uint8_t buffer[64 * 1024];
  off_t at = headerLength;
  for (;;) {
    const ssize_t n = ::pread(fd.Get(), buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!check.Take(buffer, static_cast<size_t>(n))) return false;
    at += n;
  }
  return check.Utf8Text();
}

}  // namespace

std::string DbfTextCodePage(const DbfFileFacts& facts) {
  std::string name = DbfCodePageName(facts.cpgText, facts.languageDriver);
  const bool undeclared = facts.cpgText.find_first_not_of(" \t\r") == std::string::npos && facts.languageDriver == 0;
  if (undeclared && facts.found && RecordsAreUtf8(facts.path, facts.headerLength)) name = "UTF-8";
  return name;
}

}  // namespace polvex
