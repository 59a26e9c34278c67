// Trimming and ASCII case: the same result under every locale, other bytes
// (Windows-1251 letters) untouched.
#include "platform/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

TEST(AsciiText, TrimsOnlyTheListedBlanksAtBothEnds) {
  const struct {
    std::string_view text, blanks, expected;
  } cases[] = {
      {" \tkey = value\t ", " \t", "key = value"},
      {"\r\n value \r\n", " \t", "\r\n value \r\n"},
      {"\r\n value \r\n", " \t\r\n", "value"},
      {" \t ", " \t", ""},
      {"", " \t", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Trimmed(c.text, c.blanks), c.expected) << c.text;
  EXPECT_EQ(Trimmed("  a b  "), "a b");
  EXPECT_EQ(TrimmedControls("\x01\t\r\n x y \x1f "), "x y");
  EXPECT_EQ(TrimmedControls("\xC0\xE0 "), "\xC0\xE0");  // Windows-1251 letters are not blanks
}

TEST(AsciiText, CaseTouchesAsciiLettersOnly) {
  // "Мир" in Windows-1251 beside ASCII letters, digits and signs.
  const std::string mixed = "Tile-42/\xCC\xE8\xF0.PNG";
  EXPECT_EQ(AsciiLowered(mixed), "tile-42/\xCC\xE8\xF0.png");
  EXPECT_EQ(AsciiUppered(mixed), "TILE-42/\xCC\xE8\xF0.PNG");
  EXPECT_EQ(AsciiUpper('@'), '@');
  EXPECT_EQ(AsciiLower('['), '[');

  EXPECT_TRUE(EqualsNoCase("Content-Type", "content-TYPE"));
  EXPECT_FALSE(EqualsNoCase("Content-Type", "Content-Typ"));
  EXPECT_FALSE(EqualsNoCase("\xCC", "\xEC"));  // М and м differ: not ASCII
  EXPECT_TRUE(StartsWithNoCase("IMAGE/png", "image/"));
  EXPECT_FALSE(StartsWithNoCase("imag", "image/"));
  EXPECT_TRUE(ContainsNoCase("text/HTML; charset=utf-8", "html"));
  EXPECT_FALSE(ContainsNoCase("text/plain", "html"));
}

}  // namespace
