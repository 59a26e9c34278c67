#include "platform/cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, RoundTripsEveryAssignedByte) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // unassigned in the code page
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(platform::ToCp1251(platform::FromCp1251(one)), one) << "byte " << b;
  }
}

TEST(Cp1251, ConvertsCyrillicBothWays) {
  const std::string utf8 = "Повторная деинициализация Ёё №";
  const std::string cp = platform::Utf8ToCp1251(utf8);
  EXPECT_EQ(cp.size(), 30u);
  EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0xCF);  // П
  EXPECT_EQ(static_cast<unsigned char>(cp[26]), 0xA8);  // Ё
  EXPECT_EQ(static_cast<unsigned char>(cp[29]), 0xB9);  // №
  EXPECT_EQ(platform::Cp1251ToUtf8(cp), utf8);
}

TEST(Cp1251, UnrepresentableTextBecomesQuestionMarks) {
  EXPECT_EQ(platform::Utf8ToCp1251("a漢b😀"), "a?b?");
}

}  // namespace
