// Tokens, lines, lookahead and recovery of the translator's lexer.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/translator/lexer.h"

namespace kv {
namespace {

// Feeds source lines to one TKAnalizator and turns its tokens into text for comparison. The
// analyser holds a pointer to the source member, so Use replaces the contents of that vector and
// rewinds before each case.
class Lexer : public ::testing::Test {
 protected:
  void Use(std::vector<std::string> lines, std::vector<const char*> modules = {}) {
    source = std::move(lines);
    lex.Source = &source;
    // Reset switches every module off, so modules are activated after it; without KAVRO not even
    // PRINT is a known word. StartLine comes last, when source and words are in place.
    lex.Reset();
    lex.ActivateModule("KAVRO");
    for (const char* m : modules) lex.ActivateModule(m);
    lex.Token = 0;
    lex.StartLine();
  }

  // The current token as text: its code, and for names, numbers, strings and "$" words
  // what it carries.
  std::string Describe() const {
    const int t = lex.Token;
    switch (t) {
      case TokName:
      case TokStrVariable:
        return std::to_string(t) + ":" + lex.Word;
      case TokModuleStrWord:
        return "96:" + std::to_string(lex.WordCode);
      case TokNumber: {
        char buf[32];
        // Gives the shortest form that reads back the same, so 5 prints as 5 and not as 5.000000.
        auto r = std::to_chars(buf, buf + sizeof buf, lex.NumberValue);
        return "99:" + std::string(buf, r.ptr);
      }
      case TokString: {
        std::string s = "98:";
        for (char c : lex.StringValue) s += c ? std::string(1, c) : std::string("\\0");
        return s;
      }
      default:
        return std::to_string(t);
    }
  }

  // The tokens of the current line up to its end mark, the first in statement position.
  std::string LineTokens() {
    std::string out;
    bool first = true;
    // The bound ends the loop if the end mark never comes.
    for (int guard = 0; guard < 200; ++guard) {
      lex.NextToken(false, first);
      first = false;
      if (!out.empty()) out += ' ';
      out += Describe();
      if (lex.Token == TokEndOfLine) break;
    }
    return out;
  }

  std::vector<std::string> source;
  TKAnalizator lex;
};

TEST_F(Lexer, TokensOfOneLine) {
  const struct {
    const char* line;
    const char* tokens;
  } cases[] = {
      {"A1", "7 99:1 100"},
      {"P12 X2", "1 99:12 5 99:2 100"},
      {"AB1", "0:AB1 100"},
      {"P_1", "0:P_1 100"},
      {"Q12", "0:Q12 100"},
      {"X2Y", "0:X2Y 100"},
      {"X. 5", "5 99:5 100"},
      {"X 5", "5 99:5 100"},
      {"REC.FIELD", "0:REC 65 0:FIELD 100"},
      {"REC .FIELD", "0:REC 0:FIELD 100"},
      {"A[1].B", "7 82 99:1 83 65 0:B 100"},
      {"ACTIONS.X", "-17 65 5 100"},
      {"PRINT \"abc\" ! comment", "40 98:abc\" 100"},
      {"print Print PRINT", "40 40 40 100"},
      {"=< => >< # <> >= <= >> <<", "74 73 72 72 72 73 74 76 77 100"},
      {"<-", "70 61 100"},
      {"a=-1", "7 75 61 99:1 100"},
      {"; , : ( ) [ ] \\ + * / ^", "85 69 68 66 67 82 83 84 60 62 63 64 100"},
      {"1.5 .5 1.2.3 007 12.", "99:1.5 99:5 99:1.2 99:3 99:7 99:12 100"},
      {"3.25E2", "99:3.25 0:E2 100"},
      {"NAME$ a1$", "97:NAME$ 97:a1$ 100"},
      {"\"\"", "98:\" 100"},
      {"\"a!b\" \"x\"", "98:a!b\" 98:x\" 100"},
      {"\xCF\xD0\xC8\xC2\xC5\xD2 \xEF\xF0\xE8", "0:\xCF\xD0\xC8\xC2\xC5\xD2 0:\xEF\xF0\xE8 100"},
      {"  ! only a comment", "100"},
  };
  // A single-letter word splits from digits after it, so P12 gives word 1 and number 12, but a
  // letter behind the digits makes X2Y one name. A dot with a space before it is dropped, so .5
  // reads as 5. A string keeps its closing quote as the last character.
  for (const auto& c : cases) {
    Use({c.line});
    EXPECT_EQ(LineTokens(), c.tokens) << c.line;
    EXPECT_EQ(lex.ErrorCount, 0) << c.line;
  }
}

TEST_F(Lexer, ModuleWordsWithDollar) {
  const struct {
    const char* line;
    const char* module;
    const char* tokens;
  } cases[] = {
      {"MIN$ CURDATE$ curtime", "KDB", "96:115 96:140 141 100"},
      {"SET$ STRUCT$ X$", "SETS", "96:101 96:102 97:X$ 100"},
      {"MIN$", "KGR", "97:MIN$ 100"},
      {"GROUT GRMODE", "KGR", "102 161 100"},
  };
  // The same spelling depends on the active module: MIN$ is word 115 under KDB and a plain string
  // variable under KGR.
  for (const auto& c : cases) {
    Use({c.line}, {c.module});
    EXPECT_EQ(LineTokens(), c.tokens) << c.line;
  }
}

TEST_F(Lexer, CharactersThatFormNoWordAreErrorOne) {
  const struct {
    const char* line;
    const char* tokens;
  } cases[] = {
      {"==", "0:== 100"},
      {"X @ Y", "5 0:@ 6 100"},
      {"$", "0:$ 100"},
      {"_A", "0:_ 7 100"},
      {"\xA8", "0:\xA8 100"},  // only 192..255 are Cyrillic letters
  };
  // The bad character comes out as a name token and lexing goes on behind it, so X @ Y still
  // yields 6 for Y; == counts as one error, not two.
  for (const auto& c : cases) {
    Use({c.line});
    EXPECT_EQ(LineTokens(), c.tokens) << c.line;
    EXPECT_EQ(lex.ErrorCount, 1) << c.line;
    EXPECT_EQ(lex.ErrorCode, 1) << c.line;
  }
}

TEST_F(Lexer, UnclosedStringEndsTheLineWithErrorFortyEight) {
  Use({"PRINT \"abc", "X"});
  EXPECT_EQ(LineTokens(), "40 100");
  // Four characters: a zero stands where a closed string has its quote. The explicit size keeps
  // that zero.
  EXPECT_EQ(lex.StringValue, std::string("abc\0", 4));
  EXPECT_EQ(lex.ErrorCode, 48);
  EXPECT_EQ(lex.ErrorCount, 1);
  lex.NextToken(false, false);  // the line stays at its end
  EXPECT_EQ(lex.Token, TokEndOfLine);
  lex.StartLine();
  EXPECT_EQ(LineTokens(), "5 100");
}

TEST_F(Lexer, BlankLinesAreSkippedButCounted) {
  Use({"", "   ", "PRINT  \r", "X"});
  lex.NextToken(false, true);
  EXPECT_EQ(lex.Token, 40);
  EXPECT_EQ(lex.LineNo, 3);
  EXPECT_EQ(lex.Line, "PRINT");
  EXPECT_EQ(lex.LineSize, 6);
  // Each line adds its trimmed length plus 2: 0 + 2, 0 + 2 and 5 + 2 for PRINT. LineSize adds only
  // 1.
  EXPECT_EQ(lex.TextOffset, 2 + 2 + 7);
  lex.NextToken(false, false);
  EXPECT_EQ(lex.Token, TokEndOfLine);
  lex.StartLine();
  EXPECT_EQ(LineTokens(), "5 100");
  EXPECT_EQ(lex.LineNo, 4);
  EXPECT_FALSE(lex.EndOfText);
}

TEST_F(Lexer, TextWithoutEndGetsErrorFiftyOneAndAClosingStatement) {
  for (int depth : {0, 1}) {
    Use({"X"});
    // Set after Use, whose Reset clears the depth. At depth 0 the supplied closing token is 44, at
    // depth 1 it is 43.
    lex.SubDepth = depth;
    EXPECT_EQ(LineTokens(), "5 100");
    lex.StartLine();
    EXPECT_EQ(LineTokens(), depth == 0 ? "44 100" : "43 100");
    EXPECT_TRUE(lex.EndOfText);
    EXPECT_EQ(lex.ErrorCount, 1);
    // The supplied statement counts as a line after the last one.
    EXPECT_EQ(lex.LineNo, 2);
  }
  Use({});
  EXPECT_EQ(LineTokens(), "44 100");
  EXPECT_TRUE(lex.EndOfText);
  EXPECT_EQ(lex.ErrorCount, 1);
  Use({"", "  "});
  EXPECT_EQ(LineTokens(), "44 100");
  EXPECT_EQ(lex.LineNo, 3);
}

TEST_F(Lexer, SkippingLineEnds) {
  Use({"PRINT ! c", "", "  X", "Y"});
  lex.NextToken(true, true);
  EXPECT_EQ(lex.Token, 40);
  lex.NextToken(true, false);
  EXPECT_EQ(lex.Token, 5);
  EXPECT_EQ(lex.LineNo, 3);
  lex.NextToken(false, false);
  EXPECT_EQ(lex.Token, TokEndOfLine);
}

TEST_F(Lexer, PeekTokenLooksAheadAndRestores) {
  Use({"A 5", "B"});
  lex.NextToken(false, true);
  ASSERT_EQ(lex.Token, 7);
  EXPECT_EQ(lex.PeekToken(false), TokNumber);
  EXPECT_EQ(lex.Token, 7);
  lex.NextToken(false, false);
  EXPECT_EQ(lex.Token, TokNumber);
  EXPECT_EQ(lex.NumberValue, 5);
  // Across the line end: the next line is read and put back.
  EXPECT_EQ(lex.PeekToken(true), TokName);
  EXPECT_EQ(lex.LineNo, 1);
  EXPECT_EQ(lex.Line, "A 5");
  EXPECT_EQ(lex.TextOffset, 5);
  lex.NextToken(false, false);
  EXPECT_EQ(lex.Token, TokEndOfLine);
  lex.StartLine();
  EXPECT_EQ(LineTokens(), "0:B 100");

  Use({"X"}, {"KGR"});
  EXPECT_EQ(lex.PeekToken(false), 5);
  // Tells which module supplied the word: 0 for KAVRO's X, 1 for KGR's grout below.
  EXPECT_EQ(lex.PeekModule, 0);
  Use({"grout"}, {"KGR"});
  EXPECT_EQ(lex.PeekToken(false), 102);
  EXPECT_EQ(lex.PeekModule, 1);
}

TEST_F(Lexer, ExpectSkipsToWhatMayFollow) {
  // Allowed: nothing happens.
  Use({"X ; Y"});
  lex.NextToken(false, true);
  lex.Expect({5}, {}, 31);
  EXPECT_EQ(lex.ErrorCount, 0);
  EXPECT_EQ(lex.Token, 5);
  // Skipped to an allowed token.
  Use({"X , Y ; Z"});
  lex.NextToken(false, true);
  // X is not allowed, so error 31 is set and X , Y are skipped; the semicolon itself is left as
  // the current token.
  lex.Expect({TokSemicolon}, {}, 31);
  EXPECT_EQ(lex.ErrorCode, 31);
  EXPECT_EQ(lex.Token, TokSemicolon);
  // Stopped at a follow token.
  Use({"X , Y ) ; Z"});
  lex.NextToken(false, true);
  lex.Expect({TokSemicolon}, {67}, 2);
  EXPECT_EQ(lex.Token, 67);
  // Stopped at the line end; negative codes are never members.
  Use({"X -17 Y"});
  lex.NextToken(false, true);
  // None of these codes stops the skipping, so the line end has to, even though it is in neither
  // list.
  lex.Expect({-17, 300}, {-50}, 5);
  EXPECT_EQ(lex.Token, TokEndOfLine);
  EXPECT_EQ(lex.ErrorCount, 1);
}

TEST_F(Lexer, SkipStatementStopsAtSemicolonOrLineEnd) {
  Use({"A B C ; D", "E F"});
  lex.NextToken(false, true);
  lex.SkipStatement();
  EXPECT_EQ(lex.Token, TokSemicolon);
  lex.SkipStatement();  // already there
  EXPECT_EQ(lex.Token, TokSemicolon);
  // SkipStatement doesn't consume the semicolon, so reaching the next statement needs this step.
  lex.NextToken(false, true);
  EXPECT_EQ(lex.Token, 10);  // D
  lex.SkipStatement();
  EXPECT_EQ(lex.Token, TokEndOfLine);
  EXPECT_EQ(lex.LineNo, 1);
}

TEST_F(Lexer, HugeAndLongLiteralsStaySafe) {
  Use({std::string(6000, '9') + " " + "0." + std::string(6000, '0') + "1 " + "1." + std::string(6000, '5'),
       std::string(100000, 'Q') + "1"});
  lex.NextToken(false, true);
  // 6000 nines exceed the range of a double and give infinity; the 1 after 6000 zeros is too small
  // and gives 0.
  EXPECT_EQ(lex.NumberValue, HUGE_VAL);
  lex.NextToken(false, false);
  EXPECT_EQ(lex.NumberValue, 0);
  lex.NextToken(false, false);
  EXPECT_EQ(lex.Token, TokNumber);
  EXPECT_FALSE(std::isnan(lex.NumberValue));
  lex.NextToken(false, false);
  lex.StartLine();
  lex.NextToken(false, true);
  EXPECT_EQ(lex.Token, TokName);
  EXPECT_EQ(lex.Word.size(), 100001u);
}

TEST_F(Lexer, ResetClearsTheCountersAndSwitchesModulesOff) {
  Use({"@"}, {"KGR"});
  lex.SubDepth = 2;
  // Raises the count first, so that clearing it can be seen.
  lex.NextToken(false, false);
  EXPECT_EQ(lex.ErrorCount, 1);
  lex.Reset();
  EXPECT_EQ(lex.ErrorCount, 0);
  EXPECT_EQ(lex.ErrorCode, 0);
  EXPECT_EQ(lex.LineNo, 0);
  EXPECT_EQ(lex.TextOffset, 0);
  EXPECT_EQ(lex.SubDepth, 0);
  // ModuleList lives outside the analyser, so a module left active would still be there for the
  // next use.
  for (const TDicModule& m : ModuleList) EXPECT_FALSE(m.IsActive());
  EXPECT_EQ(lex.LookupWord("PRINT", false), 0);
}

}  // namespace
}  // namespace kv
