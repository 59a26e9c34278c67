// The first character of UTF-8 bytes: whole, begun and cut by the end of the
// bytes, or no UTF-8 at all.
#include "platform/utf8_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::FirstUtf8Char;
using platform::Utf8Char;

// Only Whole results have their code point and length checked, so the Cut and Invalid rows pin
// down just the status. Every row runs even after a failure, and each failure is labelled with the
// row's `what`.
TEST(Utf8Sequence, FirstCharacterOfEveryShape) {
  const struct {
    const char* what;
    std::string bytes;
    Utf8Char::Status status;
    char32_t codePoint;
    // The value is a count of bytes. In the two-byte row, 0xD0 gives five bits 10000 and 0xAF
    // gives six bits 101111, which makes 0x42F, U+042F 'Я', with a length of 2. The '!' after it
    // adds nothing.
    size_t length;
  } cases[] = {
      {"ASCII", "ab", Utf8Char::Whole, U'a', 1},
      {"two bytes", "\xD0\xAF!", Utf8Char::Whole, U'Я', 2},
      {"three bytes", "\xE2\x82\xAC", Utf8Char::Whole, U'€', 3},
      {"four bytes", "\xF0\x9F\x98\x80", Utf8Char::Whole, U'\U0001F600', 4},
      {"last code point", "\xF4\x8F\xBF\xBF", Utf8Char::Whole, U'\U0010FFFF', 4},
      {"cut after its lead", "\xE2", Utf8Char::Cut, 0, 0},
      {"cut before its last byte", "\xF0\x9F\x98", Utf8Char::Cut, 0, 0},
      {"overlong of two bytes", "\xC1\xBF", Utf8Char::Invalid, 0, 0},
      {"overlong of three bytes", "\xE0\x9F\xBF", Utf8Char::Invalid, 0, 0},
      {"overlong of four bytes", "\xF0\x8F\xBF\xBF", Utf8Char::Invalid, 0, 0},
      {"surrogate", "\xED\xB0\x80", Utf8Char::Invalid, 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Utf8Char::Invalid, 0, 0},
      {"lone continuation byte", "\x80", Utf8Char::Invalid, 0, 0},
      {"lead without its continuation", "\xD0" "a", Utf8Char::Invalid, 0, 0},
      {"cut, then no continuation", "\xE2\x82" "a", Utf8Char::Invalid, 0, 0},
  };
  for (const auto& c : cases) {
    const Utf8Char got = FirstUtf8Char(c.bytes);
    // Bytes that simply end mid-sequence give Cut. A byte that cannot continue the sequence gives
    // Invalid, even when the bytes before it were a valid start.
    EXPECT_EQ(got.status, c.status) << c.what;
    // Rows that are not Whole hold 0 for the code point and length, and those two fields are never
    // compared for them.
    if (c.status != Utf8Char::Whole) continue;
    EXPECT_EQ(got.codePoint, c.codePoint) << c.what;
    EXPECT_EQ(got.length, c.length) << c.what;
  }
}

}  // namespace
