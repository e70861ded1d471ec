/*
 * Checks TIE from both ends: what a TIE statement stores or refuses, and what happens when a
 * stored tie is run. Ties are entered through the dispatcher and inspected directly in the
 * module's state; TpsRunTie is then called by table index in place of a pass, and the CL records
 * are compared by type. Statement hands back its error and clears the error byte, but a direct
 * TpsRunTie call does not go through it, so those tests read and reset ErrorByte themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "errors/tps.h"

namespace kv {
namespace {

using tps::TpsRunTie;

using test::Num;
using test::Str;
using test::TpsRun;
using test::Word;

constexpr int16_t kTieCoolnt = test::StatementWord(tps::kCodeCoolnt), kPprint = test::StatementWord(tps::kCodePprint),
                  kTieGoto = test::StatementWord(tps::kCodeGoTo);

TEST(TpsTie, SavesTheStatementAtItsPoint) {
  TpsRun run;
  // A minus on the position word negates its value, so -Y with 5 is stored as Y = -5. The position
  // cells are not kept with the statement: only the coolant word remains, which makes LastCell the
  // index 0.
  ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 10), Word(-tps::kY, 5), Word(kTieCoolnt, 3)}), 0);
  ASSERT_EQ(Tps().Ties.size(), 1u);
  const TTpsTie& t = Tps().Ties[0];
  EXPECT_EQ(t.X.Get(), 10);
  EXPECT_EQ(t.Y.Get(), -5);
  EXPECT_EQ(t.Pending, 1);
  ASSERT_EQ(t.Cells.size(), 1u);
  EXPECT_EQ(t.Cells[0].Tag, kTieCoolnt);
  EXPECT_EQ(t.Cells[0].Number(), 3);
  EXPECT_EQ(t.LastCell, 0);
}

TEST(TpsTie, TiedTextIsOwnedByTheTableAndFreedWithIt) {
  TpsRun run;
  // A point takes four cells, the word and three numbers, of which the first two become X and Y.
  // The tied statement starts at the fifth.
  ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kPoint, 1), Num(4), Num(7), Num(0), Word(kPprint), Str("at the hole")}), 0);
  ASSERT_EQ(Tps().Ties.size(), 1u);
  const TTpsTie& t = Tps().Ties[0];
  EXPECT_EQ(t.X.Get(), 4);
  EXPECT_EQ(t.Y.Get(), 7);
  ASSERT_EQ(t.Cells.size(), 2u);
  EXPECT_EQ(t.Cells[1].Tag, tag::String);
  EXPECT_EQ(HeapStrToStr(t.Cells[1].HeapStr()), "at the hole");
  TpsFreeTieTable();  // the sanitized build tells a leak or a second free
  EXPECT_TRUE(Tps().Ties.empty());
  // Left in the table on purpose: the run's destructor then ends the module while a tie still
  // holds a text.
  ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 1), Word(kPprint), Str("kept to the end")}), 0);
}

TEST(TpsTie, RefusedTiesLeaveTheTable) {
  TpsRun run;
  struct Case {
    const char* what;
    // Each list's backing array lives as long as `cases` only because Case is an aggregate
    // initialised with braces; with a constructor taking the list, it would be gone before the
    // loop reads it.
    std::initializer_list<TOperandCell> operands;
  };
  const Case cases[] = {
      {"a number is no position", {Num(10), Num(5), Word(kTieCoolnt)}},
      {"GOTO cannot be tied", {Word(tps::kX, 10), Word(kTieGoto)}},
      {"no position", {Word(kTieCoolnt)}},
      {"no statement", {Word(tps::kX, 1), Word(tps::kY, 2)}},
      {"three position cells", {Word(tps::kX, 1), Word(tps::kY, 2), Word(tps::kX, 3), Word(kTieCoolnt)}},
      {"PLANE cannot be tied", {Word(tps::kX, 1), Word(test::StatementWord(tps::kCodePlane)), Word(tps::kX, 1)}},
      {"POCK cannot be tied", {Word(tps::kX, 1), Word(test::StatementWord(tps::kCodePock))}},
      {"TIE cannot be tied", {Word(tps::kX, 1), Word(test::StatementWord(tps::kCodeTie))}},
  };
  // A point beyond the 6-byte reals of the table.
  EXPECT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 1e300), Word(kTieCoolnt)}), err::tps::BadOperand);
  for (const Case& c : cases) EXPECT_EQ(run.Statement(tps::kCodeTie, c.operands), err::tps::BadTie) << c.what;
  EXPECT_TRUE(Tps().Ties.empty());
  // The table is empty here, so exactly kTpsTieCapacity ties fit. This also shows that the refused
  // ones above used up no place.
  for (int i = 0; i < kTpsTieCapacity; ++i) ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, i), Word(kTieCoolnt)}), 0);
  EXPECT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 99), Word(kTieCoolnt)}), err::tps::TieTableFull);
  EXPECT_EQ(Tps().Ties.size(), static_cast<size_t>(kTpsTieCapacity));
}

// TIE refuses exactly the motions, positions, output words and passes; every other statement
// word is taken.
TEST(TpsTie, RefusesExactlyTheCodesAPointCannotCarry) {
  const std::vector<int> refused{1, 2, 3, 4, 5, 10, 17, 31, 36, 37, 38, 39, 70, 73, 74, 76, 96, 97};
  for (int code = 1; code <= 98; ++code) {
    // A new run for each code, so the table holds no tie from the code before and its size can
    // only be 0 or 1.
    TpsRun run;
    const bool refuse = std::find(refused.begin(), refused.end(), code) != refused.end();
    EXPECT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 1), Word(test::StatementWord(code))}),
              refuse ? err::tps::BadTie : 0)
        << "code " << code;
    EXPECT_EQ(Tps().Ties.size(), refuse ? 0u : 1u) << "code " << code;
  }
}

// A tie the pass does not run (THREAD, TURN, COMMENT, the technology files) is taken and
// passed over: nothing is written for it and no file is switched.
TEST(TpsTie, ATieOfAStatementNoPassRunsIsPassedOver) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 10), Word(test::StatementWord(tps::kCodeComment)), Str("not written")}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 20), Word(test::StatementWord(tps::kCodeTechStrt)), Str("t")}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 30), Word(test::StatementWord(tps::kCodeThread), 2)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 40), Word(kPprint), Str("written")}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(0), Num(0), Num(0)}), 0);
  // The index is the order in which the ties were entered. Pending must drop to 0 for the three
  // that write nothing too, not just for the PPRINT.
  for (size_t k = 0; k < 4; ++k) TpsRunTie(k);
  EXPECT_EQ(ErrorByte, 0);
  for (const TTpsTie& t : Tps().Ties) EXPECT_EQ(t.Pending, 0);
  // Ended before the file is read, so that the closing records are in the list; the destructor
  // sends the stop word once more.
  run.End();
  std::vector<double> types;
  // The second word of a record carries its type in the whole part; floor drops any fraction.
  for (const std::vector<double>& r : test::ClRecords(run.ClWords())) types.push_back(std::floor(r[1]));
  const std::vector<double> want{1045, 5003, 1044, 14000};
  EXPECT_EQ(types, want) << "only the PPRINT";
}

// A tie runs where the pass puts it: the pending move ends first, the statement writes its
// records as in the program, its text is the table's still, and the running statement keeps
// its flags.
TEST(TpsTie, ATiedStatementRunsAsTheProgramsOwnWould) {
  TpsRun run;
  constexpr int16_t kFedrat = test::StatementWord(tps::kCodeFedRat);
  ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 10), Word(kFedrat, 300)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 20), Word(kPprint), Str("at twenty")}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeTie, {Word(tps::kX, 30), Word(kTieCoolnt, 2)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(0), Num(0), Num(0)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeGoTo, {Num(10), Num(0)}), 0);
  // Set by hand to play the part of a statement in progress. Running a tie must give the value
  // back, and it is reset below before the module ends.
  Tps().PlaneFlag = 1;
  TpsRunTie(0);
  TpsRunTie(1);
  EXPECT_EQ(ErrorByte, 0);
  EXPECT_EQ(Tps().PlaneFlag, 1) << "the running statement's flag";
  EXPECT_EQ(Tps().Ties[0].Pending, 0);
  EXPECT_EQ(HeapStrToStr(Tps().Ties[1].Cells[1].HeapStr()), "at twenty") << "the table keeps its text";
  // Any nonzero value would do. It has to be set around a direct call, and cleared again before
  // the stop word is dispatched, so that the end does not start with an error set.
  ErrorByte = 27;  // a tied statement runs only while no error is set
  TpsRunTie(2);
  ErrorByte = 0;
  Tps().PlaneFlag = 0;
  run.End();
  std::vector<double> types;
  for (const std::vector<double>& r : test::ClRecords(run.ClWords())) types.push_back(std::floor(r[1]));
  // Against the list in the test before, which has no GOTO and no tied feed, 5005 and 1009 are
  // added. The tied coolant would show as a further record had the error not held it back.
  const std::vector<double> want{1045, 5003, 5005, 1009, 1044, 14000};
  EXPECT_EQ(types, want) << "the move, then the feed and the text; no coolant";
}

}  // namespace
}  // namespace kv
