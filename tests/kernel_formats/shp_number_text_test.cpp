#include "kernel/codecs/shp_number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/number_format.h"

namespace polvex {
namespace {

struct TextCase {
  const char* text;
  const char* expected;
};

TEST(DbfNumberText, FieldTextsBecomeTheGeneralFormOfTheirNumbers) {
  const TextCase cases[] = {
      {"12345", "12345"},
      {"12345.250", "12345,25"},  // a field with three decimals
      {"-0.500", "-0,5"},
      {"007", "7"},
      {"5.", "5"},
      {".25", "0,25"},
      {"-0.000", "0"},
      {"0.0001", "0,0001"},
      {"0.00001", "1E-5"},              // exponent below 10^-4
      {"123456789012345", "123456789012345"},
      {"1234567890123456", "1,23456789012346E15"},  // more than 15 digits
      {"0.1234567890123456", "0,123456789012346"},
      {"100000000000000000000", "1E20"},
      {"1.5e3", "1500"},
      {"+2.5", "2,5"},
      {"", "0"},        // a null value
      {"*****", "0"},   // an overflowed field
      {"1.5abc", "1,5"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(DbfNumberText(c.text, ','), c.expected) << c.text;
  EXPECT_EQ(DbfNumberText(nullptr, ','), "0");
}

// Texts of every shape a .dbf number field holds: signs, leading and trailing
// zeros, points anywhere, up to 20 digits.
TEST(DbfDateText, DigitsOfEveryYearAndNullDates) {
  const TextCase cases[] = {
      {"20240131", "20240131"},
      {"   10101", "00010101"},  // year 1 as GDAL writes it
      {"10101", "00010101"},
      {" 9991231", "09991231"},
      {"00000000", ""},
      {"        ", ""},
      {"", ""},
      {"2024-01-31", "2024-01-31"},  // no date of the field's form: kept for the writer to count
  };
  for (const TextCase& c : cases) EXPECT_EQ(DbfDateText(c.text), c.expected) << "'" << c.text << "'";
  EXPECT_EQ(DbfDateText(nullptr), "");
}

TEST(DbfNumberText, AgreesWithTheConversionsItSkips) {
  std::mt19937 random(19);
  std::uniform_int_distribution<int> digitCount(1, 20), digit(0, 9), coin(0, 3);
  for (int n = 0; n < 200000; ++n) {
    std::string text = coin(random) == 0 ? "-" : "";
    const int count = digitCount(random);
    const int point = std::uniform_int_distribution<int>(0, count)(random);
    for (int i = 0; i < count; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + (coin(random) == 0 ? 0 : digit(random)));
    }
    ASSERT_EQ(DbfNumberText(text.c_str(), '.'), platform::FloatToStr(std::strtod(text.c_str(), nullptr), '.'))
        << text;
  }
}

}  // namespace
}  // namespace polvex
