/*
 * Checks the conversions between numbers, dates and text with tables of inputs and expected
 * results. Number text is cleaned, classified and formatted in a compact and a general form, and
 * the general form is read back through ValReal. Dates are encoded as a day count with the time as
 * a fraction, then decoded again.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/date_time.h"
#include "core/string_helpers.h"

namespace kv {
namespace {

TEST(NumberText, CleanNumberTextDeletesWhereTheConversionStops) {
  // The character at which the conversion stops is removed and the conversion tried again, so
  // "1.2.3" loses its second point and becomes "1.23". "1e" stays as it is: it is incomplete, but
  // has no offending character to delete.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"12a3", "123"}, {"1 2", "12"}, {"1,5", "15"}, {"abc", ""}, {"1e", "1e"},
      {"", ""},        {"-2.5", "-2.5"}, {" 7", " 7"}, {"7 ", "7"}, {"x1e5y", "1e5"},
      {"1.2.3", "1.23"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanNumberText(c.in), c.out) << c.in;
}

TEST(NumberText, IsNumberTextAndIsIdentifierText) {
  for (const char* yes : {"3.5", "-2", "1e3", " 7", "+4", ".5", "1.", "2E-3"}) EXPECT_TRUE(IsNumberText(yes)) << yes;
  // A leading blank is accepted but a trailing one is not, an exponent needs digits, and 1e999
  // fails because it exceeds the range of a double.
  for (const char* no : {"7 ", "1,5", "", "-", "1e", "e3", "1e+", "0x10", "1e999"}) EXPECT_FALSE(IsNumberText(no)) << no;
  for (const char* yes : {"P1", "x_2", "a", "Z9_"}) EXPECT_TRUE(IsIdentifierText(yes)) << yes;
  // The digit 1 is written as \x31 because a plain 1 after \xCF would be read as part of the hex
  // escape.
  for (const char* no : {"1P", "_x", "", "P-1", "P 1", "\xCF\x31", "P\xE0"}) EXPECT_FALSE(IsIdentifierText(no)) << no;
}

TEST(NumberText, FloatTexts) {
  // The compact form rounds to three decimals, never uses an exponent here and drops the minus of
  // a value that rounds to 0. The general form keeps 15 significant digits, so 0.1 + 0.2 shows as
  // 0.3, and takes an exponent for 1.25e-5 and 1e15 but not for 0.0001.
  const struct {
    double x;
    const char* compact;
    const char* general;
  } cases[] = {
      {2.5, "2.5", "2.5"},
      {3, "3", "3"},
      {0.001, "0.001", "0.001"},
      {0.0004, "0", "0.0004"},
      {-0.0004, "0", "-0.0004"},
      {420, "420", "420"},
      {0.5, "0.5", "0.5"},
      {1.25e-5, "0", "1.25E-5"},
      {0.0001, "0", "0.0001"},
      {1e15, "1000000000000000", "1E15"},
      {123456789012345.0, "123456789012345", "123456789012345"},
      {-1234.5678, "-1234.568", "-1234.5678"},
      {0.1 + 0.2, "0.3", "0.3"},
      {1.0 / 3, "0.333", "0.333333333333333"},
      {0, "0", "0"},
      {6.02e23, "601999999999999995805696", "6.02E23"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToCompactText(c.x), c.compact) << c.x;
    EXPECT_EQ(FloatToGeneralText(c.x), c.general) << c.x;
    // The general text reads back as the same 15 digits.
    double back = 0;
    int code = 0;
    ASSERT_TRUE(ValReal(FloatToGeneralText(c.x), back, code)) << c.x;
    // Compares texts, not doubles: 1.0 / 3 reads back as 0.333333333333333, which is a different
    // double with the same text.
    EXPECT_EQ(FloatToGeneralText(back), c.general);
  }
  EXPECT_EQ(FloatToGeneralText(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FloatToGeneralText(std::nan("")), "NAN");
}

TEST(DateTime, EncodesAndDecodesTheDayCount) {
  // Day 0 is 30 December 1899, so noon on 1 January 1900 is 2.5. Before day 0 the fraction still
  // counts the time forward but is written away from zero: 6:00 on 29 December is day -1 with
  // 0.25, giving -1.25.
  const struct {
    TDateTimeParts parts;
    double value;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0}, 0},
      {{1900, 1, 1, 12, 0, 0}, 2.5},
      {{2000, 2, 29, 6, 0, 0}, 36585.25},
      {{1899, 12, 29, 6, 0, 0}, -1.25},
      {{1, 1, 1, 0, 0, 0}, -693593},
      {{9999, 12, 31, 23, 59, 59}, 2958465 + 86399.0 / 86400},
  };
  for (const auto& c : cases) {
    double v = -1;
    ASSERT_TRUE(EncodeDateTime(c.parts, v));
    EXPECT_DOUBLE_EQ(v, c.value);
    TDateTimeParts back;
    ASSERT_TRUE(DecodeDateTime(v, back));
    EXPECT_EQ(back.Year, c.parts.Year);
    EXPECT_EQ(back.Month, c.parts.Month);
    EXPECT_EQ(back.Day, c.parts.Day);
    // Comparing the seconds of the day checks the three time fields in one number.
    EXPECT_EQ(back.Hour * 3600 + back.Minute * 60 + back.Second,
              c.parts.Hour * 3600 + c.parts.Minute * 60 + c.parts.Second);
  }
  for (const TDateTimeParts bad : {TDateTimeParts{2001, 2, 29}, TDateTimeParts{2000, 13, 1},
                                   TDateTimeParts{2000, 1, 1, 24}, TDateTimeParts{0, 1, 1}}) {
    // The 7 shows that a refused date sets the output to 0 and does not leave it alone.
    double v = 7;
    EXPECT_FALSE(EncodeDateTime(bad, v));
    EXPECT_EQ(v, 0);
  }
  TDateTimeParts p;
  // Day 2958465 is the last day of the year 9999, so 3e6 lies beyond the range.
  EXPECT_FALSE(DecodeDateTime(3e6, p));
  EXPECT_FALSE(DecodeDateTime(std::nan(""), p));
}

}  // namespace
}  // namespace kv
