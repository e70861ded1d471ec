/*
 * Tests the variable store behind the Qel functions: coded numbers and strings, element variables,
 * V values, two-point elements and the global blocks. Values live either in the frame at
 * Variables.Current or in storage common to all frames, and one test swaps Current by hand to tell
 * them apart. Some checks run a small CodeBuilder program, because a command or a read inside a
 * program is what changes the store. Messages to the user are collected in the fixture's boxes.
 * The last tests cover the editor's callbacks and the usage tree that element reads fill while
 * debugging.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/heap_string.h"
#include "platform/codepage.h"
#include "runtime/tests/interpreter_fixture.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/geo_usage.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

// Declared by hand with C linkage, so the linker matches the name alone: the parameter types here
// must be kept equal to the definition's.
extern "C" void ResetEl(int32_t kind, int32_t number);

namespace kv {
namespace {

using test::CodeBuilder;
using VariablesTest = test::InterpreterTest;

TEST_F(VariablesTest, FreshFrameReadsZeroAndEmpty) {
  EXPECT_EQ(QelGetNumber(1650), 0);
  // A string never written has no slot at all, which differs from an empty string.
  EXPECT_EQ(QelGetString(1110), nullptr);
  EXPECT_EQ(QelStringSlot(1110), nullptr);
  EXPECT_EQ(QelGetNumber(1501), 0);
}

TEST_F(VariablesTest, WritingAStringAboveTheHighestMakesTheOnesBelowEmpty) {
  QelSetString(1105, "five");
  EXPECT_EQ(Text(1105), "five");
  // Writing 1105 creates the slots below it as strings of length 0, while 1106, above the highest,
  // still has none.
  for (int code = 1101; code <= 1104; ++code) {
    ASSERT_NE(QelStringSlot(code), nullptr) << code;
    EXPECT_EQ(HeapStrLength(QelGetString(code)), 0) << code;
  }
  EXPECT_EQ(QelStringSlot(1106), nullptr);
  PHeapStr copy = HeapStrNew("copy");
  QelSetStringBlock(1001, copy);  // the store keeps its own copy
  HeapStrFree(copy);
  EXPECT_EQ(Text(1001), "copy");
}

TEST_F(VariablesTest, CodesOfTypedFormsShowTheirMessageAndStoreNothing) {
  QelSetNumber(1600, 3);
  // The message for reading 1599 names code 1600 too.
  EXPECT_EQ(QelGetNumber(1599), 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, platform::FromUtf8("Попытка записи по коду 1600. Зафиксируйте "
                                              "ситуацию и сообщите разработчикам"));
  EXPECT_EQ(boxes[1].text, platform::FromUtf8("Попытка чтения по коду 1600. Зафиксируйте "
                                              "ситуацию и сообщите разработчикам"));
}

TEST_F(VariablesTest, LastErrorNumberIsClearedWhenAProgramReadsIt) {
  QelReportError(0, 78);
  CodeBuilder b;
  // The program reads 1501 twice: the first read yields 78 and clears it, so the second stores 0.
  b.Op(1501).Assign(1601).Op(1501).Assign(1602).End();
  Run(b);
  EXPECT_EQ(QelGetNumber(1601), 78);
  EXPECT_EQ(QelGetNumber(1602), 0);
}

TEST_F(VariablesTest, ElementVariables) {
  double a = 0, b = 0, c = 0;
  // A missing element is signalled by the third value alone, which becomes UndefinedValue.
  QelElementVarAccess(false, 1, 0, a, b, c);  // number 0 reads as undefined
  EXPECT_EQ(c, UndefinedValue);
  QelElementVarAccess(false, 2, 7, a, b, c);  // never written
  EXPECT_EQ(c, UndefinedValue);

  a = 1, b = 2, c = 3;
  QelElementVarAccess(true, 2, 7, a, b, c);
  // The variables are passed by reference for both directions, so they are cleared to prove that
  // the values come from the store.
  a = b = c = 0;
  // The sign of the kind does not matter for the lookup: -2 finds what was written under 2.
  QelElementVarAccess(false, -2, 7, a, b, c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);

  a = 2.6, b = -1.4, c = 9;
  // 2.6 is kept as 3 and -1.4 as -1, and the 9 is dropped.
  QelElementVarAccess(true, 12, 1, a, b, c);  // K keeps rounded integers, third value 0
  QelElementVarAccess(false, 12, 1, a, b, c);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 0);

  ResetEl(-12, 1);
  QelElementVarAccess(false, 12, 1, a, b, c);
  EXPECT_EQ(c, UndefinedValue);

  // An unknown kind shows a message and returns; nothing is thrown.
  QelElementVarAccess(true, 7, 1, a, b, c);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, platform::FromUtf8("REVER * Недопустимый код 7"));
}

TEST_F(VariablesTest, TwoPointElementsAreOrderedByXThenY) {
  struct {
    TTwoPointElement in;
    double expected[4];
  } cases[] = {
      {{{5, 0, 1, 9}, 0}, {1, 9, 5, 0}},
      {{{1, 9, 5, 0}, 0}, {1, 9, 5, 0}},
      {{{2, 8, 2, 3}, 0}, {2, 3, 2, 8}},
  };
  for (const auto& c : cases) {
    // The input has Defined 0 and storing sets it to 1. The points (5, 0) and (1, 9) come back as
    // (1, 9), (5, 0); with equal x, as in (2, 8) and (2, 3), y decides.
    QelPutTwoPointElement(4, c.in);
    TTwoPointElement out{};
    QelGetTwoPointElement(4, out);
    EXPECT_EQ(out.Defined, 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out.V[k], c.expected[k]);
  }
  QelPutTwoPointElement(0, cases[0].in);  // number 0 does nothing
  // Kind 103 makes ResetEl act on the two-point elements.
  ResetEl(103, 4);
  TTwoPointElement out{};
  QelGetTwoPointElement(4, out);
  EXPECT_EQ(out.Defined, 0);
}

TEST_F(VariablesTest, KillClearsTheKindAndKIsGlobal) {
  double a = 1, b = 2, c = 0;
  QelElementVarAccess(true, 1, 3, a, b, c);
  QelElementVarAccess(true, 12, 3, a, b, c);
  QelSetV(2, 5);
  // A second frame sees the K array but has its own points.
  TNextSub* inner = new TNextSub();
  // Caller keeps the outer frame reachable, so that Current can be set back to it before inner is
  // deleted.
  inner->Caller = Variables.Current;
  Variables.Current = inner;
  QelElementVarAccess(false, 1, 3, a, b, c);
  EXPECT_EQ(c, UndefinedValue);
  QelElementVarAccess(false, 12, 3, a, b, c);
  // A third value of 0 means defined: the element written in the outer frame is visible here,
  // unlike the point of kind 1 just above.
  EXPECT_EQ(c, 0);
  CodeBuilder kill;
  // Run while inner is current, yet the outer frame finds K number 3 gone afterwards. The outer
  // point of kind 1 survives, since only kind 12 was named.
  kill.Words(33, 12).End();
  Run(kill);
  Variables.Current = inner->Caller;
  delete inner;
  QelElementVarAccess(false, 12, 3, a, b, c);
  EXPECT_EQ(c, UndefinedValue);
  QelElementVarAccess(false, 1, 3, a, b, c);
  EXPECT_EQ(c, 0);
  QelKillElements(2000);
  // Starts at -1 so that the 0 must come from QelGetV and not from the initial value.
  double v = -1;
  QelGetV(2, v);
  EXPECT_EQ(v, 0);
}

TEST_F(VariablesTest, CommonGrowsTheGlobalBlocks) {
  CodeBuilder b;
  // Both operands are one past the last code: 1520 gives the numbers 1501 to 1519, which is 19 of
  // them, and 1011 makes 1010 the highest string.
  b.Words(20, 1520, 1011).End();
  Run(b);
  EXPECT_EQ(Variables.GlobalNumbers.size(), 19u);
  EXPECT_EQ(Variables.HighestGlobalString, 1010);
  ASSERT_NE(QelStringSlot(1010), nullptr);
  EXPECT_EQ(QelStringSlot(1011), nullptr);
}

TEST_F(VariablesTest, EditorSeesElementWritesWhileDebugging) {
  // Static so that the lambdas can use it without a capture. It outlives the test body, hence the
  // clear before use.
  static std::vector<int> defined;
  defined.clear();
  DataDefProc = [](int32_t kind, int32_t number, const double* values, const char*, int32_t) {
    // Kind and number are packed into one integer: kind 1, number 2 is noted as 1002, followed by
    // the first value.
    defined.push_back(kind * 1000 + number);
    defined.push_back(static_cast<int>(values[0]));
  };
  static int handed = 0;
  handed = 0;
  GeomObjectPointsProc = [](void* root) { handed = static_cast<tGeomExtElem*>(root)->SubElems.front()->ElemNumber; };
  tGeomExtElem root(0, 0);
  GeomUsageRoot = &root;
  EditorDebugOn = 1;
  double a = 4, b = 5, c = 6;
  QelElementVarAccess(false, 1, 2, a, b, c);  // read: noted in the usage root
  // The read has just overwritten a, so it is set again before the write.
  a = 4;
  QelElementVarAccess(true, 1, 2, a, b, c);  // the object listed first: handed over
  EXPECT_EQ(handed, 2);
  EXPECT_TRUE(root.SubElems.empty());
  QelElementVarAccess(false, 2, 9, a, b, c);
  a = 4;
  // The list now starts with kind 2, number 9, which does not match the object written. The list
  // is emptied all the same, and handed keeps its old 2.
  QelElementVarAccess(true, 1, 3, a, b, c);  // another object: cleared, not handed over
  EXPECT_EQ(handed, 2);
  EXPECT_TRUE(root.SubElems.empty());
  // These are globals, and root is a local: leaving GeomUsageRoot set would let later tests follow
  // a dead pointer.
  EditorDebugOn = 0;
  GeomUsageRoot = nullptr;
  DataDefProc = nullptr;
  GeomObjectPointsProc = nullptr;
  // Two entries for each write and none for the reads.
  EXPECT_EQ(defined, (std::vector<int>{1002, 4, 1003, 4}));
}

TEST(GeomUsage, SubElementsAreFoundOnceAndSignsKept) {
  tGeomExtElem root(-3, 1);
  EXPECT_EQ(root.ElemKind, 3);
  EXPECT_EQ(root.ElemSign, -1);
  // Kind 0 takes the sign -1; a positive kind gives 1.
  EXPECT_EQ(tGeomExtElem(0, 0).ElemSign, -1);
  EXPECT_EQ(tGeomExtElem(2, 0).ElemSign, 1);
  tGeomExtElem* a = root.GetSubElem(1, 5);
  // The same pointer comes back, so asking twice adds no second node.
  EXPECT_EQ(root.GetSubElem(1, 5), a);
  root.GetSubElem(1, 6);
  EXPECT_EQ(root.SubElems.size(), 2u);
  // FirstIs looks only at the element added first, so 1, 6 is not matched although it is in the
  // list.
  EXPECT_TRUE(root.FirstIs(1, 5));
  EXPECT_FALSE(root.FirstIs(1, 6));
  a->GetSubElem(2, 1);
  root.Clear();
  EXPECT_TRUE(root.SubElems.empty());
  EXPECT_FALSE(root.FirstIs(1, 5));
}

}  // namespace
}  // namespace kv
