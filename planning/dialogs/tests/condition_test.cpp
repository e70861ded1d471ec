// The condition language: the scan's priorities and left association, text literals with their
// quotes, the three messages, and nesting far past the limit failing instead of overflowing.
#include <gtest/gtest.h>

#include <string>

#include "planning/dialogs/condition.h"
#include "planning/dialogs/dialogs_exports.h"
#include "platform/codepage.h"

namespace kv::planning {
namespace {

std::string W(const char* utf8) { return platform::FromUtf8(utf8); }

TEST(ConditionLanguage, CheckConditionOverTheCases) {
  struct TCase {
    const char* Text;  // UTF-8
    int Result;
  } cases[] = {
      {"1 < 2", 1},
      {"1 > 2", 0},
      {"(1 < 2) И (2 < 1)", 0},
      {"1 < 2 ИЛИ 2 < 1", 1},
      {"1 < 2 ИЛИ 2 < 1 И 3 < 1", 1},  // И binds tighter than ИЛИ
      {"1 + 2", 0},                     // a number, not a truth value
      {"\"ab\" = \"ab\"", 1},
      {"\"ab\" < \"abc\"", 1},          // the shorter beginning is less
      {"\"B\" < \"a\"", 1},             // by byte codes
      {"\"1\" = 1", 0},                 // a text against a number fails
      {"\"a\" + \"b\" = \"a\"\"b\"", 1},  // joined with their quotes
      {"-1 < 0", 0},                    // the minus has no left operand
      {"0 - 1 < 0", 1},
      {"10 - 4 - 3 = 3", 1},
      {"10 - 4 + 3 = 9", 1},
      {"2 * 3 + 1 = 7", 1},
      {"8 / 4 / 2 = 1", 1},
      {"1 / 0 = 1", 0},
      {"1 и 1", 0},
      {"1.5 * 2 = 3", 1},
      {"1 <> 2", 1},
      {"2 >= 2", 1},
      {"1 >= 2 = 3", 0},  // splits at ">=": 1 >= (2 = 3) fails
      {"(1 < 2) = (2 > 1)", 1},
      {"  ( ( 1 < 2 ) )  ", 1},
      {"((1 < 2)", 0},
      {"\"abc", 0},
      {"", 0},
      {"   ", 0},
      {"1E2 = 100", 1},
      {"1 < 2 И", 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(CheckCondition(W(c.Text).c_str()), c.Result) << c.Text;
  EXPECT_EQ(CheckCondition(nullptr), 0);
}

TEST(ConditionLanguage, ValuesAndMessages) {
  TConditionValue v = EvaluateCondition(W("\"a\" + \"b\""));
  EXPECT_EQ(v.Kind, TConditionValue::cvText);
  EXPECT_EQ(v.Text, "\"a\"\"b\"");
  v = EvaluateCondition("2 * (3 + 1)");
  EXPECT_EQ(v.Kind, TConditionValue::cvNumber);
  EXPECT_EQ(v.Number, 8);
  const auto message = [](const std::string& text) {
    try {
      EvaluateCondition(text);
    } catch (const TConditionError& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(message("((1 < 2)"), W("Неправильно расставлены скобки"));
  EXPECT_EQ(message(" \"abc < 1 "), W("[ \"abc < 1 ] содержит недопустимые символы")) << "the trimmed text";
  EXPECT_EQ(message("1 < (\"a)"), W("Ошибка в логическом выражении")) << "inside an operand the message is replaced";
  EXPECT_EQ(message("abc"), W("Ошибка в логическом выражении"));
  EXPECT_EQ(message(""), W("Ошибка в логическом выражении"));
  EXPECT_EQ(message("1 +"), W("Ошибка в логическом выражении"));
}

TEST(ConditionLanguage, NestingPastTheLimitFailsAsAFaultyExpression) {
  const std::string deep = std::string(20000, '(') + "1 < 2" + std::string(20000, ')');
  EXPECT_EQ(CheckCondition(deep.c_str()), 0);
  std::string chain = "1";
  for (int i = 0; i < 5000; ++i) chain += " + 1";
  EXPECT_THROW(EvaluateCondition(chain), TConditionError);
  const std::string within = std::string(50, '(') + "1 < 2" + std::string(50, ')');
  EXPECT_EQ(CheckCondition(within.c_str()), 1);
}

}  // namespace
}  // namespace kv::planning
