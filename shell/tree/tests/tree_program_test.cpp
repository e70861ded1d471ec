// The TREE module beside a loaded program: a view's CALLBACK runs the program's subroutine
// with (previous, new) NodeID and leaves the statement's bus as it found it; node values go
// into the program's string and number variables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/tests/api_fixture.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"
#include "shell/tree/kv_tree_list.h"
#include "shell/tree/tests/tree_bus.h"
#include "shell/tree/tree_state.h"
#include "shell/tree/tree_views.h"

namespace kv::test {
namespace {

// SUB ONMOVE(A, B): globals 1502 := A, 1503 := B.
CodeBuilder OnMove() {
  CodeBuilder b;
  b.Header().Op(1601).Op(1602).Op(op::Sub);
  b.Op(1601).Assign(1502).Op(1602).Assign(1503);
  return b.Op(op::SubEnd);
}

class TreeWithProgram : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    ASSERT_TRUE(StartProgramWith(dir.path(), "ONMOVE", OnMove()));
  }
};

TEST_F(TreeWithProgram, TheSubroutineGetsBothNodesAndTheStatementsBusStays) {
  for (int i = 1; i <= 40; ++i) {
    OperandBus.Cells[i].Tag = tag::Number;
    OperandBus.Cells[i].SetNumber(500 + i);
  }
  OperandBus.BusTop = 40;
  OperandBus.SetArgBase(5);
  OperandBus.SetArgEnd(30);
  std::vector<TOperandCell> cells(OperandBus.Cells, OperandBus.Cells + 41);
  ErrorByte = 6;
  ErrorContext = "before";
  TreeCallSubroutine("onmove", 3, 7);
  EXPECT_EQ(KV_GetVar(1502), 3);
  EXPECT_EQ(KV_GetVar(1503), 7);
  EXPECT_EQ(OperandBus.BusTop, 40);
  EXPECT_EQ(OperandBus.ArgBase(), 5);
  EXPECT_EQ(std::memcmp(cells.data(), OperandBus.Cells, cells.size() * sizeof(TOperandCell)), 0);
  EXPECT_EQ(ErrorByte, 6);
  EXPECT_EQ(ErrorContext, "before");
  EXPECT_TRUE(boxes.empty());
  OperandBus.BusTop = 0;
  ErrorByte = 0;
  ErrorContext.clear();
}

TEST_F(TreeWithProgram, AMissingSubroutineIsReportedAndTheShowingGoesOn) {
  TreeCallSubroutine("NOSUCH", 1, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("NOSUCH"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(ErrorByte, 0);
}

TEST_F(TreeWithProgram, NodeValuesGoIntoStringAndNumberVariables) {
  using treetest::TTreeStatement;
  treetest::TreeControl(0);
  ASSERT_EQ(TTreeStatement(trw::CreateTree, false).Type(97).Num(1).Run(), 0);
  // A string variable's cell holds a copy of its text, as the bus loads it.
  OperandBus.Cells[3] = TOperandCell{};
  ASSERT_EQ(TTreeStatement(trw::SetNodeData, false).Str("\xcf\xf0\xe8\xe2\xe5\xf2").Run(), 0);
  TTreeStatement get(trw::GetNodeData, false);
  ASSERT_EQ(get.Raw(tag::GlobalStringFirst).Run(), 0);
  ASSERT_FALSE(Variables.GlobalStrings.empty());
  EXPECT_EQ(HeapStrView(Variables.GlobalStrings[0]), "\xcf\xf0\xe8\xe2\xe5\xf2");
  // Numbers: a REAL tree into the global number variable 1502.
  ASSERT_EQ(TTreeStatement(trw::CreateTree, false).Type(1600, 11).Num(2).Run(), 0);
  ASSERT_EQ(TTreeStatement(trw::SetNodeData, false).Num(4.25).Run(), 0);
  ASSERT_EQ(TTreeStatement(trw::GetNodeData, false).Raw(tag::GlobalNumberFirst).Run(), 0);
  EXPECT_EQ(KV_GetVar(1502), 4.25);
  // A STRING tree's value never goes into a number variable.
  EXPECT_EQ(TTreeStatement(trw::GetNodeData, false).Raw(tag::GlobalNumberFirst).Num(1).Run(), 1);
  EXPECT_EQ(KV_GetVar(1502), 4.25);
  treetest::TreeControl(44);
  ErrorContext.clear();
}

}  // namespace
}  // namespace kv::test
