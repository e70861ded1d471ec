// Editor link statements with and without the editor.
#include <gtest/gtest.h>

#include "graphicsdb/tests/vez_fixture.h"
#include "runtime/vm/variables.h"

extern "C" void kcadSetReturnKey();
extern "C" void kcadSetCtrlSpace();

namespace kv::test {
namespace {

constexpr int kKcadMode = 121, kKcadBtn = 195;

class VezEditorLink : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    QelInitVariables();
  }
  void TearDown() override {
    QelFreeVariables();
    VezTest::TearDown();
  }
  static TOperandCell Var() { return MakeCell(tag::GlobalNumberFirst, 0); }
};

TEST_F(VezEditorLink, KcadmodeAnswersMinusOneOutsideTheEditorAndAsksItInside) {
  TVezStatement read(kKcadMode);
  read << Var();
  ASSERT_EQ(read.Run(), 0);
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), -1);
  TVezStatement cursor(kKcadMode);
  cursor << StrCell("cross");
  EXPECT_EQ(cursor.Run(), 0) << "nothing to do without the editor";

  AttachStub();
  TVezStatement inside(kKcadMode);
  inside << Var();
  ASSERT_EQ(inside.Run(), 0);
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 10);
  TVezStatement named(kKcadMode);
  named << StrCell("cross");
  ASSERT_EQ(named.Run(), 0);
  EXPECT_NE(StubLog().find("setKcadModeStr cross\n"), std::string::npos) << StubLog();
}

TEST_F(VezEditorLink, KcadmodeTakesOneOperandOfItsKinds) {
  EXPECT_EQ(TVezStatement(kKcadMode).Run(), 114);
  TVezStatement number(kKcadMode);
  number << NumCell(3);
  EXPECT_EQ(number.Run(), 113);
  TVezStatement two(kKcadMode);
  two << Var() << Var();
  EXPECT_EQ(two.Run(), 113);
}

TEST_F(VezEditorLink, KcadbtnTellsTheReportedKeyReturnFirstAndTakesTheReports) {
  auto button = [&] {
    TVezStatement s(kKcadBtn);
    s << Var();
    EXPECT_EQ(s.Run(), 0);
    return QelGetNumber(tag::GlobalNumberFirst);
  };
  EXPECT_EQ(button(), 0);
  kcadSetCtrlSpace();
  kcadSetReturnKey();
  EXPECT_EQ(button(), 13);
  EXPECT_EQ(button(), 0) << "both reports were taken";
  kcadSetCtrlSpace();
  EXPECT_EQ(button(), 132);
  EXPECT_EQ(TVezStatement(kKcadBtn).Run(), 114);
}

}  // namespace
}  // namespace kv::test
