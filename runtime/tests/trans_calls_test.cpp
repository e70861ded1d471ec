// Subroutine heads, procedures, calls, external programs and functions, COMMON, model
// bindings, program events and the program header, as the cells they compile to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/tests/translator_fixture.h"

namespace kv::test {
namespace {

class TransCallsTest : public TranslatorTest {
 protected:
  // The statements' cells: from the first after the header up to (without) the last END or
  // SUBEND.
  std::vector<TOperandCell> Body(std::vector<std::string> text) {
    Translate(std::move(text));
    int32_t end = t->PC;
    for (int32_t i = 3; i < t->PC; ++i)
      if (t->Code[static_cast<size_t>(i)].Tag == 43 || t->Code[static_cast<size_t>(i)].Tag == 44) end = i;
    return std::vector<TOperandCell>(t->Code.begin() + 3, t->Code.begin() + end);
  }
  // The error codes of translating `text`.
  std::vector<int32_t> Errors(std::vector<std::string> text) {
    Translate(std::move(text));
    return t->codes;
  }
  using Codes = std::vector<int32_t>;
};

// ---------------------------------------------------------------- SUB

TEST_F(TransCallsTest, SubHeadGivesEveryParameterItsCell) {
  EXPECT_CELLS(Body({"SUB DRAWIT(AA, B$, PT : REAL)", "SUBEND"}),
               (Cells{C(N(1601)), C(N(1101)), C(WO(1600, 11, 0)), C(N(31))}.v));
  EXPECT_TRUE(t->codes.empty());
  ASSERT_EQ(t->Declared.size(), 1u);
  EXPECT_EQ(t->Declared[0].Bound, 1);  // a typed parameter is no variable of the frame's own

  // Strings typed either way get a slot and a cell; arrays are passed whole; V and elements.
  // A dynamic array is created before the first parameter cell: the creation empties the bus.
  EXPECT_CELLS(
      Body({"SUB F(S : STRING, LONGSTRINGNAME$ : STRING, ARR : ARRAY OF REAL, V 3, P1, NN)", "SUBEND"}),
      (Cells{C(WO(37, 0, 0)), C(N(1101)), C(N(1102)), C(WO(1598, 0, 0)), C(N(2003)), C(N(1, 1)), C(N(1601)), C(N(31))}
           .v));
  EXPECT_TRUE(t->codes.empty());
}

TEST_F(TransCallsTest, SubHeadErrors) {
  struct Case {
    std::vector<std::string> text;
    Codes codes;
  } cases[] = {
      // A head with an error opens no subroutine: its SUBEND has none to close and the text
      // runs on to its end.
      {{"CLS", "SUB F(AA)", "SUBEND"}, {22, 24}},
      {{"SUB F(X$ : REAL)", "SUBEND"}, {130, 24}},
      {{"SUB F(K1, AA)", "SUBEND"}, {26, 24}},
      {{"SUB F(5)", "SUBEND"}, {26, 24}},
      {{"SUB F(AA, AA)", "SUBEND"}, {118, 24}},
      {{"SUB F(AA", "SUBEND"}, {2, 24}},
      {{"SUB F(AA)", "END"}, {53}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text[0]);
    const Codes got = Errors(c.text);
    ASSERT_GE(got.size(), c.codes.size());
    EXPECT_EQ(Codes(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(c.codes.size())), c.codes);
  }
}

TEST_F(TransCallsTest, SubRaisesTheDepthSoCommonIsAllowedInside) {
  Translate({"SUB F(AA)", "CLS", "COMMON G", "SUBEND"});
  EXPECT_TRUE(t->codes.empty());
  EXPECT_EQ(t->SubDepth, 0);
  EXPECT_EQ(Errors({"CLS", "COMMON G", "END"}), (Codes{49}));
}

// ---------------------------------------------------------------- PROC and RETURN

TEST_F(TransCallsTest, ProcedureBodyIsJumpedOverAndCalledByEntry) {
  const auto body = Body({"INPUT II", "PROC DOIT(II)", "PRINT II", "RETURN", "DOIT(5)", "END"});
  EXPECT_TRUE(t->codes.empty());
  // 3 INPUT II; 5 the jump over the body; 6 the parameter cell (the entry); 9 RETURN.
  EXPECT_CELLS(body, (Cells{C(N(1601)), C(W(39, 0)), C(A(21, 10)), C(N(1601)), C(N(1601)), C(W(40, 0)), C(N(49, 5.5)),
                            C(N(99, 5)), C(A(38, 6))}
                          .v));
  ASSERT_EQ(t->ProcTable.size(), 1u);
  EXPECT_EQ(t->ProcTable[0].Entry, 6);
  EXPECT_EQ(t->ProcTable[0].ParamCount, 1);
  EXPECT_EQ(t->ProcTable[0].Line, 2);

  // The procedure map of the module information: one 44-byte item.
  int32_t mapStart = 0;
  std::memcpy(&mapStart, t->Info.data() + 21, 4);
  const uint8_t* m = t->Info.data() + mapStart;
  int32_t highest = 0, entryOffset = 0, line = 0;
  std::memcpy(&highest, m + 12, 4);
  std::memcpy(&entryOffset, m + 24, 4);
  std::memcpy(&line, m + 24 + 4 + 36, 4);
  EXPECT_EQ(highest, 0);
  EXPECT_EQ(entryOffset, 60);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m + 29), m[28]), "DOIT");
  EXPECT_EQ(line, 2);
}

TEST_F(TransCallsTest, ProcedureCallsAreChecked) {
  const std::vector<std::string> head = {"INPUT II, S$", "PROC DOIT(II, S$, P1)", "RETURN"};
  struct Case {
    const char* call;
    Codes codes;
  } cases[] = {
      {"DOIT(5, \"x\", P2)", {}},      {"DOIT(5, \"x\")", {62}},         {"DOIT", {62}},
      {"DOIT(5, \"x\", P2, 6)", {63}}, {"DOIT(\"x\", \"x\", P2)", {60}}, {"DOIT(5, 5, P2)", {60}},
      {"DOIT(5, \"x\", L2)", {60}},    {"DOIT(5, \"x\", K2)", {54, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    std::vector<std::string> text = head;
    text.push_back(c.call);
    text.push_back("END");
    EXPECT_EQ(Errors(text), c.codes);
  }
}

TEST_F(TransCallsTest, ProcedureErrors) {
  // The first error is the statement's own; a failed head leaves its jump waiting.
  EXPECT_EQ(Errors({"PROC PA", "RETURN", "PROC PA", "RETURN", "END"}).front(), 47);
  EXPECT_EQ(Errors({"PROC PA", "RETURN", "RETURN", "END"}), (Codes{43}));
  EXPECT_EQ(Errors({"PROC DOIT(NEWVAR)", "RETURN", "END"}), (Codes{19, 27}));
  EXPECT_EQ(Errors({"PROC", "END"}), (Codes{38}));
  const std::string longName(40, 'Q');
  EXPECT_EQ(Errors({"PROC " + longName, "RETURN", "END"}), (Codes{59, 27}));
  EXPECT_TRUE(t->ProcTable.empty());
  // Two procedures close their own internal labels.
  EXPECT_EQ(Errors({"PROC PA", "RETURN", "PROC PB", "RETURN", "PA", "PB", "END"}), Codes{});
  EXPECT_EQ(t->ProcCounter, 2);
  // A RETURN outside a procedure only empties the bus, and leaves the program's label 0 alone.
  EXPECT_EQ(Errors({"RETURN", "0: CLS", "END"}), Codes{});
}

// ---------------------------------------------------------------- CALL and METHOD

TEST_F(TransCallsTest, CallTakesRawOrComputedNamesAndArguments) {
  TOperandCell c1{}, c2{};
  c1.Tag = c2.Tag = op::StringLiteral;
  std::memcpy(c1.Payload, "LIB:PART", 8);
  std::memcpy(c2.Payload, "1\"", 2);
  EXPECT_CELLS(Body({"CALL LIB:PART1(2, \"x\")", "END"}), (Cells{C(c1), C(c2), C(N(99, 2)), Txt("x"), C(N(32))}.v));
  EXPECT_CELLS(Body({"INPUT N$", "CALL N$", "END"}), (Cells{C(N(1101)), C(W(39, 0)), C(N(1101)), C(N(32))}.v));
  EXPECT_CELLS(Body({"CALL C:\\DIR\\SUB.X ! a comment", "END"}), (Cells{Txt("C:\\DIR\\SUB.X"), C(N(32))}.v));
  // Arrays go whole unless indexed; elements as tagged values; a parenthesised element.
  EXPECT_CELLS(Body({"ARR : ARRAY 3 OF REAL", "CALL S(ARR, ARR[2], P1, ((L 2)))", "END"}),
               (Cells{Txt("S"), C(WO(1598, 0, 0)), C(WO(1600, 11, 8)), C(N(1, 1)), C(N(2, 2)), C(N(32))}.v));
  EXPECT_TRUE(t->codes.empty());
}

TEST_F(TransCallsTest, CallAndMethodErrors) {
  EXPECT_EQ(Errors({"CALL S X", "END"}), (Codes{42}));
  EXPECT_EQ(Errors({"CALL S(K1)", "END"}), (Codes{54}));
  EXPECT_EQ(Errors({"CALL S(1", "END"}), (Codes{2}));
  EXPECT_EQ(Errors({"CALL", "END"}), (Codes{38}));
  EXPECT_EQ(Errors({"METHOD M X", "END"}), (Codes{42}));
  EXPECT_CELLS(Body({"METHOD OBJ.DRAW", "END"}), (Cells{Txt("OBJ.DRAW"), C(N(78))}.v));
}

// ---------------------------------------------------------------- external programs

TEST_F(TransCallsTest, ExternalCommandParts) {
  struct Case {
    const char* text;
    std::vector<TOperandCell> cells;
  } cases[] = {
      {"> prog", Cells{Txt("prog"), C(W(79, 1))}.v},
      {"> notepad.exe readme.txt", Cells{Txt("notepad.exe"), Txt("readme.txt"), C(W(79, 2))}.v},
      {"> prog (P1, K1)", Cells{Txt("prog"), C(N(1, 1)), C(N(12, 1)), C(W(79, 1))}.v},
      {"> prog -a -b (P1)", Cells{Txt("prog"), Txt("-a -b "), C(N(1, 1)), C(W(79, 2))}.v},
      {"> \"prog\" -x file", Cells{Txt("prog"), Txt("-x file"), C(W(79, 2))}.v},
      {"> \"prog\" \"arg\"", Cells{Txt("prog"), Txt("arg"), C(W(79, 2))}.v},
      // A quote would end the literal early and leave cells that run on their own.
      {"> prog a\"bcdefghijk\"", Cells{Txt("prog"), Txt("a"), C(W(79, 2))}.v},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(Body({c.text, "END"}), c.cells);
    EXPECT_TRUE(t->codes.empty());
  }
}

// ---------------------------------------------------------------- RUNDLL

TEST_F(TransCallsTest, RunDllOrdersLibraryArgumentsTargetAndFunction) {
  EXPECT_CELLS(Body({"RUNDLL RES = \"user32.dll\":MessageBeep(0)", "END"}),
               (Cells{Txt("user32.dll"), C(N(99, 0)), C(N(1601)), Txt("MessageBeep"), C(A(18, 1601))}.v));
  EXPECT_TRUE(t->codes.empty());
  // The program itself, arguments by address, no target.
  EXPECT_CELLS(Body({"RUNDLL EXECUTABLE:Fn(^X$, ^NN, 2 + 1)", "END"}),
               (Cells{C(N(121)), C(A(108, 0)), C(N(1101)), C(A(108, 0)), C(N(1601)), C(N(99, 2)), C(N(99, 1)), C(N(60)),
                      Txt("Fn"), C(A(18, 0))}
                    .v));
  EXPECT_TRUE(t->codes.empty());
  // A raw library name; a quoted function name keeps its closing quote as the literal's end.
  EXPECT_CELLS(Body({"RUNDLL libm.so.6 : \"cos\"(0)", "END"}),
               (Cells{Txt("libm.so.6"), C(N(99, 0)), Txt("cos"), C(A(18, 0))}.v));
  // Declared and record targets.
  EXPECT_CELLS(Body({"ARR : ARRAY 3 OF INTEGER", "REC : RECORD X : REAL END", "RUNDLL ARR[2] = L:F",
                     "RUNDLL REC.X = L:F", "END"}),
               (Cells{Txt("L"), C(WO(1600, 12, 4)), Txt("F"), C(A(18, 1600)), Txt("L"), C(WO(1600, 11, 12)), Txt("F"),
                      C(A(18, 1600))}
                    .v));
  EXPECT_TRUE(t->codes.empty());
}

TEST_F(TransCallsTest, RunDllErrors) {
  EXPECT_EQ(Errors({"RUNDLL R$ X = \"l\":F", "END"}), (Codes{8}));
  EXPECT_EQ(Errors({"RUNDLL \"l\":F(^1)", "END"}), (Codes{15}));
  EXPECT_EQ(Errors({"RUNDLL lib F", "END"}), (Codes{109}));
  EXPECT_EQ(Errors({"RUNDLL \"l\":F(1", "END"}), (Codes{2}));
  EXPECT_EQ(Errors({"RUNDLL 5 = \"l\":F", "END"}), (Codes{15}));
}

// ---------------------------------------------------------------- COMMON

TEST_F(TransCallsTest, CommonGivesGlobalSlots) {
  EXPECT_CELLS(Body({"COMMON G1, G$", "PRINT G1, G$", "END"}),
               (Cells{C(W(20, 1503, 1002)), C(N(1502)), C(N(1001)), C(W(40, 0))}.v));
  EXPECT_TRUE(t->codes.empty());
  // Known names are skipped; the local counters are untouched.
  Translate({"SUB F(AA)", "COMMON AA, G", "SUBEND"});
  EXPECT_TRUE(t->codes.empty());
  EXPECT_EQ(t->Code[5].Tag, 20);
  EXPECT_EQ(t->Code[5].Word(0), 1503);
  EXPECT_EQ(t->NextNumberSlot, 1602);

  // Slots 1502 .. 1593: the 93rd name is one too many.
  std::string names = "COMMON G0";
  for (int i = 1; i < 93; ++i) names += ", G" + std::to_string(i);
  EXPECT_EQ(Errors({names, "END"}), (Codes{117}));
  names.resize(names.rfind(','));
  EXPECT_EQ(Errors({names, "END"}), Codes{});
}

// ---------------------------------------------------------------- IMPORT and EXPORT

TEST_F(TransCallsTest, BindingsPairNamesWithReferences) {
  const int16_t ptr = static_cast<int16_t>(sizeof(void*));
  EXPECT_CELLS(Body({"IMPORT WIDTH, NAME$, LIST : ARRAY 5 OF REAL, RR : REAL, T$ : STRING", "END"}),
               (Cells{C(WO(37, 0, 0)), Txt("WIDTH"), C(N(1601)), Txt("NAME$"), C(N(1101)), Txt("LIST"),
                      C(WO(1598, 0, 0)), Txt("RR"), C(WO(1600, 11, ptr)), Txt("T$"), C(N(1102)), C(N(19))}
                    .v));
  EXPECT_TRUE(t->codes.empty());
  EXPECT_EQ(t->Declared[0].Count, -1);  // sized by the property
  EXPECT_EQ(t->Declared[0].Bound, 0);

  // EXPORT binds what it declares and the dynamic arrays it names; a record goes whole, with
  // its size.
  TOperandCell rec = WO(1600, 32, ptr + 4);
  rec.SetRecordSize(8);
  EXPECT_CELLS(Body({"DYN : ARRAY OF INTEGER", "EXPORT DYN, Q : INTEGER, REC : RECORD X : REAL END", "END"}),
               (Cells{C(WO(37, 0, 0)), Txt("DYN"), C(WO(1598, 0, 0)), Txt("Q"), C(WO(1600, 12, ptr)), Txt("REC"),
                      C(rec), C(N(36))}
                    .v));
  EXPECT_TRUE(t->codes.empty());
  EXPECT_EQ(t->Declared[0].Bound, 1);
  EXPECT_EQ(t->Declared[1].Bound, 1);

  EXPECT_EQ(Errors({"INPUT QQ1", "IMPORT QQ1 : REAL", "END"}), (Codes{118}));
  EXPECT_EQ(Errors({"IMPORT 5", "END"}), (Codes{164}));
}

TEST_F(TransCallsTest, BindingsAreSentEvery400Items) {
  std::string list = "IMPORT S0";
  for (int i = 1; i < 401; ++i) list += ", S" + std::to_string(i) + (i % 2 ? "$" : "");
  Translate({list, "END"});
  EXPECT_TRUE(t->codes.empty());
  std::vector<int32_t> at;
  for (int32_t i = 0; i < t->PC; ++i)
    if (t->Code[static_cast<size_t>(i)].Tag == 19) at.push_back(i);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[1], t->PC - 2);  // the last item's batch, before END
}

// ---------------------------------------------------------------- ACTIONS

TEST_F(TransCallsTest, ProgramEventOperations) {
  TOperandCell cur{};
  cur.Tag = op::Actions;
  const int32_t op = 140;
  std::memcpy(cur.Payload, &op, 4);
  cur.Payload[4] = 1;
  EXPECT_CELLS(Body({"PRINT ACTIONS.CUREVENT", "END"}), (Cells{C(cur), C(W(40, 0))}.v));

  auto operation = [](int32_t code, uint8_t kind) {
    TOperandCell c{};
    c.Tag = op::Actions;
    std::memcpy(c.Payload, &code, 4);
    c.Payload[4] = kind;
    return c;
  };
  struct Case {
    const char* text;
    std::vector<TOperandCell> cells;
  } cases[] = {
      {"ACTIONS.ADDHND(METHOD OBJ.ONCLICK, 5, \"A\")",
       Cells{C(A(99, 78)), C(A(99, 666)), Txt("OBJ"), Txt("ONCLICK"), C(N(99, 5)), Txt("A"), C(operation(133, 0))}.v},
      {"ACTIONS.INSERTHND(METHOD ONCLICK, 5)",
       Cells{C(A(99, 78)), C(A(99, 107)), Txt("ONCLICK"), C(N(99, 5)), C(operation(134, 0))}.v},
      {"ACTIONS.ADDHND(MYSUB, 3)", Cells{C(A(99, 31)), Txt("MYSUB"), C(N(99, 3)), C(operation(133, 0))}.v},
      {"ACTIONS.DELETEHND \"H\", 3", Cells{Txt("H"), C(N(99, 3)), C(operation(135, 0))}.v},
      {"ACTIONS.SENDMSG(7, 1, \"b\")", Cells{C(N(99, 7)), C(N(99, 1)), Txt("b"), C(N(99, 2)), C(operation(136, 0))}.v},
      {"ACTIONS.POSTMSG 7", Cells{C(N(99, 7)), C(N(99, 0)), C(operation(137, 0))}.v},
      {"ACTIONS.TERMMSG", Cells{C(operation(139, 0))}.v},
      {"PRINT \"h\" + ACTIONS.CURHND", Cells{Txt("h"), C(operation(141, 2)), C(N(91)), C(W(40, 0))}.v},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(Body({c.text, "END"}), c.cells);
    EXPECT_TRUE(t->codes.empty());
  }
}

TEST_F(TransCallsTest, ProgramEventErrors) {
  struct Case {
    const char* text;
    Codes codes;
  } cases[] = {
      {"PRINT ACTIONS.ADDHND", {1}},     {"PRINT ACTIONS.TERMMSG", {1}}, {"PRINT \"a\" + ACTIONS.CUREVENT", {1}},
      {"ACTIONS ADDHND", {133}},         {"ACTIONS.FOO", {157}},         {"ACTIONS.SENDMSG 7, 1", {2}},
      {"ACTIONS.ADDHND(MYSUB 3)", {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Errors({c.text, "END"}), c.codes);
  }
}

// ---------------------------------------------------------------- program header

TEST_F(TransCallsTest, ProgramHeaderEmitsNothing) {
  EXPECT_CELLS(
      Body({"PROGRAM", "  MODULES \"KGR\", \"SETS\"", "  KMD \"m.kmd\"; ICON \"i.ico\"", "BEGIN", "PRINT 1", "END"}),
      (Cells{C(N(99, 1)), C(W(40, 0))}.v));
  EXPECT_TRUE(t->codes.empty());
  EXPECT_EQ(Errors({"LIBRARY", "MODULES 5", "BEGIN", "END"}), (Codes{127}));
  EXPECT_EQ(Errors({"PROGRAM", "PROGRAM", "BEGIN", "END"}), (Codes{161}));
  EXPECT_EQ(Errors({"PROGRAM", "FOO", "END"}), (Codes{162}));
  EXPECT_EQ(Errors({"PROGRAM", "ENVIRONMENT", "BEGIN END"}), (Codes{127}));
}

}  // namespace
}  // namespace kv::test
