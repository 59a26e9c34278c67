/*
 * Checks the program's text and number conversions: reading a decimal written with a comma or a
 * dot, formatting degrees as degrees, minutes and seconds, grouping thousands, rewriting cache
 * times as HTTP dates, and rounding up after cutting to a number of digits. Each test is a table
 * of inputs and expected results, and the input is echoed when a case fails.
 */
#include "webmap/util/converters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ParseFloatDef, ReadsDotOrCommaAndFallsBackToTheDefault) {
  struct Case {
    const char* text;
    double expected;
  };
  const double d = -7.25;
  // The whole text must be one number, with spaces allowed around it. A second separator or a
  // trailing letter gives the default.
  for (const Case& c : {Case{"1,5", 1.5}, {"1.5", 1.5}, {"-0,25", -0.25}, {" 3 ", 3}, {"1e3", 1000},
                        {"1,5,5", d}, {"1.5,5", d}, {"", d}, {"abc", d}, {"1,5x", d}}) {
    EXPECT_EQ(pv::ParseFloatDef(c.text, d), c.expected) << '"' << c.text << '"';
  }
}

TEST(DegToDMSStr, TruncatesEveryPartAndDropsTheSign) {
  struct Case {
    double degrees;
    const char* expected;  // Windows-1251: the degree sign is the byte 0xB0
  };
  const double infinity = std::numeric_limits<double>::infinity();
  // Minutes and seconds are cut, not rounded. For example, 92.8816174062499 has 0.8816174062499 ×
  // 60 = 52.897 minutes, and 0.897 × 60 = 53.82 seconds, printed with a comma.
  for (const Case& c : {Case{92.8816174062499, "92\xB0"
                                                "52'53,82\""},
                        {-56.5, "56\xB0"
                                "30'00,00\""},
                        {56.0322015796393, "56\xB0"
                                           "01'55,92\""},
                        {0, "0\xB0"
                            "00'00,00\""},
                        {179.99999, "179\xB0"
                                    "59'59,96\""},
                        {infinity, "<ND>"},
                        {-infinity, "<ND>"},
                        {std::numeric_limits<double>::quiet_NaN(), "<ND>"}}) {
    EXPECT_EQ(pv::DegToDMSStr(c.degrees), c.expected) << c.degrees;
  }
}

TEST(FormatGroupedNumber, GroupsThousandsAndKeepsUpToThreeDecimals) {
  struct Case {
    double value;
    const char* expected;
  };
  // Thousands are split by spaces, the decimal mark is a comma and trailing zeros are dropped. So
  // 12.0 prints as 12 and 0.00001 as 0.
  for (const Case& c : {Case{1234567.25, "1 234 567,25"},
                        {999.5, "999,5"},
                        {1000, "1 000"},
                        {12.0, "12"},
                        {0, "0"},
                        {0.125, "0,125"},
                        {0.12345, "0,123"},  // at most three decimals, cut
                        {1234.1, "1 234,1"},
                        {100000, "100 000"},
                        {1234567890123.0, "1 234 567 890 123"},
                        {-1234.5, "-1 234,5"},
                        {-999, "-999"},
                        {0.00001, "0"}}) {
    EXPECT_EQ(pv::FormatGroupedNumber(c.value), c.expected) << c.value;
  }
}

TEST(CacheTimeToHttpDate, RewritesValidCacheTimesOnly) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Only text that is exactly DD-MM-YYYY HH:MM:SS and names a real moment is rewritten in place,
  // with its weekday added. Non-leap 29 February, month 13, hour 24, single-digit fields and dots
  // do not qualify.
  for (const Case& c : {Case{"05-03-2015 07:08:09", "Thu, 05 Mar 2015 07:08:09 GMT"},
                        {"29-02-2016 23:59:59", "Mon, 29 Feb 2016 23:59:59 GMT"},
                        {"01-01-2023 00:00:00", "Sun, 01 Jan 2023 00:00:00 GMT"},
                        {"31-12-1999 12:00:00", "Fri, 31 Dec 1999 12:00:00 GMT"},
                        // not a valid time: left as it was
                        {"29-02-2015 07:08:09", "29-02-2015 07:08:09"},
                        {"05-13-2015 07:08:09", "05-13-2015 07:08:09"},
                        {"05-03-2015 24:08:09", "05-03-2015 24:08:09"},
                        {"5-3-2015 07:08:09", "5-3-2015 07:08:09"},
                        {"05.03.2015 07:08:09", "05.03.2015 07:08:09"},
                        {"", ""}}) {
    std::string text = c.text;
    pv::CacheTimeToHttpDate(text);
    EXPECT_EQ(text, c.expected) << '"' << c.text << '"';
  }
}

TEST(CeilRounded, RoundsToTheDigitsBeforeRoundingUp) {
  struct Case {
    double value;
    int digits;
    int expected;
  };
  // 2.00000000001 rounded to 10 digits is 2, whose ceiling is 2, while 2.0000001 stays above 2 and
  // goes up to 3. -1.5 rounded to one digit stays -1.5 and goes up to -1.
  for (const Case& c : {Case{2.00000000001, 10, 2}, {2.0000001, 10, 3}, {2.4, 0, 2}, {2.6, 0, 3},
                        {-1.5, 1, -1}, {7, 3, 7}}) {
    EXPECT_EQ(pv::CeilRounded(c.value, c.digits), c.expected) << c.value << " " << c.digits;
  }
}

}  // namespace
