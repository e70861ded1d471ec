// Control statements: the jump code they emit, their errors, and translated programs run by
// the interpreter.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <string>
#include <vector>

#include "runtime/tests/translated_run_fixture.h"
#include "runtime/vm/variables.h"

namespace kv::test {
namespace {

using StmtCells = std::vector<TOperandCell>;

// The statement cells of a translated text: everything after the three header cells.
StmtCells Body(const TSTR& t) { return StmtCells(t.Code.begin() + 3, t.Code.end()); }

// Jump targets are absolute cell numbers, and the body starts at cell 3. A false first condition
// jumps from cell 8 to 12, the ELSE branch, and the THEN branch ends with a jump at 11 over it to
// 14. The IF without ELSE needs just the one jump, from 17 to 20.
TEST_F(TranslatorTest, IfWithAndWithoutElse) {
  // The ELSE on the next line still belongs to the first IF.
  Translate({"AA = 1", "IF AA > 0 THEN BB = 1", "ELSE BB = 2", "IF AA = 1 THEN BB = 3", "END"});
  ASSERT_TRUE(t->codes.empty());
  EXPECT_CELLS(Body(*t), (StmtCells{N(99, 1), W(92, 1601),
                                N(1601), N(99, 0), N(71), A(22, 12), N(99, 1), W(92, 1602), A(21, 14),
                                N(99, 2), W(92, 1602),
                                N(1601), N(99, 1), N(75), A(22, 20), N(99, 3), W(92, 1602),
                                A(44, 0)}));
}

TEST_F(TranslatorTest, ForLoopCode) {
  // Without STEP: the test is "<=" and the increment jumps back to the store (L0 = 4).
  Translate({"FOR II = 1 TO 3 DO SS = II", "END"});
  ASSERT_TRUE(t->codes.empty());
  // Cell 4 stores the loop variable for both the start value and the incremented one, as each is
  // left as the latest value when control gets there. The test at 5 to 8 therefore comes before
  // the first pass too, and leaves the loop for cell 15.
  EXPECT_CELLS(Body(*t), (StmtCells{N(99, 1), W(92, 1601), N(1601), N(99, 3), N(74), A(22, 15),
                                N(1601), W(92, 1602),
                                N(1601), N(99, 1), N(60), A(21, 4),
                                A(44, 0)}));
  // A negative literal step counts down: only the test changes, to ">=".
  Translate({"FOR II = 3 TO 1 STEP -1 DO SS = II", "END"});
  ASSERT_TRUE(t->codes.empty());
  EXPECT_CELLS(Body(*t), (StmtCells{N(99, 3), W(92, 1601), N(1601), N(99, 1), N(73), A(22, 15), N(1601), W(92, 1602),
                                N(1601), N(99, -1), N(60), A(21, 4), A(44, 0)}));
}

TEST_F(TranslatorTest, ForWithAVariableStepTestsTheStepsSign) {
  // (v - limit) * SGN(SGN(step) + 0.5) <= 0, and the written sign is applied to the step.
  Translate({"DD = 2", "FOR II = 1 TO 9 STEP -DD DO SS = II", "END"});
  ASSERT_TRUE(t->codes.empty());
  // Cell 48 negates and 56 takes the sign. Adding 0.5 keeps a zero step from cancelling the test:
  // SGN(0) + 0.5 has sign 1, so it counts as upward, while -1 + 0.5 still has sign -1. Here the
  // step is -2, so (1 - 9) * -1 = 8 is not <= 0 and the loop runs no pass.
  EXPECT_CELLS(Body(*t), (StmtCells{N(99, 2), W(92, 1601),
                                N(99, 1), W(92, 1602),
                                N(1602), N(99, 9), N(61), N(1601), N(48), N(56), N(99, 0.5), N(60), N(56), N(62),
                                N(99, 0), N(74), A(22, 27),
                                N(1602), W(92, 1603),
                                N(1602), N(1601), N(48), N(60), A(21, 6),
                                A(44, 0)}));
}

TEST_F(TranslatorTest, WhileWithBreakInABlock) {
  Translate({"II = 0", "WHILE II < 3 DO BEGIN II = II + 1; IF II = 2 THEN BREAK END", "END"});
  ASSERT_TRUE(t->codes.empty());
  // BREAK is the jump at cell 17 to 19, the first cell behind the loop. When the IF is false, cell
  // 16 skips it and lands on 18, which goes back to the loop's test at 5.
  EXPECT_CELLS(Body(*t), (StmtCells{N(99, 0), W(92, 1601),
                                N(1601), N(99, 3), N(70), A(22, 19),
                                N(1601), N(99, 1), N(60), W(92, 1601),
                                N(1601), N(99, 2), N(75), A(22, 18), A(21, 19),
                                A(21, 5),
                                A(44, 0)}));
}

TEST_F(TranslatorTest, ControlStatementErrorsAndTheirLines) {
  struct Case {
    std::vector<std::string> text;
    std::vector<int32_t> codes;
    std::vector<int32_t> lines;
  } cases[] = {
      {{"AA = 1", "IF AA > 1 AA = 2", "END"}, {11}, {2}},
      {{"AA = 1", "IF AA = 1 THEN BB = 1 ELSE 5", "END"}, {5}, {2}},
      {{"FOR 5 = 1 TO 2 DO AA = 1", "END"}, {15}, {1}},
      {{"FOR II 1 TO 2 DO JUMP 1", "1: END"}, {8}, {1}},
      {{"FOR II = 1 2 DO AA = 1", "END"}, {14}, {1}},
      {{"FOR II = 1 TO 2 AA = 1", "END"}, {18}, {1}},
      {{"FOR V(1) = 1 TO 2 DO AA = 1", "END"}, {29}, {1}},
      {{"FOR II = 1 TO 2 STEP QQ DO AA = 1", "END"}, {19}, {1}},
      {{"FOR II = 1 TO 2 STEP \"x\" DO AA = 1", "END"}, {35}, {1}},
      {{"ARR : ARRAY 3 OF REAL", "FOR ARR = 1 TO 2 DO AA = 1", "END"}, {119}, {2}},
      {{"AA = 1", "WHILE AA > 1 AA = 2", "END"}, {18}, {2}},
      {{"REPEAT AA = 1", "", "END"}, {52}, {3}},
      {{"AA = 1", "CASE AA 1: BB = 1", "END"}, {108}, {2}},
      {{"AA = 1", "CASE AA OF", "X: BB = 1", "END", "END"}, {30}, {3}},
      {{"AA = 1", "CASE AA OF", "1 BB = 1", "END", "END"}, {109}, {3}},
      {{"AA = 1", "CASE AA OF", "ELSE BB = 1", "BB = 2", "END"}, {110}, {4}},
      {{"BREAK", "END"}, {149}, {1}},
      {{"AA = 1; CONTINUE", "END"}, {150}, {1}},
      {{"AA = 1 2", "END"}, {31}, {1}},
      {{"SUBEND"}, {24}, {1}},
      {{"SUB (AA)", "END", "SUBEND"}, {53}, {2}},
      {{"BEGIN", "SUBEND", "END", "END"}, {23}, {2}},
      {{"BEGIN AA = 1", "END"}, {51}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text[0] + " / " + c.text[1 % c.text.size()]);
    Translate(c.text);
    EXPECT_EQ(t->codes, c.codes);
    EXPECT_EQ(t->errorLines, c.lines);
  }
}

TEST_F(TranslatorTest, EachCellCarriesTheLineOfItsStatement) {
  // The loop's increment belongs to the line where its body ended.
  Translate({"FOR II = 1 TO 2 DO", "  SS = II", "END"});
  ASSERT_TRUE(t->codes.empty());
  std::vector<int32_t> lineOf;
  for (size_t i = 0; i < t->Code.size(); ++i) {
    int32_t n = 0;
    // The line table starts at byte 25 of the module information, with 4 bytes for each cell. That
    // offset is not aligned for an integer, so the bytes are copied.
    std::memcpy(&n, t->Info.data() + 25 + 4 * i, 4);
    lineOf.push_back(n);
  }
  EXPECT_EQ(lineOf, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3}));
}

TEST_F(TranslatorTest, TextAfterTheFinalEndIsNotRead) {
  // The END that closes the BEGIN block does not end the text; the one outside any block does. The
  // third line has an open bracket and an open quote, so reading it could not pass unnoticed.
  Translate({"BEGIN AA = 1 END", "END", "this ( is \" not read"});
  EXPECT_TRUE(t->codes.empty());
  EXPECT_CELLS(Body(*t), (StmtCells{N(99, 1), W(92, 1601), A(44, 0)}));
}

// Translated programs run by the interpreter; their number variables are read afterwards.
class TranslatedProgramTest : public TranslatedRunFixture {
 protected:
  // Translates and runs; false when the translation reported errors.
  bool Run(std::vector<std::string> text) {
    if (!TranslateText(std::move(text), "RUN.KVS")) return false;
    // The qualifier is needed because this Run hides the inherited one, which takes cells.
    InterpreterTest::Run(TranslatedCode());
    // What the end of a frame would release: the declared strings and arrays.
    if (t.DataSize > 0 && Variables.Current) {
      // Set before the release, whose callback has no captures and reaches the code through this
      // static pointer.
      gCode = &t.Code;
      QelReleaseDeclared(*Variables.Current, [](int32_t index, TOperandCell& cell) {
        // Returning false tells the reader that there is no cell at this index.
        if (index < 0 || static_cast<size_t>(index) >= gCode->size()) return false;
        cell = (*gCode)[static_cast<size_t>(index)];
        return true;
      });
    }
    // True means the text was translated and run; errors during the run have to be checked through
    // boxes.
    return true;
  }
  static inline const std::vector<TOperandCell>* gCode = nullptr;
  // The value of a number variable of the program, by its name.
  double Value(const std::string& name) {
    // Covers slots 1601 to 1900, matching the 300 entries of names. Translated must have filled
    // the list first, as plain Run leaves it alone.
    for (int32_t s = 1601; s < 1901; ++s)
      if (SameTransName(names[s - 1601], name)) return QelGetNumber(s);
    // Marks the test as failed but lets it go on, so a misspelt name is noticed even where 0 is
    // the expected value.
    ADD_FAILURE() << "no variable " << name;
    return 0;
  }
  bool Translated(std::vector<std::string> text) {
    const bool ok = Run(std::move(text));
    // The names are cleared when the module information is written; look them up again
    // from the line table's companion: the number names section.
    names.assign(300, std::string());
    const std::vector<uint8_t>& info = t.Info;
    int32_t at = 0, end = 0;
    // Bytes 5 and 9 of the module information hold the start and the end of the names section.
    std::memcpy(&at, info.data() + 5, 4);
    std::memcpy(&end, info.data() + 9, 4);
    // The section starts with slot 1501, so the first 100 entries are passed over but must still
    // be read for their lengths.
    for (int32_t slot = 1501; at + 4 <= end; ++slot) {
      int32_t n = 0;
      std::memcpy(&n, info.data() + at, 4);
      if (slot >= 1601) names[slot - 1601].assign(reinterpret_cast<const char*>(info.data()) + at + 4, n);
      // An entry is a 4-byte length and then the text, so an empty name still takes 4 bytes.
      at += 4 + n;
    }
    return ok;
  }

  // Entry i is the name of number slot 1601 + i.
  std::vector<std::string> names;
};

TEST_F(TranslatedProgramTest, LoopsCount) {
  // NN counts the passes and LL, in most cases, keeps the last loop value. From 10 down to 1 by -3
  // the passes are 10, 7, 4 and 1, so n is 4 and last is 1. In the FOR with CONTINUE, pass 2 is
  // skipped but the loop still advances, which leaves 4 counted passes and a last value of 5.
  struct Case {
    std::vector<std::string> text;
    double n, last;
  } cases[] = {
      {{"NN = 0; LL = 0", "FOR II = 1 TO 3 DO BEGIN NN = NN + 1; LL = II END", "END"}, 3, 3},
      {{"NN = 0; LL = 0", "FOR II = 3 TO 1 DO NN = NN + 1", "END"}, 0, 0},
      {{"NN = 0; LL = 0", "FOR II = 10 TO 1 STEP -3 DO BEGIN NN = NN + 1; LL = II END", "END"}, 4, 1},
      // the step's sign known only when the loop runs
      {{"NN = 0; LL = 0; SS = -2", "FOR II = 5 TO 1 STEP SS DO BEGIN NN = NN + 1; LL = II END", "END"}, 3, 1},
      {{"NN = 0; LL = 0; SS = 2", "FOR II = 5 TO 1 STEP -SS DO BEGIN NN = NN + 1; LL = II END", "END"}, 3, 1},
      {{"NN = 0; LL = 0; SS = 2", "FOR II = 1 TO 6 STEP SS DO BEGIN NN = NN + 1; LL = II END", "END"}, 3, 5},
      // a step of 0 with the start past the limit runs no pass, as with "<="
      {{"NN = 0; LL = 0; SS = 0", "FOR II = 5 TO 1 STEP SS DO NN = NN + 1", "END"}, 0, 0},
      {{"NN = 0; LL = 0", "WHILE NN < 5 DO BEGIN NN = NN + 1; IF NN = 2 THEN BREAK END", "END"}, 2, 0},
      {{"NN = 0; LL = 0", "REPEAT NN = NN + 1", "IF NN < 3 THEN CONTINUE", "LL = LL + 1 UNTIL NN >= 5", "END"}, 5, 3},
      {{"NN = 0; LL = 0", "FOR II = 1 TO 5 DO BEGIN IF II = 2 THEN CONTINUE; NN = NN + 1; LL = II END", "END"}, 4, 5},
      {{"NN = 0; LL = 0", "10: NN = NN + 1; IF NN < 4 THEN JUMP 10", "END"}, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text[1]);
    ASSERT_TRUE(Translated(c.text)) << ::testing::PrintToString(t.codes);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Value("NN"), c.n);
    EXPECT_EQ(Value("LL"), c.last);
  }
}

TEST_F(TranslatedProgramTest, CaseChoosesItsBranch) {
  // The selectors probe the edges: 5 is still inside 2..5, 6 is matched by the list 6, 8, and 7
  // falls between the list's values and so reaches ELSE.
  for (const auto& [selector, expected] : std::vector<std::pair<int, double>>{{1, 10}, {3, 20}, {5, 20}, {7, 99}, {6, 30}}) {
    SCOPED_TRACE(selector);
    // The first END closes the CASE and the second ends the program.
    ASSERT_TRUE(Translated({"NN = " + std::to_string(selector), "CASE NN OF", "1: RR = 10", "2..5: RR = 20",
                            "6, 8: RR = 30", "ELSE RR = 99", "END", "END"}))
        << ::testing::PrintToString(t.codes);
    EXPECT_EQ(Value("RR"), expected);
  }
}

TEST_F(TranslatedProgramTest, ArraysAndRecordsKeepTheirValues) {
  // INTEGER places round what they are given: 2.6 becomes 3 and 7.4 becomes 7. After the first
  // loop II is 4, one past the limit, so DYN[II] = 7 sets DYN[4], and the dynamic array takes it
  // without a SETLEN.
  ASSERT_TRUE(Translated({"ARR : ARRAY 3 OF REAL", "NI : ARRAY 2 OF INTEGER", "DYN : ARRAY OF REAL",
                          "REC : RECORD X : REAL; K : ARRAY 3 OF INTEGER; S : STRING END",
                          "TXT : ARRAY 2 OF STRING", "FF : REAL; KK : INTEGER",
                          "FOR II = 1 TO 3 DO ARR[II] = II * 10",
                          "ARR[1] = ARR[1] + 1",
                          "NI[2] = 2.6; KK = 7.4; FF = 0.25",
                          "DYN[1] = 5; DYN[II] = 7",
                          "FOR JJ = 1 TO 3 DO REC.K[JJ] = JJ * 100",
                          "REC.X = 1.5",
                          "TXT[2] = \"ab\"; REC.S = TXT[2] + \"c\"",
                          "S1 = ARR[1] + ARR[2] + ARR[3]",
                          "S2 = NI[2] + KK + FF",
                          "S3 = DYN[1] + DYN[4]",
                          "S4 = REC.K[1] + REC.K[2] + REC.K[3] + REC.X",
                          "S5 = LEN(REC.S) + LEN(TXT[2])",
                          "END"}))
      << ::testing::PrintToString(t.codes);
  EXPECT_TRUE(boxes.empty());
  // The loop stores 10, 20 and 30, and ARR[1] is then raised by 1, which makes 61.
  EXPECT_EQ(Value("S1"), 61);
  EXPECT_EQ(Value("S2"), 3 + 7 + 0.25);
  EXPECT_EQ(Value("S3"), 12);
  EXPECT_EQ(Value("S4"), 601.5);
  // REC.S is "abc" and TXT[2] is still "ab", so the lengths add up to 3 + 2.
  EXPECT_EQ(Value("S5"), 5);
}

TEST_F(TranslatedProgramTest, StringAndVAssignments) {
  // The second literal has 9 characters, more than one cell holds, so the joined text also covers
  // literals that run over several cells. V(II + 1) with II = 1 is the same variable as V 2,
  // written by computed index and read by a fixed one.
  ASSERT_TRUE(Translated({"A$ = \"abc\" + \"defghijkl\"", "B$ = COPY(A$, 4, 3)", "V 5 = 2; II = 1; V(II + 1) = 9",
                          "NN = LEN(A$) * 100 + NUM(\"1\") * 0 + V 5 * 10 + V 2", "END"}))
      << ::testing::PrintToString(t.codes);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Text(1101), "abcdefghijkl");
  EXPECT_EQ(Text(1102), "def");
  // The length 12 counts 100 times, V 5 = 2 counts 10 times and V 2 = 9 once, so a wrong part
  // shows in its own digits.
  EXPECT_EQ(Value("NN"), 1200 + 20 + 9);
}

}  // namespace
}  // namespace kv::test
