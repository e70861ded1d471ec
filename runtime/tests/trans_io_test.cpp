// PRINT and INPUT, the simple statements, models, properties and SETLEN: the cells they
// compile to, their errors, and translated PRINT and INPUT run by the interpreter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/tests/translated_run_fixture.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

// Checks the cells and error codes that single statements translate to, then runs small translated
// programs for their console and file output. Last puts the statement between a CLS and an END,
// translates the text and cuts out the cells between those two marks. Errors adds the closing END
// and hands back the reported codes. Both leave the translator in t, so a test can go on to look
// at codes, slots or records until the next translation. TransIoRunTest goes further and passes
// the translated code to the interpreter.
class TransIoTest : public TranslatorTest {
 protected:
  // The cells of the last line's statement, after the setup lines.
  std::vector<TOperandCell> Last(std::vector<std::string> setup, const std::string& statement) {
    setup.push_back("CLS");  // a mark before the statement
    setup.push_back(statement);
    setup.push_back("END");
    Translate(std::move(setup));
    // These defaults stand when a mark is not found: the range then runs from the first cell to
    // the last one emitted.
    int32_t from = 0, end = t->PC;
    // Starts at 3 to step over the header cells that open the code.
    for (int32_t i = 3; i < t->PC; ++i) {
      const int16_t tag = t->Code[static_cast<size_t>(i)].Tag;
      // The last CLS cell wins, so cells emitted by the setup lines stay out of the result.
      if (tag == 65) from = i + 1;
      // The closing END emits tag 44. It is excluded, so the expected lists hold nothing but the
      // statement's own cells.
      if (tag == 44) end = i;
    }
    return std::vector<TOperandCell>(t->Code.begin() + from, t->Code.begin() + end);
  }
  std::vector<int32_t> Errors(std::vector<std::string> text) {
    // Without a closing END the text would report an error of its own besides the one under test.
    text.push_back("END");
    Translate(std::move(text));
    return t->codes;
  }
  using Codes = std::vector<int32_t>;
};

// ---------------------------------------------------------------- PRINT and INPUT

TEST_F(TransIoTest, PrintItemsFormatsAndFiles) {
  // The closing cell 40 carries the target: 0 for the console, 1 for >> and -1 for > or <. A
  // literal format sits inside its 68 cell, as 8 and 2 do in the first case, while a variable
  // format follows a 68 cell holding 1e37. An unquoted path is taken whole, blanks included, but
  // F$ + ".txt" is compiled as an expression.
  struct Case {
    const char* text;
    std::vector<TOperandCell> cells;
  } cases[] = {
      {"PRINT \"A\", XX : 8 : 2 #", Cells{Txt("A"), C(N(1601)), C(N(68, 8)), C(N(68, 2)), C(N(66)), C(W(40, 0))}.v},
      {"PRINT XX >> out.txt", Cells{C(N(1601)), Txt("out.txt"), C(W(40, 1))}.v},
      {"PRINT XX, \"s\" : XX > C:\\my dir\\f.txt",
       Cells{C(N(1601)), Txt("s"), C(N(68, 1e37)), C(N(1601)), Txt("C:\\my dir\\f.txt"), C(W(40, -1))}.v},
      {"PRINT \"x\" < F$ + \".txt\"", Cells{Txt("x"), C(N(1101)), Txt(".txt"), C(N(91)), C(W(40, -1))}.v},
      {"PRINT", Cells{C(W(40, 0))}.v},
      {"PRINT #", Cells{C(N(66)), C(W(40, 0))}.v},
      // A literal of exactly 8 characters takes a second cell for its closing quote.
      {"PRINT \"12345678\" + \"9\"", Cells{Txt("12345678"), Txt("9"), C(N(91)), C(W(40, 0))}.v},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // INPUT creates its variables, so XX gets slot 1601 and F$ slot 1101. PRINT creates none and
    // would answer an unknown XX with error 19.
    EXPECT_CELLS(Last({"INPUT XX, F$"}, c.text), c.cells);
    EXPECT_TRUE(t->codes.empty());
  }
  // Ties the two-cell claim to the helper itself, since the case above compares against whatever
  // Txt builds.
  EXPECT_EQ(Txt("12345678").size(), 2u);
}

TEST_F(TransIoTest, InputTakesVariablesOfEveryKind) {
  // V 3 folds into the single cell 2003, while V(NN) pushes the index and then 2000. ARR[2]
  // becomes byte offset 8, one REAL past the start, and REC.K lies at 24, right behind the three
  // REALs of ARR.
  EXPECT_CELLS(Last({"ARR : ARRAY 3 OF REAL", "REC : RECORD K : INTEGER END"},
                    "INPUT A$, NN, V 3, ARR[2], REC.K, V(NN) << data.txt"),
               (Cells{C(N(1101)), C(N(1601)), C(N(2003)), C(WO(1600, 11, 8)), C(N(99, 24)), C(WO(1595, 1, 0)),
                      C(N(1601)), C(N(2000)), Txt("data.txt"), C(W(39, 1))}
                    .v));
  EXPECT_TRUE(t->codes.empty());
  // The file name is a literal and takes no string slot, so the counter moves by one, from 1101.
  EXPECT_EQ(t->NextStringSlot, 1102);  // A$ and NN were made by the statement
  EXPECT_EQ(t->NextNumberSlot, 1602);
}

TEST_F(TransIoTest, InputAndPrintErrors) {
  // One code per text also shows that a refused statement sets off no further errors. In the last
  // case an item takes two formats, so the third colon is left over and gives 31, the code that
  // surplus text after an assignment gets.
  struct Case {
    std::vector<std::string> text;
    Codes codes;
  } cases[] = {
      {{"PRINT YY"}, {19}},
      {{"INPUT 5"}, {15}},
      {{"INPUT \"prompt\", A$"}, {15}},
      {{"PRINT 1 : \"w\""}, {39}},
      {{"PRINT 1 > \"a\" \"b\""}, {42}},
      {{"PRINT 1 >"}, {38}},
      {{"PRINT 1 : 2 : 3 : 4"}, {31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text[0]);
    EXPECT_EQ(Errors(c.text), c.codes);
  }
}

// ---------------------------------------------------------------- simple statements

TEST_F(TransIoTest, SimpleStatements) {
  auto op = [](int tag) { return C(N(tag)); };
  // Arguments come before the operation, and the operation cell carries no argument count: COLOR
  // with one or two values ends in the same 42, and SAVEMODEL with one or two names in the same
  // 16. The LOADMODEL options put their own cell, 13, 14 or 15, ahead of the final 17.
  struct Case {
    const char* text;
    std::vector<TOperandCell> cells;
  } cases[] = {
      {"MESSAGES", Cells{C(W(30, 1))}.v},
      {"MESSAGES OFF", Cells{C(W(30, 0))}.v},
      {"TRASE OFF", Cells{C(W(34, 0))}.v},
      {"KILL P", Cells{C(W(33, 1))}.v},
      {"KILL K", Cells{C(W(33, 12))}.v},
      {"KILL V", Cells{C(W(33, 2000))}.v},
      {"COLOR 1, 2 + 3", Cells{C(N(99, 1)), C(N(99, 2)), C(N(99, 3)), op(60), op(42)}.v},
      {"COLOR 4", Cells{C(N(99, 4)), op(42)}.v},
      {"SETFLOATPREC(3)", Cells{C(N(99, 3)), op(-27)}.v},
      {"SETERRORMSG \"e\"", Cells{Txt("e"), op(-26)}.v},
      {"UNLOADMODEL \"m\"", Cells{Txt("m"), op(-24)}.v},
      {"ENTERMSGLOOP()", Cells{op(-20)}.v},
      {"LEAVEMSGLOOP()", Cells{op(-23)}.v},
      {"SHOWDISP()", Cells{op(-21)}.v},
      {"HIDEDISP()", Cells{op(-22)}.v},
      {"SAVEMODEL \"f\", \"o\"", Cells{Txt("f"), Txt("o"), op(16)}.v},
      {"SAVEMODEL \"f\"", Cells{Txt("f"), op(16)}.v},
      {"LOADMODEL \"f\"", Cells{Txt("f"), op(17)}.v},
      {"LOADMODEL \"f\", RESET \"m\"", Cells{Txt("f"), Txt("m"), op(14), op(17)}.v},
      {"LOADMODEL \"f\", VIRTUAL \"c\"", Cells{Txt("f"), Txt("c"), op(15), op(17)}.v},
      {"LOADMODEL IMPORT, \"f\"", Cells{Txt("f"), op(13), op(17)}.v},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(Last({}, c.text), c.cells);
    EXPECT_TRUE(t->codes.empty());
  }
}

TEST_F(TransIoTest, SimpleStatementErrors) {
  // The punctuation codes are shared between statements: 9 for a missing opening bracket, 10 for a
  // missing comma and 2 for a missing closing bracket. SETLEN answers 122 both for an undeclared
  // name and for an array of fixed length.
  struct Case {
    std::vector<std::string> text;
    Codes codes;
  } cases[] = {
      {{"KILL X"}, {20}},
      {{"KILL"}, {20}},
      {{"ENTERMSGLOOP"}, {9}},
      {{"SHOWDISP("}, {2}},
      {{"LOADMODEL IMPORT \"f\""}, {10}},
      {{"LOADMODEL \"f\", X"}, {132}},
      {{"SETLEN(ARR, 3)"}, {122}},
      {{"ARR : ARRAY 3 OF REAL", "SETLEN(ARR, 3)"}, {122}},
      {{"DYN : ARRAY OF REAL", "SETLEN DYN, 3"}, {9}},
      {{"DYN : ARRAY OF REAL", "SETLEN(DYN 3)"}, {10}},
      {{"DYN : ARRAY OF REAL", "SETLEN(DYN, 3"}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.back());
    EXPECT_EQ(Errors(c.text), c.codes);
  }
}

TEST_F(TransIoTest, SetLenAndProperties) {
  // A dynamic array takes one pointer in the data block, so whatever is declared after DYN starts
  // at this offset, and the expected values hold for any pointer size.
  const int32_t ptr = static_cast<int32_t>(sizeof(void*));
  EXPECT_CELLS(Last({"DYN : ARRAY OF REAL"}, "SETLEN(DYN, 10)"), (Cells{C(WO(1598, 0, 0)), C(N(99, 10)), C(N(77))}.v));
  EXPECT_TRUE(t->codes.empty());

  // The order matters: DYN lies at 0, REC at ptr and REC.S at ptr + 8, behind the REAL field X.
  // The INPUT line gives S$ slot 1101.
  const std::vector<std::string> decl = {"DYN : ARRAY OF REAL", "REC : RECORD X : REAL; S : RECORD K : INTEGER END END",
                                         "INPUT S$"};
  // GETPROP needs a place to store into and creates NEWNUM in slot 1601 when the name is unknown.
  // PUTPROP takes a value, so there 1 + 2 is compiled as an ordinary expression.
  struct Case {
    const char* text;
    std::vector<TOperandCell> cells;
  } cases[] = {
      {"GETPROP(\"P\", S$)", Cells{Txt("P"), C(N(1101)), C(N(-19))}.v},
      {"GETPROP(\"P\", NEWNUM)", Cells{Txt("P"), C(N(1601)), C(N(-19))}.v},
      {"GETPROP(\"P\", DYN)", Cells{Txt("P"), C(WO(1598, 0, 0)), C(N(-19))}.v},
      {"GETPROP(\"P\", REC.X)", Cells{Txt("P"), C(N(99, ptr)), C(WO(1595, 2, 0)), C(N(-19))}.v},
      {"PUTPROP(\"P\", DYN)", Cells{Txt("P"), C(WO(1598, 0, 0)), C(N(-18))}.v},
      {"PUTPROP(\"P\", 1 + 2)", Cells{Txt("P"), C(N(99, 1)), C(N(99, 2)), C(N(60)), C(N(-18))}.v},
      {"PUTPROP(\"P\", \"v\")", Cells{Txt("P"), Txt("v"), C(N(-18))}.v},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(Last(decl, c.text), c.cells);
    EXPECT_TRUE(t->codes.empty());
  }

  // A whole record, or a record-kind field, goes as its type signature and its place.
  for (const char* text : {"GETPROP(\"P\", REC)", "PUTPROP(\"P\", REC.S)"}) {
    SCOPED_TRACE(text);
    const bool sub = std::string(text).find("REC.S") != std::string::npos;
    const auto cells = Last(decl, text);
    EXPECT_TRUE(t->codes.empty());
    // Must come after Last, because the records looked up here are those of the text just
    // translated.
    const std::string signature = t->Records.TypeSignature(sub ? "REC.S" : "REC");
    ASSERT_FALSE(signature.empty());
    const int32_t place = t->Records.FindField(sub ? "REC.S" : "REC")->Offset;
    EXPECT_EQ(place, sub ? ptr + 8 : ptr);
    // The signature travels as a text literal, then a 132 cell gives the byte offset, and the last
    // cell tells putting (-18) from getting (-19).
    EXPECT_CELLS(cells, (Cells{Txt("P"), Txt(signature), C(A(132, place)), C(N(sub ? -18 : -19))}.v));
  }
}

TEST_F(TransIoTest, PropertyErrors) {
  const std::vector<std::string> decl = {"REC : RECORD X : REAL END"};
  struct Case {
    const char* text;
    Codes codes;
  } cases[] = {
      {"GETPROP(\"P\", REC.NOPE)", {57}}, {"GETPROP(\"P\", 5)", {15}}, {"GETPROP(\"P\", XX) + 1", {3}},
      {"GETPROP(\"P\" XX)", {10}},        {"GETPROP \"P\", XX", {9}},  {"PUTPROP(\"P\", REC.NOPE)", {57}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh copy for each case, so that one statement does not pile up behind another.
    std::vector<std::string> text = decl;
    text.push_back(c.text);
    EXPECT_EQ(Errors(text), c.codes);
  }
}

// ---------------------------------------------------------------- run

class TransIoRunTest : public TranslatedRunFixture {
 protected:
  void RunText(std::vector<std::string> text) {
    // A failed ASSERT leaves RunText alone, not the calling test: nothing is run, and the caller's
    // own checks still follow.
    ASSERT_TRUE(TranslateText(std::move(text), "P.KVS")) << ::testing::PrintToString(t.codes);
    Run(TranslatedCode());
  }
};

TEST_F(TransIoRunTest, PrintWritesTheConsoleAndFiles) {
  TempDir dir;
  const std::string file = (dir / "out.txt").string();
  const std::string name = "\"" + file + "\"";
  RunText({"PRINT \"A\", 2.5, 1 / 3 : 5 #", "PRINT \"B\"", "PRINT 7 > " + name, "PRINT 2.5 >> " + name, "END"});
  EXPECT_TRUE(boxes.empty());
  // The # holds back the line end, so B follows directly on the first line. The 5 gives 1 / 3 five
  // decimals, and 2.5 without a format loses its trailing zeros.
  EXPECT_EQ(HeadlessConsole().Output, "A2.50.33333B\n");
  // To a file the decimals stay.
  EXPECT_EQ(ReadFileBytes(file), "7.000\r\n2.500\r\n");
}

TEST_F(TransIoRunTest, InputReadsAFileIntoNewVariables) {
  TempDir dir;
  const std::string file = (dir / "in.txt").string();
  WriteFileBytes(file, "12.5 word\r\n");
  // One input line fills both variables, and the second statement can use them because INPUT has
  // already created them: 12.5 + 1 gives 13.5.
  RunText({"INPUT NN, W$ < \"" + file + "\"", "PRINT NN + 1, \"-\", W$", "END"});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(HeadlessConsole().Output, "13.5-word\n");
}

}  // namespace
}  // namespace kv::test
