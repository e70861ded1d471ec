/*
 * Checks the text helpers, mostly by running tables of inputs and expected results: case and
 * search, line splitting, number parsing and formatting, key filters and date checks. The parsing
 * tests come first because others build on them: the character-keeping helpers follow the error
 * positions of the conversions, and the formatting sweep reads its own output back with ValReal.
 */
#include "core/string_helpers.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/message_box.h"

namespace kv {
namespace {

// Brings a UTF-8 literal into the encoding the helpers work on, so that Cyrillic letters can be
// written plainly in the tests.
std::string A(const char* utf8) { return platform::FromUtf8(utf8); }

TEST(StringHelpers, CasePaddingAndSearch) {
  EXPECT_EQ(StrUpper(A("ёж and Yak")), A("ЁЖ AND YAK"));
  EXPECT_EQ(StrToUpper(A("щ")), A("Щ"));
  EXPECT_EQ(StrToOem(A("Ая")), "\x80\xEF");
  EXPECT_EQ(StrPadRight("abc", 5), "abc  ");
  // A width below the text's length cuts the text.
  EXPECT_EQ(StrPadRight("abc", 2), "ab");
  EXPECT_EQ(StrPadRight("", 0), "");
  // Positions count from 1, so 0 is free to mean not found, which is also the answer for an empty
  // pattern.
  EXPECT_EQ(StrLastPos("ab", "xabyab"), 5);
  EXPECT_EQ(StrLastPos("ab", "xaby"), 2);
  EXPECT_EQ(StrLastPos("zz", "xabyab"), 0);
  EXPECT_EQ(StrLastPos("", "xabyab"), 0);
  EXPECT_EQ(StrLastPos("abc", "ab"), 0);
  EXPECT_EQ(WordDelta(10, 15), 5);
  // Differences wrap at 65536: 4 - 65530 + 65536 = 10, and one step back gives 65535.
  EXPECT_EQ(WordDelta(65530, 4), 10);
  EXPECT_EQ(WordDelta(4, 3), 65535);
}

TEST(StringHelpers, TextLinesSplitAtEveryKindOfLineBreak) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("last\r\n"), (Lines{"last"}));
  EXPECT_EQ(SplitTextLines("\r\n\n\r"), (Lines{"", "", ""}));
  EXPECT_EQ(SplitTextLines("\n\r"), (Lines{"", ""}));  // LF CR is two breaks
  EXPECT_TRUE(SplitTextLines("").empty());
}

TEST(StringHelpers, NumberFieldConversions) {
  struct {
    const char* text;
    bool intOk;
    int32_t intValue;
    // A code is 0 on success, otherwise the position from 1 of the character that failed. Text
    // that stops too early fails one past its end, so "-" gives 2 and "" gives 1. Overflow is
    // reported at a character too: the tenth digit of 2147483648.
    int intCode;
    bool realOk;
    double realValue;
    int realCode;
  } cases[] = {
      {"12", true, 12, 0, true, 12, 0},
      {"  -7", true, -7, 0, true, -7, 0},
      {"+3", true, 3, 0, true, 3, 0},
      {"12a3", false, 0, 3, false, 0, 3},
      {"1.5", false, 0, 2, true, 1.5, 0},
      {".5", false, 0, 1, true, 0.5, 0},
      {"5.", false, 0, 2, true, 5, 0},
      {"2.5e3", false, 0, 2, true, 2500, 0},
      {"1e", false, 0, 2, false, 0, 3},
      {"-", false, 0, 2, false, 0, 2},
      {"", false, 0, 1, false, 0, 1},
      {"4 ", false, 0, 2, false, 0, 2},
      {"2147483647", true, 2147483647, 0, true, 2147483647.0, 0},
      {"-2147483648", true, INT32_MIN, 0, true, -2147483648.0, 0},
      {"2147483648", false, 0, 10, true, 2147483648.0, 0},
      {"1e400", false, 0, 2, false, 0, 5},
  };
  for (const auto& c : cases) {
    int32_t i = 0;
    // No expected code is -1, so a conversion that left the code unset would be noticed.
    int code = -1;
    EXPECT_EQ(ValInteger(c.text, i, code), c.intOk) << c.text;
    EXPECT_EQ(code, c.intCode) << c.text;
    // The value is compared only after success; the zeros in the failing rows are fillers.
    if (c.intOk) {
      EXPECT_EQ(i, c.intValue) << c.text;
    }
    double r = 0;
    EXPECT_EQ(ValReal(c.text, r, code), c.realOk) << c.text;
    EXPECT_EQ(code, c.realCode) << c.text;
    if (c.realOk) {
      EXPECT_EQ(r, c.realValue) << c.text;
    }
  }
}

// The expected texts follow from deleting the character at the error position and converting again
// until it succeeds or nothing is left. As a float "x-1.2.3" fails at 1, leaving "-1.2.3", which
// fails at 5, leaving "-1.23". A leading space stays because the conversion accepts it.
TEST(StringHelpers, KeepCharsDeletesWhereTheConversionFails) {
  struct {
    const char* in;
    const char* ints;
    const char* floats;
  } cases[] = {
      {"12a3", "123", "123"},
      {"1.5x", "15", "1.5"},
      {"-", "", ""},  // fails only past its end: the last character goes
      {"1e", "1", "1"},
      {"x-1.2.3", "-123", "-1.23"},
      {"", "", ""},
      {"abc", "", ""},
      {" 42 ", " 42", " 42"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrKeepIntChars(c.in), c.ints) << c.in;
    EXPECT_EQ(StrKeepFloatChars(c.in), c.floats) << c.in;
  }
}

// The number is rounded first, then loses trailing zeros and a bare point. 1.005 lies just below
// its decimal form in binary, so two decimals give 1.00 and then "1". A result of zero has no
// minus sign, and negative decimals count as 0.
TEST(StringHelpers, FloatToStrTrimmed) {
  struct {
    int decimals;
    double x;
    const char* text;
  } cases[] = {
      {3, 1.5, "1.5"}, {3, 2, "2"},         {3, 0, "0"},         {0, 2.5, "2"},  // to nearest even
      {0, 120, "120"}, {2, 1.005, "1"},     {2, -0.001, "0"},    {2, -1.25, "-1.25"},
      {4, 1e-5, "0"},  {-3, 7.25, "7"},     {1, 1e20, "100000000000000000000"},
  };
  for (const auto& c : cases) {
    std::string s = "old";
    FloatToStrTrimmed(c.decimals, s, c.x);
    EXPECT_EQ(s, c.text) << c.x << " with " << c.decimals;
  }
}

// Finite numbers keep 11 significant digits and always show a point. Rounding may carry into a new
// digit, as 9.999999999995 gives "10.". 1e77 is still written out as 78 digits and a point, while
// 1e78 switches to an exponent.
TEST(StringHelpers, FloatToShortText) {
  struct {
    double x;
    const char* text;
  } cases[] = {
      {0.1 + 0.2, "0.3"},
      {1.0 / 8, "0.125"},
      {0.001, "0.001"},
      {2.0 / 3, "0.66666666667"},
      {100, "100."},
      {0, "0."},
      {-0.0, "0."},
      {1.5, "1.5"},
      {-0.015, "-0.015"},
      {9.999999999995, "10."},
      {9.99999999994, "9.9999999999"},
      {123456789012345.0, "123456789010000."},
      {999999999999999.0, "1000000000000000."},
      {1e15, "1000000000000000."},
      {99999999999.5, "100000000000."},
      {-7.0, "-7."},
      {-1e20, "-100000000000000000000."},
      {1.23456789012e-5, "0.000012345678901"},
      {1e77, "100000000000000000000000000000000000000000000000000000000000000000000000000000."},
      {1e78, "1.E+78"},
      {-1.5e300, "-1.5E+300"},
      {1.2345678901234e-67, "0.00000000000000000000000000000000000000000000000000000000000000000012345678901"},
      {1.5e-90, "1.5E-90"},
      {5e-324, "4.9406564584E-324"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const auto& c : cases) {
    const std::string t = FloatToShortText(c.x);
    EXPECT_EQ(t, c.text) << c.x;
    EXPECT_LE(t.size(), 80u) << c.x;
  }
}

TEST(StringHelpers, FloatToShortTextKeepsElevenDigitsAcrossTheRange) {
  for (int e = -320; e <= 308; ++e) {
    const double x = 1.2345678901 * std::pow(10.0, e);
    if (!std::isfinite(x) || x == 0) continue;
    const std::string t = FloatToShortText(x);
    double back = 0;
    int code = 0;
    ASSERT_TRUE(ValReal(t, back, code)) << t;
    // Near the bottom of the range a double holds fewer significant bits, so smaller values must
    // only parse and fit the length.
    if (std::fabs(x) >= 1e-307) {
      EXPECT_NEAR(back / x, 1.0, 1e-10) << t;
    }
    EXPECT_LE(t.size(), 80u) << t;
  }
}

// A filter returns the key it accepts and a zero character for one it refuses. Backspace (8) and
// Enter (13) pass all three.
TEST(StringHelpers, KeyFilters) {
  for (int k = 0; k < 256; ++k) {
    const char c = static_cast<char>(k);
    const bool digit = c >= '0' && c <= '9';
    const bool common = k == 8 || k == 13 || c == '-' || digit;
    EXPECT_EQ(KeyFilterInteger(c), common ? c : '\0') << k;
    EXPECT_EQ(KeyFilterFloat(c), common || c == '.' ? c : '\0') << k;
    EXPECT_EQ(KeyFilterDate(c), common || c == '.' || c == '/' ? c : '\0') << k;
  }
}

TEST(StringHelpers, CheckDateText) {
  enum { Untouched = 2 };
  struct {
    const char* text;
    bool wrong;
    int complete;  // 0, 1 or Untouched
  } cases[] = {
      {"", false, 1},
      {"5", false, 0},
      {"31", false, 0},
      {"32", true, 0},
      {"0", true, 0},
      {"31-4", true, 0},
      {"30-4", false, 0},
      {"29-2", false, 0},
      {"30-2", true, 0},
      {"1-13", true, 0},
      {"29-2-2001", false, 0},  // accepted, not complete
      {"28-2-2001", false, 1},
      {"29-2-2000", false, 1},
      {"29-2-1900", false, 0},
      {"5-6-", false, 0},
      {"5-6-19", false, 1},  // 1919
      {"5-6-5", false, 1},
      {"5-6-201", false, 0},  // being typed
      {"5-6-202", false, 0},
      {"5-6-189", true, 0},
      {"1-1-2018", false, 1},
      {"31-12-2099", false, 1},
      {"1-1-9999", false, 1},
      {"1-1-10000", true, 0},
      {"1-1-1899", true, 0},
      {"1-2-3-4", true, 0},
      {"x", true, Untouched},
      {"-5", true, Untouched},
      {"5--", true, Untouched},
      {"5-a-2000", true, Untouched},
  };
  for (const auto& c : cases) {
    // The two flags start with opposite values. If both keep them, the function left the flag
    // alone; if both end equal, it set it.
    bool complete = true;
    bool untouchedProbe = false;
    const bool wrong = CheckDateText(c.text, complete);
    const bool wrong2 = CheckDateText(c.text, untouchedProbe);
    EXPECT_EQ(wrong, c.wrong) << c.text;
    EXPECT_EQ(wrong2, c.wrong) << c.text;
    if (c.complete == Untouched) {
      EXPECT_TRUE(complete) << c.text;
      EXPECT_FALSE(untouchedProbe) << c.text;
    } else {
      EXPECT_EQ(complete, c.complete == 1) << c.text;
      EXPECT_EQ(untouchedProbe, c.complete == 1) << c.text;
    }
  }
}

TEST(StringHelpers, InfoMessageIsAnOkBox) {
  platform::MessageBoxRequest seen;
  // Answers in place of a user and keeps the request. It refers to the local variable, so it must
  // be removed before the test returns.
  auto old = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    seen = r;
    return platform::IDOK;
  });
  ShowInfoMessage("done");
  platform::SetMessageBoxResponder(old);
  EXPECT_EQ(seen.text, "done");
  EXPECT_EQ(seen.caption, A("Информация"));
  EXPECT_EQ(seen.flags, platform::MB_OK | platform::MB_ICONINFORMATION);
  SleepMs(0);
  DoNothing();
}

}  // namespace
}  // namespace kv
