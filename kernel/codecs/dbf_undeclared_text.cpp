#include "kernel/codecs/dbf_undeclared_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/codecs/dbf_text_code_page.h"
#include "platform/unique_fd.h"
#include "platform/utf8_sequence.h"

namespace polvex {

namespace {

// Checks bytes as UTF-8, a piece at a time: a character may go on into the
// next piece.
class Utf8Check {
 public:
  // False at the first byte that is no UTF-8.
  bool Take(std::string_view piece) {
    if (!carried_.empty()) {
      // The character begun in the last piece, with what it needs of this one.
      const size_t before = carried_.size();
      carried_.append(piece.substr(0, kLongest - before));
      const platform::Utf8Char c = platform::FirstUtf8Char(carried_);
      if (c.status == platform::Utf8Char::Invalid) return false;
      if (c.status == platform::Utf8Char::Cut) return true;  // the piece was shorter still
      piece.remove_prefix(c.length - before);
      carried_.clear();
    }
    for (size_t i = 0; i < piece.size();) {
      if (static_cast<unsigned char>(piece[i]) < 0x80) {
        ++i;
        continue;
      }
      const platform::Utf8Char c = platform::FirstUtf8Char(piece.substr(i));
      if (c.status == platform::Utf8Char::Invalid) return false;
      beyondAscii_ = true;
      if (c.status == platform::Utf8Char::Cut) {
        carried_ = piece.substr(i);
        return true;
      }
      i += c.length;
    }
    return true;
  }
  // True when every character was whole and one at least was beyond ASCII.
  bool Utf8Text() const { return carried_.empty() && beyondAscii_; }

 private:
  static constexpr size_t kLongest = 4;
  std::string carried_;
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
    if (!check.Take(std::string_view(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n)))) return false;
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
