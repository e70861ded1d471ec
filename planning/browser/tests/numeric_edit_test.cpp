// The numeric edit as a person types into it: refused keys with their hint, values out of
// range hinted then clamped on leaving, limits that are refused, the custom separator, a text
// that turns the edit into a plain one, and the hint's wait across the tick counter's wrap.
#include <gtest/gtest.h>

#include <climits>

#include "planning/browser/numeric_edit.h"
#include "platform/codepage.h"

namespace kv::planning {
namespace {

std::string NumericText(const char* utf8) { return platform::FromUtf8(utf8); }

// A key as the keyboard types it (through the edit's key handling).
void Press(TxEdit& edit, char c) {
  std::uint16_t vk = static_cast<unsigned char>(c);
  if (c >= 'a' && c <= 'z') vk = static_cast<std::uint16_t>(c - 'a' + 'A');
  if (c == '-') vk = 0xBD;
  if (c == '.') vk = 0xBE;
  if (c == ',') vk = 0xBC;
  edit.SendKey(vk, 0, c);
}

struct TEditFixture {
  TxEdit edit;
  TEditFixture(TxTextType type, const char* min, const char* max) {
    edit.ErrHintDelay = 0;
    edit.SetTextType(type);
    edit.SetmaxValue(max);
    edit.SetminValue(min);
    edit.SetText("");
    edit.CaretToEnd();
  }
  void Type(const std::string& keys) {
    for (char c : keys) Press(edit, c);
  }
};

TEST(TxEditTyping, KeysLimitsAndLeaving) {
  struct TCase {
    TxTextType type;
    const char *min, *max, *typed;
    const char* shown;  // the text after typing
    int hints;          // hints shown while typing
    const char* left;   // the text after the focus left
  };
  const TCase cases[] = {
      {xttInteger, "1", "10000", "a", "", 1, "1"},     // a refused, empty leaves as 0, then the minimum
      {xttInteger, "1", "10000", "0", "0", 1, "1"},    // 0 passes, below 1: hinted, then clamped
      {xttInteger, "1", "10000", "250", "250", 0, "250"},
      {xttInteger, "1", "100", "250", "250", 1, "100"},  // 250 hinted at its last digit
      {xttInteger, "-5", "5", "-", "-", 0, "0"},          // "-" alone leaves as 0
      {xttInteger, "1", "9", "1 2", "12", 2, "9"},        // the blank refused, 12 above 9
      {xttReal, "0", "10", "1.5", "1.5", 0, "1.5"},
      {xttReal, "0", "10", "1.5.", "1.5", 1, "1.5"},      // a second separator refused
      {xttReal, "0", "10", ".", ".", 0, "0"},             // only the separator leaves as 0
  };
  for (const TCase& c : cases) {
    TEditFixture f(c.type, c.min, c.max);
    f.Type(c.typed);
    EXPECT_EQ(f.edit.Text(), c.shown) << c.typed;
    EXPECT_EQ(f.edit.HintsShown, c.hints) << c.typed;
    f.edit.CMExit();
    EXPECT_EQ(f.edit.Text(), c.left) << c.typed;
  }
}

TEST(TxEditTyping, HintTextsFollowTheLimitsAndCanBeOff) {
  TEditFixture f(xttInteger, "1", "10000");
  f.Type("a");
  EXPECT_EQ(f.edit.LastHint, NumericText("Введите целое число от 1 до 10000"));
  TEditFixture r(xttReal, "0", "2.5");
  r.Type("x");
  EXPECT_EQ(r.edit.LastHint, NumericText("Введите вещественное число от 0 до 2.5"));
  r.edit.ErrHintMode = xmCustom;
  r.edit.ErrHint = "custom";
  r.Type("y");
  EXPECT_EQ(r.edit.LastHint, "custom");
  // Off: still refused, no hint.
  TEditFixture off(xttInteger, "0", "100");
  off.edit.ShowErrHint = false;
  off.Type("q5");
  EXPECT_EQ(off.edit.Text(), "5");
  EXPECT_EQ(off.edit.HintsShown, 0);
  // A default edit builds its hint text from its default limits.
  TxEdit plain;
  EXPECT_EQ(plain.ErrHint, NumericText("Введите целое число от 0 до 1000"));
  EXPECT_EQ(plain.TextType(), xttString);
}

TEST(TxEditLimits, RefusedCrossingAndEmptyLimits) {
  TxEdit e;
  e.SetTextType(xttInteger);
  e.SetminValue("10");
  e.SetmaxValue("5");  // below the minimum: ignored
  EXPECT_EQ(e.maxValue(), "1000");
  e.SetmaxValue("x");  // not an integer: ignored
  EXPECT_EQ(e.maxValue(), "1000");
  e.SetmaxValue("");
  EXPECT_EQ(e.maxValue(), "2147483647");
  e.SetminValue("");
  EXPECT_EQ(e.minValue(), "-2147483648");
  e.SetminValue("3000000000");  // above the maximum
  EXPECT_EQ(e.minValue(), "-2147483648");
}

TEST(TxEditLimits, CustomSeparatorAndTextThatIsNoNumber) {
  TxEdit e;
  e.ErrHintDelay = 0;
  e.SeparatorMode = xmCustom;
  e.Separator = ',';
  e.SetTextType(xttReal);
  EXPECT_EQ(e.Text(), "0,0");
  EXPECT_DOUBLE_EQ(static_cast<double>(e.TextToFloat("1,5")), 1.5);
  EXPECT_TRUE(e.IsValidText(",5"));
  EXPECT_TRUE(e.IsValidText("5,"));
  EXPECT_FALSE(e.IsValidText("1,5,"));
  EXPECT_FALSE(e.IsValidText("1.5"));
  EXPECT_THROW(e.TextToFloat("-"), std::invalid_argument);
  e.SetText("1,5");
  e.CaretToEnd();
  Press(e, ',');
  EXPECT_EQ(e.Text(), "1,5");
  // A text that is no number turns the edit into a plain one.
  TxEdit i;
  i.SetTextType(xttInteger);
  i.SetText("abc");
  EXPECT_EQ(i.TextType(), xttString);
  i.CaretToEnd();
  Press(i, 'z');
  EXPECT_EQ(i.Text(), "abcz");
}

TEST(TxEditHint, TheWaitEndsAfterTheDelayAcrossTheWrap) {
  struct TCase {
    uint32_t start, now, delay;
    bool over;
  } const cases[] = {
      {1000, 1499, 500, false}, {1000, 1500, 500, true},
      {UINT32_MAX - 100, 200, 500, false},  // wrapped: 301 ms gone
      {UINT32_MAX - 100, 399, 500, true},   // wrapped: 500 ms gone
      {0, 0, 0, true},
  };
  for (const TCase& c : cases) EXPECT_EQ(HintWaitOver(c.start, c.now, c.delay), c.over) << c.start << " " << c.now;
}

}  // namespace
}  // namespace kv::planning
