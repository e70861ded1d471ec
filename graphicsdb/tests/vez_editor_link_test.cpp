// Editor link statements with and without the editor.
#include <gtest/gtest.h>

#include "graphicsdb/tests/vez_fixture.h"
#include "runtime/vm/variables.h"

namespace kv::test {
namespace {

constexpr int kKcadMode = 121;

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

}  // namespace
}  // namespace kv::test
