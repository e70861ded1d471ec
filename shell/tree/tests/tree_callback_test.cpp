// A view's CALLBACK runs the program's subroutine with (previous, new) NodeID and leaves the
// statement's bus as it found it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/tests/api_fixture.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/operand_bus.h"
#include "shell/tree/tree_views.h"

namespace kv::test {
namespace {

// SUB ONMOVE(A, B): globals 1502 := A, 1503 := B.
CodeBuilder OnMove() {
  CodeBuilder b;
  // The two parameter words come before word 31, and the body then copies each into a global, so
  // the test can read the arguments back with KV_GetVar.
  b.Header().Op(1601).Op(1602).Op(31);
  b.Op(1601).Assign(1502).Op(1602).Assign(1503);
  return b.Op(43);
}

// Writes an image holding MAIN and ONMOVE, starts it and loads it before each test, because the
// subroutine is looked up by name in the loaded program. A failed load is fatal, so the test body
// is then not run.
class TreeCallback : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    TKvxImageContent content;
    content.ModuleName = "MAIN.KVX";
    content.Resources.push_back({99, "MAIN", Printing("main").Bytes(), 0});
    content.Resources.push_back({99, "ONMOVE", OnMove().Bytes(), 0});
    WriteFileBytes(dir / "MAIN.KVX", WriteKvxImage(content));
    KX_StartInterpretator(Arg(Path("MAIN.KVX")), 1);
    ASSERT_TRUE(QelLoadProgram());
  }
};

TEST_F(TreeCallback, TheSubroutineGetsBothNodesAndTheStatementsBusStays) {
  // Every cell gets its own value, 501 to 540, so one that is moved or overwritten shows up in the
  // byte comparison.
  for (int i = 1; i <= 40; ++i) {
    OperandBus.Cells[i].Tag = tag::Number;
    OperandBus.Cells[i].SetNumber(500 + i);
  }
  OperandBus.BusTop = 40;
  OperandBus.SetArgBase(5);
  OperandBus.SetArgEnd(30);
  std::vector<TOperandCell> cells(OperandBus.Cells, OperandBus.Cells + 41);
  // An error already pending before the call must survive it; starting from zero would not tell a
  // restored error from a cleared one.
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
  // The bus and the error state are globals, so they are reset here for the tests that follow.
  OperandBus.BusTop = 0;
  ErrorByte = 0;
  ErrorContext.clear();
}

TEST_F(TreeCallback, AMissingSubroutineIsReportedAndTheShowingGoesOn) {
  TreeCallSubroutine("NOSUCH", 1, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("NOSUCH"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(ErrorByte, 0);
}

}  // namespace
}  // namespace kv::test
