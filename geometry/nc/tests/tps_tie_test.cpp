#include <gtest/gtest.h>

#include "core/heap_string.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_state.h"
#include "errors/tps.h"

namespace kv {
namespace {

using test::Num;
using test::Str;
using test::TpsRun;
using test::Word;

constexpr int kTie = 96;
constexpr int16_t kCoolnt = 120, kPprint = 134, kGoto = 101;

TEST(TpsTie, SavesTheStatementAtItsPoint) {
  TpsRun run;
  ASSERT_EQ(run.Statement(kTie, {Word(5, 10), Word(-6, 5), Word(kCoolnt, 3)}), 0);
  ASSERT_EQ(Tps().Ties.size(), 1u);
  const TTpsTie& t = Tps().Ties[0];
  EXPECT_EQ(t.X.Get(), 10);
  EXPECT_EQ(t.Y.Get(), -5);
  EXPECT_EQ(t.Pending, 1);
  ASSERT_EQ(t.Cells.size(), 1u);
  EXPECT_EQ(t.Cells[0].Tag, kCoolnt);
  EXPECT_EQ(t.Cells[0].Number(), 3);
  EXPECT_EQ(t.LastCell, 0);
}

TEST(TpsTie, TiedTextIsOwnedByTheTableAndFreedWithIt) {
  TpsRun run;
  ASSERT_EQ(run.Statement(kTie, {Word(1, 1), Num(4), Num(7), Num(0), Word(kPprint), Str("at the hole")}), 0);
  ASSERT_EQ(Tps().Ties.size(), 1u);
  const TTpsTie& t = Tps().Ties[0];
  EXPECT_EQ(t.X.Get(), 4);
  EXPECT_EQ(t.Y.Get(), 7);
  ASSERT_EQ(t.Cells.size(), 2u);
  EXPECT_EQ(t.Cells[1].Tag, tag::String);
  EXPECT_EQ(HeapStrToStr(t.Cells[1].HeapStr()), "at the hole");
  TpsFreeTieTable();  // the sanitized build tells a leak or a second free
  EXPECT_TRUE(Tps().Ties.empty());
  ASSERT_EQ(run.Statement(kTie, {Word(5, 1), Word(kPprint), Str("kept to the end")}), 0);
}

TEST(TpsTie, RefusedTiesLeaveTheTable) {
  TpsRun run;
  struct Case {
    const char* what;
    std::initializer_list<TOperandCell> operands;
  };
  const Case cases[] = {
      {"a number is no position", {Num(10), Num(5), Word(kCoolnt)}},
      {"GOTO cannot be tied", {Word(5, 10), Word(kGoto)}},
      {"no position", {Word(kCoolnt)}},
      {"no statement", {Word(5, 1), Word(6, 2)}},
      {"three position cells", {Word(5, 1), Word(6, 2), Word(5, 3), Word(kCoolnt)}},
  };
  // A point beyond the 6-byte reals of the table.
  EXPECT_EQ(run.Statement(kTie, {Word(5, 1e300), Word(kCoolnt)}), err::tps::BadOperand);
  for (const Case& c : cases) EXPECT_EQ(run.Statement(kTie, c.operands), err::tps::BadTie) << c.what;
  EXPECT_TRUE(Tps().Ties.empty());
  for (int i = 0; i < kTpsTieCapacity; ++i) ASSERT_EQ(run.Statement(kTie, {Word(5, i), Word(kCoolnt)}), 0);
  EXPECT_EQ(run.Statement(kTie, {Word(5, 99), Word(kCoolnt)}), err::tps::TieTableFull);
  EXPECT_EQ(Tps().Ties.size(), static_cast<size_t>(kTpsTieCapacity));
}

}  // namespace
}  // namespace kv
