/*
 * Tests the number text routines. FloatToStr and FormatFloat write doubles with a process-wide
 * decimal separator, and TryStrToFloat and TryStrToInt read text back. Rounding helpers turn
 * doubles into integers, and the locale functions pick the separators from LC_ALL, LC_NUMERIC and
 * LANG. Both separators are shared process state, so the NumberFormat fixture fixes the point to
 * '.' and the thousand separator to ',' for each test and puts them back afterwards. The last test
 * shows that the C library's own locale never reaches these results.
 */
#include "platform/number_format.h"

#include "platform/scoped_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace platform;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class NumberFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    previousThousands_ = ThousandSeparator();
    SetThousandSeparator(',');
  }
  void TearDown() override { SetThousandSeparator(previousThousands_); }
  // As a member this scope is entered before SetUp and left after TearDown, so it covers every
  // check of the test.
  ScopedDecimalSeparator point_{'.'};
  char previousThousands_ = ',';
};

struct FloatTextCase {
  double value;
  const char* expected;
};

// Shared with the C-locale test below. Values are rounded to 15 significant digits and trailing
// zeros dropped. Fixed notation is used from 1E-4 up to 15 integer digits, and an exponent with no
// plus sign or leading zeros outside that. For example 9999999999999999 rounds at 15 digits to a
// 16-digit 1000000000000000 and so is written 1E16.
const FloatTextCase kFloatToStrCases[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {1.0, "1"},
    {-1.5, "-1.5"},
    {39.0, "39"},
    {7500000.0, "7500000"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {0.00390625, "0.00390625"},
    {12345.25, "12345.25"},
    {-98765.4321, "-98765.4321"},
    {0.0001, "0.0001"},
    {0.00012345, "0.00012345"},
    {0.00001, "1E-5"},
    {-1.5e-10, "-1.5E-10"},
    {123456789012345.0, "123456789012345"},
    {999999999999999.0, "999999999999999"},
    {1e15, "1E15"},
    {9999999999999999.0, "1E16"},
    {1.23456789012346e20, "1.23456789012346E20"},
    {123456789012345678.0, "1.23456789012346E17"},
    {1e100, "1E100"},
    {std::numeric_limits<double>::max(), "1.79769313486232E308"},
    {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    {-1.3577664124044803e-310, "-1.35776641240448E-310"},  // its shortest text is shorter than 15 digits
    {kNaN, "NAN"},
    {kInf, "INF"},
    {-kInf, "-INF"},
};

TEST_F(NumberFormat, FloatToStrUsesTheGeneralFormWithFifteenDigits) {
  for (const FloatTextCase& c : kFloatToStrCases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.expected;
}

TEST_F(NumberFormat, TheProcessSeparatorIsWrittenAndReadAndRestoredAfterAScope) {
  {
    // While the comma scope lasts both writing and reading use it, and the reader then refuses a
    // point.
    ScopedDecimalSeparator comma(',');
    EXPECT_EQ(FloatToStr(1.5), "1,5");
    EXPECT_EQ(FloatToStr(-1.25e-7), "-1,25E-7");
    EXPECT_EQ(FormatFloat("0.00", 3.14159), "3,14");
    EXPECT_EQ(TryStrToFloat("2,5"), 2.5);
    EXPECT_EQ(TryStrToFloat("2.5"), std::nullopt);
  }
  // The fixture's point returns once the inner scope ends.
  EXPECT_EQ(DecimalSeparator(), '.');
  EXPECT_EQ(FloatToStr(1.5), "1.5");
  // An explicit separator overrides the process one for that call only.
  EXPECT_EQ(FloatToStr(1.5, ','), "1,5");
}

struct PictureCase {
  const char* format;
  double value;
  const char* expected;
};

TEST_F(NumberFormat, FormatFloatFollowsThePicture) {
  // In a picture, 0 forces a digit and # allows one. A comma in the integer part groups by threes,
  // and a literal such as '-' is placed among the digits. E+, E- or e+ with zeros sets an exponent
  // of at least that many digits, E- signing only negatives. Quoted text is copied, and ';' splits
  // the positive, negative and zero sections.
  const PictureCase cases[] = {
      {"0.00", 1.5, "1.50"},
      {"0.00", 0.125, "0.13"},  // ties away from zero
      {"0.00", -0.125, "-0.13"},
      {"0.##", 1.0, "1"},
      {"0.##", 1.256, "1.26"},
      {"#.##", 0.5, ".5"},
      {"#", 0.0, ""},
      {"0", 2.5, "3"},
      {"0", -0.4, "0"},  // rounds to zero: no sign
      {"000", 7.0, "007"},
      {"#0#", 5.0, "05"},
      {"0", 12345.0, "12345"},
      {"00-00", 1234.0, "12-34"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", 12.0, "12"},
      {"0.###E+00", 12345.0, "1.235E+04"},
      {"0.00E-00", 0.000123, "1.23E-04"},
      {"0.00E-0", 12345.0, "1.23E4"},
      {"00.0E+0", 12345.0, "12.3E+3"},
      {"0.0e+0", 9.96, "1.0e+1"},  // the carry moves the exponent
      {"0.0E+00", 0.0, "0.0E+00"},
      {"0.0E+00", -2.0, "-2.0E+00"},
      {"\"Total: \"0.0' m'", 3.14, "Total: 3.1 m"},
      {"0.0\";\"", 1.0, "1.0;"},  // a quoted ';' does not start a section
      {"0.0;(0.0)", -2.25, "(2.3)"},
      {"0.0;(0.0);\"zero\"", 0.0, "zero"},
      {"0.0;(0.0);\"zero\"", -0.01, "zero"},
      {"0.0;;\"zero\"", -2.0, "-2.0"},  // empty negative section: the first one, signed
      {"", 1.5, "1.5"},
      {"", 0.00001, "1E-5"},
      {"0", 1e20, "1E20"},  // too long for a fixed picture
      {"0", 123456789012345678.0, "123456789012346000"},
      {"0.00", kNaN, "NAN"},
      {"0.00", -kInf, "-INF"},
  };
  // A fixed picture keeps only 15 significant digits, so 123456789012345678 is written with zeros
  // after 123456789012346.
  for (const PictureCase& c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << "format '" << c.format << "' value " << c.value;
}

TEST_F(NumberFormat, FixedNotationRoundsTiesAwayFromZero) {
  // Halves round away from zero, a result rounded to zero loses its minus sign, and a carry can
  // add an integer digit, as 999.996 gives 1000.00.
  EXPECT_EQ(FloatToStrFixed(2.5, 0, '.'), "3");
  EXPECT_EQ(FloatToStrFixed(-1.25, 1, '.'), "-1.3");
  EXPECT_EQ(FloatToStrFixed(-0.004, 2, '.'), "0.00");
  EXPECT_EQ(FloatToStrFixed(0.0, 3, '.'), "0.000");
  EXPECT_EQ(FloatToStrFixed(1234.5678, 2, ','), "1234,57");
  EXPECT_EQ(FloatToStrFixed(999.996, 2, '.'), "1000.00");
}

struct ParseCase {
  const char* text;
  std::optional<double> expected;
};

TEST_F(NumberFormat, StrToFloatReadsOnlyWellFormedNumbers) {
  // Leading and trailing blanks, a sign, a missing integer or fraction part and an exponent are
  // allowed. Only the current separator is accepted, never hex, INF or NAN. Overflow is refused,
  // underflow gives zero, and a zero mantissa stays zero whatever its exponent, even one too long
  // for any integer.
  const ParseCase cases[] = {
      {"1.5", 1.5},
      {" -2.5e3 ", -2500.0},
      {"+.5", 0.5},
      {"1.", 1.0},
      {"\t7E-2", 0.07},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"1e-400", 0.0},  // underflow gives zero
      {"0.0000e99999999999999999999", 0.0},
      {"1,5", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1 5", std::nullopt},
      {"1.5x", std::nullopt},
      {"0x10", std::nullopt},
      {"INF", std::nullopt},
      {"nan", std::nullopt},
      {"1e400", std::nullopt},  // overflow is an error
      {"1e99999999999999999999", std::nullopt},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(TryStrToFloat(c.text), c.expected) << '"' << c.text << '"';
  // Underflow keeps the sign, so -1e-400 reads as negative zero, which comparing with 0.0 alone
  // cannot tell apart.
  const std::optional<double> negativeTiny = TryStrToFloat("-1e-400");
  ASSERT_TRUE(negativeTiny);
  EXPECT_TRUE(*negativeTiny == 0.0 && std::signbit(*negativeTiny));
}

TEST_F(NumberFormat, WrittenNumbersReadBackWithEitherSeparator) {
  const double values[] = {0.1, -123.456, 6.02214076e23, -1.602176634e-19, 1e-5, 2.0 / 3.0, 4e15};
  for (char separator : {'.', ','}) {
    ScopedDecimalSeparator scoped(separator);
    for (double value : values) {
      const std::string text = FloatToStr(value);
      const std::optional<double> read = TryStrToFloat(text);
      ASSERT_TRUE(read) << text;
      // Fifteen digits lose precision, so a ratio within 1e-14 is required instead of equality;
      // 2/3 is written 0.666666666666667 and reads back about 5e-16 off.
      EXPECT_NEAR(*read / value, 1.0, 1e-14) << text;
    }
  }
}

TEST(NumberParsing, StrToIntTakesDecimalOrDollarHexWithinRange) {
  // Decimal, or hex after '$' or '0x', with at most one sign in front; leading blanks are skipped
  // but trailing ones refused. Hex gives the bit pattern of the 32-bit result, so $ffffffff is -1
  // while $100000000 needs 33 bits and is refused. Decimal must fit int's range.
  const struct {
    const char* text;
    std::optional<int> expected;
  } cases[] = {
      {"123", 123},
      {"  -42", -42},
      {"+7", 7},
      {"$FF", 255},
      {"$ffffffff", -1},  // hexadecimal spells the bits
      {"-$10", -16},
      {"0x1A", 26},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"12 ", std::nullopt},
      {"1.0", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"$", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.expected) << '"' << c.text << '"';

  // The 64-bit reader follows the same rules over long long's range.
  EXPECT_EQ(TryStrToInt64("9223372036854775807"), std::numeric_limits<long long>::max());
  EXPECT_EQ(TryStrToInt64("-9223372036854775808"), std::numeric_limits<long long>::min());
  EXPECT_EQ(TryStrToInt64("9223372036854775808"), std::nullopt);
  EXPECT_EQ(TryStrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  // The most negative long long, whose magnitude no positive long long holds, is written in full.
  EXPECT_EQ(IntToStr(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

TEST(NumberRounding, RoundsHalfToEvenTruncatesAndSaturates) {
  // RoundHalfEven sends halves to the even neighbour (2.5 to 2, -1.5 to -2) and TruncSaturated
  // drops the fraction toward zero. Both clamp to long long's range, infinities included, and give
  // 0 for NaN.
  const struct {
    double value;
    long long rounded, truncated;
  } cases[] = {
      {0.5, 0, 0},
      {1.5, 2, 1},
      {2.5, 2, 2},
      {-0.5, 0, 0},
      {-1.5, -2, -1},
      {-2.9, -3, -2},
      {2.4999999, 2, 2},
      {1e19, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max()},
      {-1e300, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::min()},
      {kInf, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max()},
      {kNaN, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
    EXPECT_EQ(TruncSaturated(c.value), c.truncated) << c.value;
  }
  // The int helpers saturate the same way: 3e9 exceeds 2147483647 and gives the maximum.
  EXPECT_EQ(ClampToInt(1LL << 40), std::numeric_limits<int>::max());
  EXPECT_EQ(ClampToInt(-(1LL << 40)), std::numeric_limits<int>::min());
  EXPECT_EQ(ClampToInt(-5), -5);
  EXPECT_EQ(TruncToInt(-2.9), -2);
  EXPECT_EQ(TruncToInt(3e9), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncToInt(-kInf), std::numeric_limits<int>::min());
  EXPECT_EQ(TruncToInt(kNaN), 0);
}

TEST(NumberLocale, TheUsersLocaleGivesTheFirstSeparator) {
  // LC_ALL wins over LC_NUMERIC, which wins over LANG. An empty value counts as unset, 'C' gives a
  // point, and with nothing set the point is used.
  const struct {
    const char *lcAll, *lcNumeric, *lang;
    char decimal;
  } cases[] = {
      {"ru_RU.UTF-8", nullptr, nullptr, ','},
      {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", ','},
      {"", "", "en_US.UTF-8", '.'},
      {"C", "ru_RU.UTF-8", nullptr, '.'},
      {nullptr, nullptr, "de_DE@euro", ','},
      {nullptr, nullptr, nullptr, '.'},
  };
  for (const auto& c : cases) {
    ScopedEnv all("LC_ALL", c.lcAll), numeric("LC_NUMERIC", c.lcNumeric), lang("LANG", c.lang);
    EXPECT_EQ(LocaleDecimalSeparator(), c.decimal)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcNumeric ? c.lcNumeric : "-") << " " << (c.lang ? c.lang : "-");
  }
  ScopedEnv russian("LC_ALL", "ru_RU.UTF-8");
  EXPECT_EQ(LocaleThousandSeparator(), ' ');  // a no-break space in the locale
}

// Run in a child process only (see below): prints the separator the process started with.
TEST(NumberLocale, DISABLED_ReportTheStartingSeparator) {
  // The child runs this test alone, so the separator is read before any fixture has changed it.
  std::printf("starting separator [%c]\n", DecimalSeparator());
}

TEST(NumberLocale, AProcessStartsWithTheSeparatorOfTheUsersLocale) {
  // The separator a process starts with shows only in a new process, so the test binary runs
  // itself with LC_ALL set, runs just the disabled report test, and reads what it printed.
  for (const auto& [locale, expected] : {std::pair{"ru_RU.UTF-8", ','}, std::pair{"C", '.'}}) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", locale);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=NumberLocale.DISABLED_ReportTheStartingSeparator"});
    // Bounds the wait in case the child hangs.
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QString("starting separator [%1]").arg(expected))) << locale << ": "
                                                                                     << output.toStdString();
  }
}

// The C library's locale must not leak into any result.
TEST_F(NumberFormat, ResultsDoNotDependOnTheCLocale) {
  // Copied, since the text setlocale returns may be overwritten by its next call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // Needs the ru_RU.UTF-8 locale installed, and checks that it really made the C decimal point a
  // comma.
  ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "the ru_RU.UTF-8 locale is not generated";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  for (const FloatTextCase& c : kFloatToStrCases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.expected;
  // Output keeps the fixture's '.' and ',' even though the C locale now uses a comma.
  EXPECT_EQ(FormatFloat("#,##0.00", -1234.5), "-1,234.50");
  EXPECT_EQ(FormatFloat("0.00E+00", 0.000123), "1.23E-04");
  EXPECT_EQ(TryStrToFloat("2.75"), 2.75);
  EXPECT_EQ(TryStrToFloat("2,75"), std::nullopt);
  EXPECT_EQ(TryStrToInt("-$1F"), -31);
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
