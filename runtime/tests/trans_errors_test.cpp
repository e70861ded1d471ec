// Error lines of the translator, the error count and the progress display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/translator/lexer.h"
#include "runtime/translator/trans_errors.h"
#include "runtime/vm/message_file_writer.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

// Single-byte text, nine bytes long with the brackets and the blank. A letter from A to F or a
// digit placed right after an escape would be read as part of it.
const std::string kMark = "[\xCE\xF8\xE8\xE1\xEA\xE0] ";  // "[Ошибка] "

// Five blanks and the context appear only when there is a file name, which is reduced to its last
// path part for both kinds of slash. An empty extra text adds no parentheses.
TEST(TransErrorLine, TheThreeForms) {
  const struct {
    const char* unit;
    const char* context;
    const char* file;
    int line;
    const char* extra;
    std::string expected;
  } cases[] = {
      {"U.", "CTX", "C:\\work\\prog.kvs", 12, "", "     " + kMark + "U.CTX:prog.kvs(12): msg"},
      {"U.", "", "/home/a/prog.kvs", 3, "", "     " + kMark + "U.prog.kvs(3): msg"},
      {"", "", "prog.kvs", 1, "X1", "     " + kMark + "prog.kvs(1): msg (X1)"},
      {"U.", "CTX", "", 7, "", kMark + "U.(7): msg"},
      {"", "", "", 0, "e", kMark + "(0): msg (e)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatTransError(c.unit, c.context, c.file, c.line, "msg", c.extra), c.expected) << c.expected;
  // Uncut, the line would have 20 + 400 + 7 = 427 characters. It is limited to 255, and the
  // 20-character prefix must survive.
  const std::string longLine = FormatTransError("", "", "f", 1, std::string(400, 'm'), "more");
  EXPECT_EQ(longLine.size(), 255u);
  EXPECT_EQ(longLine.substr(0, 5 + kMark.size() + 6), "     " + kMark + "f(1): ");
}

// Keeps each caption in order, so a test can check both how often the display changed and its
// exact text.
struct Captions : TCaptionControl {
  void SetCaption(const std::string& text) override { seen.push_back(text); }
  std::vector<std::string> seen;
};

// Writes a small message file into a temporary directory and points the lexer's static
// MessageFileName at it. TearDown clears the name because the static outlives the test and the
// directory.
class TransErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    TMessageTable table;
    table["KAVRO"][1] = "bad character";
    table["KAVRO"][48] = "open string";
    table["KAVRO"][51] = "no end";
    table["KGR"][3] = "kgr three";
    const std::string file = (dir.path() / "QEL.ERR").string();
    test::WriteFileBytes(dir.path() / "QEL.ERR", WriteMessageFile(table));
    TKAnalizator::MessageFileName = file;
  }
  void TearDown() override { TKAnalizator::MessageFileName.clear(); }

  // The lexer receives the address of the member source, so the text is moved there first and
  // stays alive while tokens are read.
  void Use(std::vector<std::string> lines) {
    source = std::move(lines);
    lex.Source = &source;
    lex.Reset();
    lex.ActivateModule("KAVRO");
    lex.StartLine();
  }
  // The inner loop reads at least one token per line, so an empty line also reaches its
  // end-of-line token.
  void ReadAll() {
    while (!lex.EndOfText) {
      lex.StartLine();
      do lex.NextToken(false, false);
      while (lex.Token != TokEndOfLine);
    }
  }

  // Members are destroyed in reverse order: lex goes first, before the text and the error list it
  // may point to.
  test::TempDir dir;
  std::vector<std::string> source;
  TTransErrorList errors;
  TKAnalizator lex;
};

TEST_F(TransErrors, LinesCarryMessageLineNumberAndColumn) {
  // The open string is reported at column 6, the last character of its line, not at the quote in
  // column 3. The missing end is charged to the last line, 3.
  Use({"X", "  \"abc", "Y @"});
  lex.ErrorList = &errors;
  lex.FileName = "D:\\src\\prog.kvs";
  lex.UnitName = "Main.";
  ReadAll();
  ASSERT_EQ(errors.Count(), 3);
  EXPECT_EQ(errors[0].Text, "     " + kMark + "Main.prog.kvs(2): open string");
  EXPECT_EQ(errors[0].Column, 6);
  EXPECT_EQ(errors[1].Text, "     " + kMark + "Main.prog.kvs(3): bad character");
  EXPECT_EQ(errors[1].Column, 3);
  EXPECT_EQ(errors[2].Text, "     " + kMark + "Main.prog.kvs(3): no end");
  EXPECT_EQ(lex.ErrorCount, 3);
}

// The second argument of Error chooses the message section. A missing message or module still
// yields a line and a count, with empty text after the colon.
TEST_F(TransErrors, ModuleSectionExtraTextAndTheSmallestColumn) {
  Use({"X"});
  lex.ErrorList = &errors;
  lex.Context = "ctx";
  lex.FileName = "a.kvs";
  lex.Error(3, 1, "GROUT");  // before any character: column 1
  lex.Error(3, 0);           // the core has no message 3 here
  lex.Error(3, 40);          // no such module
  ASSERT_EQ(errors.Count(), 3);
  EXPECT_EQ(errors[0].Text, "     " + kMark + "ctx:a.kvs(0): kgr three (GROUT)");
  EXPECT_EQ(errors[0].Column, 1);
  EXPECT_EQ(errors[1].Text, "     " + kMark + "ctx:a.kvs(0): ");
  EXPECT_EQ(errors[2].Text, "     " + kMark + "ctx:a.kvs(0): ");
  EXPECT_EQ(lex.ErrorCode, 3);
}

TEST_F(TransErrors, WithoutAListErrorsAreOnlyCounted) {
  Captions count;
  Use({"@ @ @"});
  lex.ErrorCountControl = &count;
  ReadAll();
  EXPECT_EQ(lex.ErrorCount, 4);  // three characters and the missing end
  EXPECT_EQ(count.seen, (std::vector<std::string>{"   1", "   2", "   3", "   4"}));
}

TEST_F(TransErrors, DamagedOrMissingMessageFileCostsOnlyTheText) {
  for (const std::string& bytes : {std::string("ERR20garbage-garbage-garbage"), std::string()}) {
    TKAnalizator fresh;
    test::WriteFileBytes(dir.path() / "BAD.ERR", bytes);
    // An empty byte string stands for the missing file: NONE.ERR is not written. Without a file
    // name in the lexer the line has no indent.
    TKAnalizator::MessageFileName = bytes.empty() ? (dir.path() / "NONE.ERR").string()
                                                  : (dir.path() / "BAD.ERR").string();
    TTransErrorList list;
    fresh.ErrorList = &list;
    fresh.Error(1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].Text, kMark + "(0): ");
  }
}

// At namespace scope, so the hook's lambda can count without capturing anything.
int gPumped = 0;

// 300 lines pass 128 and 256 but not 384, hence two reports and two hook calls.
TEST_F(TransErrors, ProgressEveryHundredAndTwentyEightLines) {
  Captions progress;
  Use(std::vector<std::string>(300, "X"));
  lex.ProgressControl = &progress;
  gPumped = 0;
  TKAnalizator::ProcessMessagesHook = [] { ++gPumped; };
  ReadAll();
  // The hook is static and would otherwise stay set for later tests.
  TKAnalizator::ProcessMessagesHook = nullptr;
  EXPECT_EQ(progress.seen, (std::vector<std::string>{" 128", " 256"}));
  EXPECT_EQ(gPumped, 2);
  // A direct call shows the number at once, whatever the interval; after the text has been read it
  // is one past the last line.
  lex.ShowProgress();
  EXPECT_EQ(progress.seen.back(), " 301");
}

}  // namespace
}  // namespace kv

#ifdef KV_QEL_ERR
namespace kv {
namespace {

// Every error the lexer and the dictionaries raise has its text in the library's message file.
TEST(TransErrorMessages, TheMessageFileHoldsTheLexerAndDictionaryCodes) {
  // Built only when KV_QEL_ERR gives the path of the message file.
  TKvErrors messages;
  messages.Open(KV_QEL_ERR);
  ASSERT_TRUE(messages.Opened());
  for (int code : {1, 48, 50, 51, 84, 85, 86, 89})
    EXPECT_FALSE(messages.GetMessage("KAVRO", code).empty()) << code;
}

}  // namespace
}  // namespace kv
#endif
