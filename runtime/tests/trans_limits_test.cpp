// Limits of the translator: nesting depth and the size of the data block.
#include <string>
#include <vector>

#include "runtime/tests/translator_fixture.h"

namespace kv::test {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

std::vector<std::string> Lines(const std::string& line, int n) { return std::vector<std::string>(n, line); }

std::vector<std::string> JoinLines(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// Text nested `n` levels deep in each way recursion can go.
std::vector<std::vector<std::string>> NestedTexts(int n) {
  return {
      JoinLines({Lines("IF 1 > 0 THEN BEGIN", n), Lines("END", n), {"END"}}),
      JoinLines({Lines("CASE 1 OF 1: BEGIN", n), Lines("END", 2 * n), {"END"}}),
      JoinLines({Lines("BEGIN", n), Lines("END", n), {"END"}}),
      JoinLines({Lines("WHILE 0 > 1 DO", n), {"NN = 1", "END"}}),
      {"NN = " + Repeat("(", n) + "1" + Repeat(")", n), "END"},
      {"NN = " + Repeat("V ", n) + "1", "END"},
      {"S$ = " + Repeat("(", n) + "\"a\"" + Repeat(")", n), "END"},
      {"IF " + Repeat("(", n) + "1 > 0" + Repeat(")", n) + " THEN NN = 1", "END"},
      {"RR : RECORD " + Repeat("AA : RECORD ", n) + "XX : REAL " + Repeat("END ", n + 1), "END"},
  };
}

TEST_F(TranslatorTest, NestingPastTheLimitIsRefusedOnceAndEndsTheText) {
  for (const auto& text : NestedTexts(3000)) {
    Translate(text);
    EXPECT_EQ(t->codes, std::vector<int32_t>{166}) << text.front().substr(0, 40);
    EXPECT_TRUE(t->EndOfText);
    EXPECT_EQ(t->Nesting, 0);
  }
  // The next text translates as if nothing had happened.
  Translate({"NN = (1 + 2)", "END"});
  EXPECT_TRUE(t->codes.empty());
}

TEST_F(TranslatorTest, NestingAProgrammerWritesTranslates) {
  // Each construct costs at most two levels: 400 of them stay below the limit.
  for (const auto& text : NestedTexts(400)) {
    Translate(text);
    EXPECT_TRUE(t->codes.empty()) << text.front().substr(0, 40);
  }
}

TEST_F(TranslatorTest, SubEndInsideManyBlocksIsStillInsideABlock) {
  // 256 BEGINs once wrapped the block counter to "no block".
  Translate(JoinLines({{"SUB S"}, Lines("BEGIN", 256), {"SUBEND"}}));
  ASSERT_FALSE(t->codes.empty());
  EXPECT_EQ(t->codes.front(), 23);
}

TEST_F(TranslatorTest, DataBlockPastTwoGigabytesIsRefused) {
  const struct {
    std::vector<std::string> text;
    int32_t line;  // of the refusal
  } cases[] = {
      {{"ARR : ARRAY 1000000000 OF REAL", "END"}, 1},
      {{"AA : ARRAY 200000000 OF REAL", "BB : ARRAY 200000000 OF REAL", "END"}, 2},
      {{"AA : ARRAY 268435455 OF REAL", "BB : ARRAY OF REAL", "END"}, 2},
      {{"RR : ARRAY 100000 OF RECORD AA : ARRAY 100000 OF RECORD XX : REAL END END", "END"}, 1},
      {{"RR : RECORD AA : ARRAY 1000000000 OF RECORD BB : ARRAY 1000000000 OF REAL END END", "END"}, 1},
  };
  for (const auto& c : cases) {
    Translate(c.text);
    EXPECT_EQ(t->codes, std::vector<int32_t>{125}) << c.text.front();
    EXPECT_EQ(t->errorLines, std::vector<int32_t>{c.line}) << c.text.front();
    EXPECT_GE(t->DataSize, 0);
  }
  // The largest block that fits is taken.
  Translate({"AA : ARRAY 268435455 OF REAL", "BB : ARRAY 1 OF INTEGER", "END"});
  EXPECT_TRUE(t->codes.empty());
  EXPECT_EQ(t->DataSize, 268435455 * 8 + 4);
}

}  // namespace
}  // namespace kv::test
