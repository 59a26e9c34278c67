#pragma once
// Strict UTF-8: the one reading of UTF-8 bytes the code shares. Overlong
// forms, surrogates (U+D800..U+DFFF) and values past U+10FFFF are no UTF-8.
#include <cstddef>
#include <string_view>

namespace platform {

struct Utf8Char {
  enum Status {
    Whole,    // a character of `length` bytes
    Cut,      // the bytes begin a character well, but end before it does
    Invalid,  // no UTF-8
  };
  Status status;
  char32_t codePoint;  // for a whole character
  size_t length;       // for a whole character
};

// The character the bytes at the start of `text` (not empty) encode.
Utf8Char FirstUtf8Char(std::string_view text);

}  // namespace platform
