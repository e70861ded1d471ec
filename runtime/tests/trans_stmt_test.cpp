// Control statements: the jump code they emit, their errors, and translated programs run by
// the interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/tests/interpreter_fixture.h"
#include "runtime/tests/translator_fixture.h"

namespace kv::test {
namespace {

using Cells = std::vector<TOperandCell>;

// The statement cells of a translated text: everything after the three header cells.
Cells Body(const TSTR& t) { return Cells(t.Code.begin() + 3, t.Code.end()); }

TEST_F(TranslatorTest, IfWithAndWithoutElse) {
  // The ELSE on the next line still belongs to the first IF.
  Translate({"AA = 1", "IF AA > 0 THEN BB = 1", "ELSE BB = 2", "IF AA = 1 THEN BB = 3", "END"});
  ASSERT_TRUE(t->codes.empty());
  EXPECT_CELLS(Body(*t), (Cells{N(99, 1), W(92, 1601),
                                N(1601), N(99, 0), N(71), A(22, 12), N(99, 1), W(92, 1602), A(21, 14),
                                N(99, 2), W(92, 1602),
                                N(1601), N(99, 1), N(75), A(22, 20), N(99, 3), W(92, 1602),
                                A(44, 0)}));
}

TEST_F(TranslatorTest, ForLoopCode) {
  // Without STEP: the test is "<=" and the increment jumps back to the store (L0 = 4).
  Translate({"FOR II = 1 TO 3 DO SS = II", "END"});
  ASSERT_TRUE(t->codes.empty());
  EXPECT_CELLS(Body(*t), (Cells{N(99, 1), W(92, 1601), N(1601), N(99, 3), N(74), A(22, 15),
                                N(1601), W(92, 1602),
                                N(1601), N(99, 1), N(60), A(21, 4),
                                A(44, 0)}));
  // A negative literal step counts down: only the test changes, to ">=".
  Translate({"FOR II = 3 TO 1 STEP -1 DO SS = II", "END"});
  ASSERT_TRUE(t->codes.empty());
  EXPECT_CELLS(Body(*t), (Cells{N(99, 3), W(92, 1601), N(1601), N(99, 1), N(73), A(22, 15), N(1601), W(92, 1602),
                                N(1601), N(99, -1), N(60), A(21, 4), A(44, 0)}));
}

TEST_F(TranslatorTest, ForWithAVariableStepTestsTheStepsSign) {
  // (v - limit) * SGN(SGN(step) + 0.5) <= 0, and the written sign is applied to the step.
  Translate({"DD = 2", "FOR II = 1 TO 9 STEP -DD DO SS = II", "END"});
  ASSERT_TRUE(t->codes.empty());
  EXPECT_CELLS(Body(*t), (Cells{N(99, 2), W(92, 1601),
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
  EXPECT_CELLS(Body(*t), (Cells{N(99, 0), W(92, 1601),
                                N(1601), N(99, 3), N(70), A(22, 19),
                                N(1601), N(99, 1), N(60), W(92, 1601),
                                N(1601), N(99, 2), N(75), A(22, 18), A(21, 19),
                                A(21, 5),
                                A(44, 0)}));
}

}  // namespace
}  // namespace kv::test
