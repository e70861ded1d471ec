#include "runtime/vm/statement_args.h"

#include <gtest/gtest.h>

#include "core/heap_string.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

// A statement on the bus: its word at cell 1, the operands after it.
class StatementArgsTest : public ::testing::Test {
 public:
  ~StatementArgsTest() override { BusFreeCells(1, n_); }
  StatementArgsTest& Cell(int16_t t, double v) {
    OperandBus.Cells[++n_] = MakeCell(t, v);
    OperandBus.BusElementType[n_] = 0;
    return *this;
  }
  StatementArgsTest& Number(double v) { return Cell(tag::Number, v); }
  StatementArgsTest& Text(const char* s) {
    Cell(tag::String, 0);
    OperandBus.Cells[n_].SetHeapStr(HeapStrNew(s));
    return *this;
  }
  TStatementArgs Args() const { return TStatementArgs(1, n_); }
  static int ErrorOf(void (*read)(TStatementArgs&), TStatementArgs& a) {
    try {
      read(a);
    } catch (const TStatementError& e) {
      return e.Number;
    }
    return 0;
  }
  int n_ = 0;
};

// A statement's word (keyword code 5) and three words of its module as the bus holds them.
constexpr int16_t kWord = tag::StatementWordBase + 5, kWordA = tag::StatementWordBase + 10,
                  kWordB = tag::StatementWordBase + 11, kWordC = tag::StatementWordBase + 12;

TEST_F(StatementArgsTest, ReadsOperandsInOrderToTheEnd) {
  Cell(kWord, UndefinedValue).Number(2.5).Cell(op::Comma, UndefinedValue).Text("name").Number(7.5).Text("x");
  TStatementArgs a = Args();
  EXPECT_EQ(a.Pos, 2);
  EXPECT_DOUBLE_EQ(a.Number(1), 2.5);
  EXPECT_FALSE(a.TakeWord(op::WordEqual));
  EXPECT_TRUE(a.TakeWord(op::Comma));
  EXPECT_EQ(a.Text(1), "name");  // the cell keeps its string
  EXPECT_NE(a.Cell(4).HeapStr(), nullptr);
  EXPECT_EQ(a.Int(0, 10, 3), 8);  // 7.5 to even
  EXPECT_TRUE(a.AtString());
  EXPECT_EQ(a.TakeString(), "x");
  EXPECT_EQ(a.Cell(6).HeapStr(), nullptr);  // taken: freed, the cell holds none
  EXPECT_TRUE(a.AtEnd());
  EXPECT_EQ(a.Tag(), 0);
  EXPECT_FALSE(a.AtNumber());
}

TEST_F(StatementArgsTest, AnOperandOfTheWrongKindEndsTheStatementWithTheModulesError) {
  Cell(kWord, UndefinedValue).Text("s").Number(40000).Number(1);
  TStatementArgs a = Args();
  EXPECT_EQ(ErrorOf([](TStatementArgs& s) { s.Number(21); }, a), 21);  // a string where a number stands
  EXPECT_EQ(a.Pos, 2);
  EXPECT_EQ(ErrorOf([](TStatementArgs& s) { s.Int(0, 100, 22); }, a), 22);
  a.Pos = 3;
  EXPECT_EQ(ErrorOf([](TStatementArgs& s) { s.Int(0, 32767, 23); }, a), 23);  // out of range
  a.Pos = 4;
  EXPECT_EQ(ErrorOf([](TStatementArgs& s) { s.Text(24); }, a), 24);
  a.Pos = 5;
  EXPECT_EQ(ErrorOf([](TStatementArgs& s) { s.Number(25); }, a), 25);  // past the end
}

TEST_F(StatementArgsTest, AWordTakesItsOwnNumberOrTheNextOne) {
  Cell(kWord, 0).Number(4).Cell(kWordA, 9).Cell(kWordB, UndefinedValue).Number(3).Cell(kWordC, UndefinedValue);
  TStatementArgs a = Args();
  // The compiled statement word carries 0: its number is the next cell.
  EXPECT_DOUBLE_EQ(a.WordValue(1, 1), 4);
  EXPECT_EQ(a.Pos, 3);
  a.Pos = 4;
  EXPECT_DOUBLE_EQ(a.WordValue(3, 1), 9);
  EXPECT_EQ(a.Pos, 4);
  a.Pos = 5;
  EXPECT_DOUBLE_EQ(a.WordValue(4, 1), 3);
  EXPECT_EQ(a.Pos, 6);
  a.Pos = 7;
  EXPECT_EQ(ErrorOf([](TStatementArgs& s) { s.WordValue(6, 31); }, a), 31);
}

TEST_F(StatementArgsTest, CellsAreReadByPlaceWithinTheStatement) {
  Cell(-kWord, UndefinedValue).Cell(-op::Circle, 7).Text("kept").Cell(kWordA, 2);
  const TStatementArgs a = Args();
  EXPECT_EQ(a.KindAt(1), kWord);  // a word in function form
  EXPECT_EQ(a.KindAt(2), op::Circle);    // a reversed element
  EXPECT_EQ(a.KindAt(4), kWordA);
  EXPECT_EQ(a.KindAt(5), 0);  // past the statement's end
  EXPECT_EQ(a.TextAt(3), "kept");
  EXPECT_NE(a.Cell(3).HeapStr(), nullptr);  // read, not taken
  EXPECT_EQ(a.TakeStringAt(3), "kept");
  EXPECT_EQ(a.TextAt(3), "");  // nothing left in the cell
}

TEST_F(StatementArgsTest, StringsAmongValueCellsAreFoundWithinTheBus) {
  Cell(kWord, UndefinedValue).Number(1).Text("s").Number(2);
  EXPECT_FALSE(StringAmong(2, 2));
  EXPECT_TRUE(StringAmong(2, 4));
  EXPECT_FALSE(StringAmong(4, 4));
  EXPECT_FALSE(StringAmong(-5, 0));
  EXPECT_FALSE(StringAmong(BusCells - 1, BusCells + 10));  // never past the last cell
  EXPECT_TRUE(Args().IsStringAt(3));
  EXPECT_FALSE(Args().IsStringAt(5));
  EXPECT_EQ(TStatementArgs::Dispatched().Count, std::min<int>(OperandBus.ArgEnd(), BusCells - 2));
}

TEST_F(StatementArgsTest, ResultsGoIntoTheVariableOperandsOnly) {
  QelInitVariables();
  constexpr int16_t kNumberVariable = tag::GlobalNumberFirst, kStringVariable = tag::GlobalStringFirst;
  Cell(kWord, UndefinedValue).Cell(kNumberVariable, 0).Cell(kStringVariable, 0).Number(3);
  const TStatementArgs a = Args();
  EXPECT_TRUE(a.IsNumberVariableAt(2));
  EXPECT_FALSE(a.IsNumberVariableAt(4));  // a number written in the program
  EXPECT_FALSE(a.IsNumberVariableAt(5));  // past the statement
  EXPECT_TRUE(a.IsStringVariableAt(3));
  EXPECT_FALSE(a.IsStringVariableAt(2));
  a.StoreNumberAt(2, 4.5);
  a.StoreStringAt(3, "abc");
  a.StoreStringAt(4, "x");  // no variable: nothing changes
  EXPECT_DOUBLE_EQ(QelGetNumber(kNumberVariable), 4.5);
  EXPECT_EQ(HeapStrToStr(QelGetString(kStringVariable)), "abc");
  EXPECT_EQ(a.TagAt(4), tag::Number);
  EXPECT_DOUBLE_EQ(a.NumberAt(4), 3);
  EXPECT_EQ(a.TagAt(5), 0);
  QelFreeVariables();
}

}  // namespace
}  // namespace kv
