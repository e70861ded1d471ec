// The text editor's find and replace over plain lines.
#include "dialogs/kims/text_search.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(TextSearch, FindDownUpCaseAndWholeWords) {
  const std::vector<std::string> lines = {"abc and abc", "xab ab", "ABC", "ab"};
  struct TCase {
    TTextPlace caret;
    const char* pattern;
    TSearchOptions options;
    std::optional<TTextPlace> found;
  } cases[] = {
      {{0, 4}, "abc", {}, TTextPlace{0, 8}},                       // after the caret on its line
      {{0, 9}, "abc", {}, TTextPlace{2, 0}},                       // on a later line, any case
      {{0, 9}, "abc", {true, true, false}, std::nullopt},          // match case: none later
      {{1, 0}, "ab", {true, false, true}, TTextPlace{3, 0}},       // "xab ab" has no whole word
      {{1, 0}, "ab", {}, TTextPlace{1, 1}},
      {{0, 8}, "abc", {false, false, false}, TTextPlace{0, 0}},    // upwards before the caret
      {{3, 0}, "and", {false, false, false}, TTextPlace{0, 4}},    // upwards through the lines
      {{0, 0}, "zz", {}, std::nullopt},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FindInLines(lines, c.caret, c.pattern, c.options), c.found) << c.pattern << " from " << c.caret.Line
                                                                            << "," << c.caret.Column;
  }
}

TEST(TextSearch, CaretPositionsCountLineEnds) {
  const std::vector<std::string> lines = {"abc", "de", ""};
  EXPECT_EQ(CaretPlace(lines, 0), (TTextPlace{0, 0}));
  EXPECT_EQ(CaretPlace(lines, 5), (TTextPlace{1, 0}));
  EXPECT_EQ(CaretPlace(lines, 8), (TTextPlace{1, 3}) ) << "the line end of the second line";
  EXPECT_EQ(CaretPlace(lines, 9), (TTextPlace{2, 0}));
  EXPECT_EQ(CaretPosition(lines, {1, 1}), 6);
}

TEST(TextSearch, ReplaceOneAllAskedAndCancelled) {
  std::vector<std::string> lines = {"a-a", "a"};
  TReplaceRequest one{"a", "bb", {}, false, false};
  TTextPlace selected;
  EXPECT_EQ(ReplaceInLines(lines, {0, 0}, one, nullptr, &selected), 1);
  EXPECT_EQ(lines[0], "bb-a");
  EXPECT_EQ(selected, (TTextPlace{0, 0}));

  // Asked: No for the first, All for the second: the rest goes without questions.
  lines = {"a-a", "a", "a"};
  int asked = 0;
  TReplaceRequest all{"a", "c", {}, true, true};
  const int found = ReplaceInLines(lines, {0, 0}, all, [&](TTextPlace) {
    return ++asked == 1 ? raNo : raAll;
  });
  EXPECT_EQ(found, 4);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"a-c", "c", "c"}));

  lines = {"a a"};
  EXPECT_EQ(ReplaceInLines(lines, {0, 0}, all, [](TTextPlace) { return raCancel; }), 1);
  EXPECT_EQ(lines[0], "a a");
  EXPECT_EQ(ReplaceInLines(lines, {0, 0}, {"zz", "y", {}, true, false}, nullptr), 0);

  // A replacement that holds the pattern is not replaced again.
  lines = {"aa"};
  EXPECT_EQ(ReplaceInLines(lines, {0, 0}, {"a", "aa", {}, true, false}, nullptr), 2);
  EXPECT_EQ(lines[0], "aaaa");
}

TEST(TextSearch, PatternListsKeepTenMostRecentFirst) {
  std::vector<std::string> list;
  for (int i = 0; i < 12; ++i) RememberPattern(list, "p" + std::to_string(i));
  RememberPattern(list, "p5");
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0], "p5");
  EXPECT_EQ(list[1], "p11");
  EXPECT_EQ(std::count(list.begin(), list.end(), "p5"), 1);
}

}  // namespace
}  // namespace kv
