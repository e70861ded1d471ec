// The debugger's window: the marks of its gutter and the errors' positions.
#include <gtest/gtest.h>

#include "cad/views/kigi_debugger.h"
#include "cad/views/tfkigideb_form.h"

namespace kv::cad {
namespace {

TEST(DebuggerForm, ErrorsNameTheirLineAndColumn) {
  int line = -1, column = -1;
  ASSERT_TRUE(KigiErrorPosition("     [x] Kcad(3): bad", line, column));
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 0);
  ASSERT_TRUE(KigiErrorPosition("KCAD$$$:(12:5): bad", line, column));
  EXPECT_EQ(line, 11);
  EXPECT_EQ(column, 4);
  EXPECT_FALSE(KigiErrorPosition("no position", line, column));
  EXPECT_FALSE(KigiErrorPosition("a (x): b", line, column));
}

TEST(DebuggerForm, FailedLinesAreRedAndTheCurrentLineBlackWhenItMadeSomething) {
  TFKigiDeb d;
  d.SetLines({"p11=x(1),y(2)", "zz=0", "qq=5/zz"});
  d.LineData[0].ElemKind = 7;
  d.LineData[2].Valid = 0;
  EXPECT_EQ(KigiLineMarks(d, 0), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(KigiLineMarks(d, 1), (std::vector<int>{0, 0, 1}));  // it made nothing
  EXPECT_EQ(KigiLineMarks(d, 2), (std::vector<int>{0, 0, 1}));  // red stays red
}

}  // namespace
}  // namespace kv::cad
