/*
 * Checks conversion between UTF-8 or Unicode text and the Windows-1251 code page. Every assigned
 * single byte survives a round trip, and Cyrillic text converts both ways byte for byte.
 * Characters outside the code page and malformed UTF-8 turn into question marks, one per rejected
 * unit as the cases count them.
 */
#include "platform/cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, RoundTripsEveryAssignedByte) {
  // Byte 0 is left out here; the zero-byte case below checks it inside a string.
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // unassigned in the code page
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(platform::ToCp1251(platform::FromCp1251(one)), one) << "byte " << b;
  }
}

TEST(Cp1251, ConvertsCyrillicBothWays) {
  const std::string utf8 = "Повторная деинициализация Ёё №";
  const std::string cp = platform::Utf8ToCp1251(utf8);
  // 30 characters, each one byte in the code page, though many take two bytes in UTF-8.
  EXPECT_EQ(cp.size(), 30u);
  EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0xCF);  // П
  EXPECT_EQ(static_cast<unsigned char>(cp[26]), 0xA8);  // Ё
  EXPECT_EQ(static_cast<unsigned char>(cp[29]), 0xB9);  // №
  EXPECT_EQ(platform::Cp1251ToUtf8(cp), utf8);
}

TEST(Cp1251, UnrepresentableTextBecomesQuestionMarks) {
  // A character that needs four UTF-8 bytes still yields a single question mark.
  EXPECT_EQ(platform::Utf8ToCp1251("a漢b😀"), "a?b?");
}

}  // namespace

TEST(Cp1251, Utf8OfEveryShapeConvertsAsUnicodeSaysIt) {
  const struct {
    const char* what;
    std::string utf8, expected;
  } cases[] = {
      {"two-byte Cyrillic", "\xD0\xB0\xD0\xB1", "\xE0\xE1"},
      {"three-byte sign and no-break space", "\xE2\x84\x96\xC2\xA0", "\xB9\xA0"},
      {"four-byte character", "\xF0\x9F\x98\x80z", "?z"},
      {"leading byte order mark dropped", "\xEF\xBB\xBF\xD0\xB0\xD0\xB1", "\xE0\xE1"},
      {"byte order mark inside kept as a character", "a\xEF\xBB\xBF" "b", "a?b"},
      {"overlong form", "a\xC0\x80" "b", "a??b"},
      {"surrogate half", "\xED\xA0\x80", "???"},
      {"cut-off sequence", "x\xD0", "x?"},
      {"continuation bytes alone", "\x80\xBF", "??"},
      {"zero byte inside", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  // An overlong form gives one question mark per byte, and so does a surrogate half, while a
  // leading byte order mark is dropped.
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToCp1251(c.utf8), c.expected) << c.what;
}
