// Assignments, element definitions, module statements, SYSTEM and COMMON: their code and
// their errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/tests/translator_fixture.h"
#include "runtime/vm/opcodes.h"

namespace kv::test {
namespace {

using AssignCells = std::vector<TOperandCell>;

// The cells of the last line's statements (between the earlier lines' code and END).
class StatementTest : public TranslatorTest {
 protected:
  AssignCells Last(std::vector<std::string> setup, const std::string& line) {
    std::vector<std::string> before = setup;
    before.push_back("END");
    Translate(before);
    const size_t from = EndIndex();
    setup.push_back(line);
    setup.push_back("END");
    Translate(setup);
    const size_t to = EndIndex();
    if (to < from) return {};
    return AssignCells(t->Code.begin() + static_cast<long>(from), t->Code.begin() + static_cast<long>(to));
  }
  // The program's END cell (the data-block description follows it).
  size_t EndIndex() const {
    for (size_t i = 3; i < t->Code.size(); ++i) {
      const TOperandCell& c = t->Code[i];
      if (c.Tag == 44 && AddressOf(c) == 0) return i;
    }
    return t->Code.size();
  }
  // The text cells of a literal.
  static AssignCells Text(const std::string& s) {
    std::string q = s + "\"";
    AssignCells r;
    for (size_t at = 0; at < q.size(); at += 8) {
      TOperandCell c{};
      c.Tag = op::StringLiteral;
      std::memcpy(c.Payload, q.data() + at, std::min<size_t>(8, q.size() - at));
      r.push_back(c);
    }
    return r;
  }
  static AssignCells Join(std::initializer_list<AssignCells> parts) {
    AssignCells r;
    for (const AssignCells& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
  }
};

TEST_F(StatementTest, NumberStringAndVAssignments) {
  EXPECT_CELLS(Last({}, "SS = 1"), (AssignCells{N(99, 1), W(92, 1601)}));
  EXPECT_TRUE(t->codes.empty());
  EXPECT_CELLS(Last({"B$ = \"\""}, "S$ = \"A\" + B$"), Join({Text("A"), {N(1101), N(91), W(92, 1102)}}));
  EXPECT_CELLS(Last({}, "V 5 = 2"), (AssignCells{N(99, 2), W(92, 2005)}));
  EXPECT_CELLS(Last({"II = 1"}, "V(II + 1) = 2"), (AssignCells{N(1601), N(99, 1), N(60), N(99, 2), W(92, 2000)}));
  EXPECT_CELLS(Last({"II = 1"}, "V II = 2"), (AssignCells{N(1601), N(99, 2), W(92, 2000)}));
  // Names are cut to 8 characters, so both address one variable.
  EXPECT_CELLS(Last({"NAMELONGER = 1"}, "NAMELONGX = 2"), (AssignCells{N(99, 2), W(92, 1601)}));
  EXPECT_TRUE(t->codes.empty());
}

TEST_F(StatementTest, StringLiteralsTakeCellsOfEightCharacters) {
  // Exactly 8 characters: the closing quote goes into a second cell with 7 zero bytes.
  const AssignCells cells = Last({}, "S$ = \"12345678\"");
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cells[0].Payload), 8), "12345678");
  EXPECT_EQ(cells[1].Tag, 98);
  EXPECT_EQ(cells[1].Payload[0], '"');
  for (int i = 1; i < 8; ++i) EXPECT_EQ(cells[1].Payload[i], 0);
  EXPECT_CELLS(Last({}, "S$ = \"twelve chars\""), Join({Text("twelve chars"), {W(92, 1101)}}));
}

TEST_F(StatementTest, DeclaredVariablesAndArrayElements) {
  const std::vector<std::string> decl = {"II = 1", "AA : REAL", "NN : INTEGER", "ARR : ARRAY 3 OF REAL",
                                         "TXT : ARRAY 3 OF STRING", "DYN : ARRAY OF INTEGER"};
  // offsets: AA 0, NN 8, ARR 12 (descriptor 0), TXT 36 (descriptor 1), DYN 36 + 3 strings
  const int32_t p = static_cast<int32_t>(sizeof(PHeapStr));
  const int32_t dyn = 36 + 3 * p;
  EXPECT_CELLS(Last(decl, "AA = 2"), (AssignCells{N(99, 2), WO(92, 1600, 0)}));
  EXPECT_CELLS(Last(decl, "NN = 2"), (AssignCells{N(99, 2), WO(92, 1597, 8)}));
  EXPECT_CELLS(Last(decl, "ARR[3] = 2"), (AssignCells{N(99, 2), WO(92, 1600, 12 + 16)}));
  EXPECT_CELLS(Last(decl, "TXT[2] = \"x\""), Join({Text("x"), {WO(92, 1596, 36 + p)}}));
  EXPECT_CELLS(Last(decl, "ARR[II] = 5"), (AssignCells{N(1601), WO(99, 0, 8), N(99, 5), WO(92, 1599, 12)}));
  EXPECT_CELLS(Last(decl, "DYN[3] = 1"), (AssignCells{N(99, 3), WO(99, 2, 0), N(99, 1), WO(92, 1599, dyn)}));
  EXPECT_CELLS(Last(decl, "DYN[II + 1] = 1"),
               (AssignCells{N(1601), N(99, 1), N(60), WO(99, 2, 0), N(99, 1), WO(92, 1599, dyn)}));
  EXPECT_TRUE(t->codes.empty());
}

TEST_F(StatementTest, RecordFields) {
  const std::vector<std::string> decl = {"II = 1", "REC : RECORD X : REAL; N : INTEGER; S : STRING; "
                                                   "K : ARRAY 2 OF INTEGER END"};
  const int32_t p = static_cast<int32_t>(sizeof(PHeapStr));
  EXPECT_CELLS(Last(decl, "REC.X = 1"), (AssignCells{N(99, 1), WO(92, 1600, 0)}));
  EXPECT_CELLS(Last(decl, "REC.N = 1"), (AssignCells{N(99, 1), WO(92, 1597, 8)}));
  EXPECT_CELLS(Last(decl, "REC.S = \"a\""), Join({Text("a"), {WO(92, 1596, 12)}}));
  EXPECT_CELLS(Last(decl, "REC.K[2] = 1"), (AssignCells{N(99, 1), WO(92, 1597, 12 + p + 4)}));
  // A computed index: the field's place is loaded, then stored through in the second step.
  EXPECT_CELLS(Last(decl, "REC.K[II] = 3"),
               (AssignCells{N(99, 12 + p), N(99, 4), N(1601), A(-16, 2), N(99, 1), N(61), N(62), N(60), N(99, 0), N(60),
                      WO(1595, 1, 0), N(99, 3), WO(92, 201, 1597)}));
  EXPECT_TRUE(t->codes.empty());
}

TEST_F(StatementTest, AssignmentErrors) {
  const std::vector<std::string> decl = {"AA : REAL", "ARR : ARRAY 3 OF REAL", "DYN : ARRAY OF REAL",
                                         "REC : RECORD X : REAL END"};
  struct Case {
    const char* line;
    std::vector<int32_t> codes;
  } cases[] = {
      {"XX YY", {5}},
      {"XX 1", {5}},
      {"AA[1] = 2", {114}},
      {"AA 2", {5}},
      {"ARR = 1", {115}},
      {"ARR[4] = 1", {116}},
      {"ARR[0] = 1", {116}},
      {"DYN[0] = 1", {116}},
      {"ARR[] = 1", {35}},
      {"ARR[1 = 2", {113}},
      {"ARR[1] 2", {8}},
      {"REC.Y = 1", {155}},
      {"V = 1", {35}},
      {"V QQ = 1", {19}},
      {"S$ 1", {8}},
      {"P1 X 10", {35}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Last(decl, c.line);
    EXPECT_EQ(t->codes, c.codes);
  }
}

TEST_F(StatementTest, ElementDefinitions) {
  EXPECT_CELLS(Last({}, "P1 = X 10, Y 20"), (AssignCells{N(1, 1), N(5, 10), N(6, 20), W(93, 10, 6)}));
  // A negative word, a nested list and an element reference inside the list.
  EXPECT_CELLS(Last({}, "L2 = P1, -P3"), (AssignCells{N(2, 2), N(1, 1), N(-1, 3), W(93, 10, 12)}));
  EXPECT_CELLS(Last({}, "C1 = P[X 1, Y 2], R 5"),
               (AssignCells{N(3, 1), N(1), N(5, 1), N(6, 2), W(93, 10, 6), N(9, 5), W(93, 10, 9)}));
  EXPECT_TRUE(t->codes.empty());
  Last({}, "P1 = X 10, )");
  EXPECT_EQ(t->codes, (std::vector<int32_t>{25}));
}

TEST_F(StatementTest, ModuleStatementsAfterSystem) {
  const std::vector<std::string> kgr = {"SYSTEM KGR", "II = 1"};
  EXPECT_CELLS(Last(kgr, "DRAW X 10, Y 20"), (AssignCells{N(150), N(5, 10), N(6, 20), W(93, 1, 3)}));
  EXPECT_CELLS(Last(kgr, "DRAW A > 5"), (AssignCells{N(150), N(7), N(81), N(99, 5), W(93, 1, 4)}));
  // A value expression is relabelled by its word; a word alone stands as {w; 0}.
  EXPECT_CELLS(Last(kgr, "DRAW X II + 1, SETXOR"),
               (AssignCells{N(150), N(1601), N(99, 1), N(60), N(5, UndefinedValue), N(189), W(93, 1, 3)}));
  // An element word with a computed number: the element's four cells.
  EXPECT_CELLS(Last(kgr, "DRAW P II"), (AssignCells{N(150), N(1601), N(1, UndefinedValue), W(93, 1, 5)}));
  EXPECT_CELLS(Last(kgr, "DRAW X -2, P1"), (AssignCells{N(150), N(5, -2), N(1, 1), W(93, 1, 6)}));
  EXPECT_CELLS(Last(kgr, "TEXT \"ab\""), Join({{N(151)}, Text("ab"), {W(93, 1, 2)}}));
  EXPECT_TRUE(t->codes.empty());
  // A core word of a code above 100 at the start of a statement is a statement of module 0.
  EXPECT_CELLS(Last({}, "RECORD 1"), (AssignCells{N(132), N(99, 1), W(93, 0, 2)}));
  Last(kgr, "DRAW 5[X 1]");
  EXPECT_EQ(t->codes, (std::vector<int32_t>{10}));
  Last(kgr, "DRAW -II");
  EXPECT_EQ(t->codes, (std::vector<int32_t>{9}));
  // KGR's DRIVE has the code of CASE: the module's word wins at the start of a statement.
  EXPECT_CELLS(Last(kgr, "DRIVE 1"), (AssignCells{N(103), N(99, 1), W(93, 1, 2)}));
}

TEST_F(StatementTest, ModuleStatementsPutTheirModuleFirst) {
  // SHIFT is a KGR statement word (106) and a VEZ modifier (162): the module of the
  // statement decides, since its word moves it to the front of the search.
  const std::vector<std::string> both = {"SYSTEM KGR", "SYSTEM VEZ"};
  EXPECT_CELLS(Last(both, "STROKE SHIFT 5"), (AssignCells{N(118), N(162, 5), W(93, 6, 2)}));
  EXPECT_CELLS(Last(both, "DRAW SHIFT 5"), (AssignCells{N(150), N(106, 5), W(93, 1, 2)}));
  // A nested list right after a word: {w; 0}, then the list of the word's module.
  EXPECT_CELLS(Last(both, "DRAW P[X 1]"), (AssignCells{N(150), N(1), N(5, 1), W(93, 10, 5), W(93, 1, 5)}));
  EXPECT_TRUE(t->codes.empty());
}

TEST_F(StatementTest, ModuleFunctionsAmongModuleStatementOperands) {
  const std::vector<std::string> sets = {"SYSTEM SETS", "NN = 1"};
  struct Case {
    const char* line;
    AssignCells cells;
  } cases[] = {
      // Where a value is expected the function runs first; its result is one operand.
      {"TOSET 6 = LENOFSET(5) * 2",
       {N(106), N(99, 6), N(85), N(105), N(99, 5), W(93, 11, 2), N(99, 2), N(62), W(93, 11, 4)}},
      {"TOSET 6, LENOFSET(6) + 1 = 7",
       {N(106), N(99, 6), N(105), N(99, 6), W(93, 11, 2), N(99, 1), N(60), N(85), N(99, 7), W(93, 11, 5)}},
      {"TOSET 7 = -LENOFSET(5)", {N(106), N(99, 7), N(85), N(105), N(99, 5), W(93, 11, 2), N(48), W(93, 11, 4)}},
      {"TOSET 7 = SET$(5, 1)", {N(106), N(99, 7), N(85), N(101), N(99, 5), N(99, 1), W(93, 11, 3), W(93, 11, 4)}},
      // The arguments' own lists do not count for the enclosing statement.
      {"TOSET 7 = LENOFSET((5, 6))",
       {N(106), N(99, 7), N(85), N(105), N(99, 5), N(99, 6), W(93, 11, 2), W(93, 11, 4)}},
      // Right after the statement word or a value, the word labels the value after it.
      {"DISPOSE SET (NN)", {N(104), N(1601), N(101, UndefinedValue), W(93, 11, 2)}},
      // A statement that gives a value, standing alone, says so: its value is dropped.
      {"LENOFSET 5 STRUCT (NN)", {N(105), N(99, 5), N(1601), N(102, UndefinedValue), W(93, 11, 3, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_CELLS(Last(sets, c.line), c.cells);
    EXPECT_TRUE(t->codes.empty());
  }
  // In another module's statement a function runs wherever it stands.
  EXPECT_CELLS(Last({"SYSTEM SETS", "SYSTEM KGR"}, "GRCOL LENOFSET(5)"),
               (AssignCells{N(162), N(105), N(99, 5), W(93, 11, 2), W(93, 1, 2)}));
  EXPECT_TRUE(t->codes.empty());
  // In a bracketed list an item may be a function too.
  EXPECT_CELLS(Last({"SYSTEM SETS", "SYSTEM KGR"}, "P1 = X 1, Y LENOFSET(5)"),
               (AssignCells{N(1, 1), N(5, 1), N(105), N(99, 5), W(93, 11, 2), N(6, UndefinedValue), W(93, 10, 6)}));
  EXPECT_TRUE(t->codes.empty());
}

TEST_F(StatementTest, SystemSwitchesModules) {
  EXPECT_CELLS(Last({}, "SYSTEM KGR"), Join({Text("KGR"), {W(35, 1, 1)}}));
  EXPECT_CELLS(Last({}, "SYSTEM KGR(\"opt\")"), Join({Text("KGR"), Text("opt"), {W(35, 1, 2)}}));
  EXPECT_CELLS(Last({"SYSTEM KGR"}, "SYSTEM KGR OFF"), (AssignCells{W(35, 1, -1)}));
  EXPECT_TRUE(t->codes.empty());
  // After OFF the module's words are names again.
  Translate({"SYSTEM KGR", "SYSTEM KGR OFF", "DRAW = 1", "END"});
  EXPECT_TRUE(t->codes.empty());
  EXPECT_CELLS(AssignCells(t->Code.end() - 3, t->Code.end() - 1), (AssignCells{N(99, 1), W(92, 1601)}));
  struct Case {
    std::vector<std::string> text;
    int32_t code;
  } cases[] = {
      {{"SYSTEM DOCUM"}, 50}, {{"SYSTEM KAVRO OFF"}, 85}, {{"SYSTEM FOO"}, 89},
      {{"SYSTEM KGR", "SYSTEM KGR"}, 84}, {{"SYSTEM FOO OFF"}, 86}, {{"SYSTEM 5"}, 38},
      {{"SYSTEM KGR(5)"}, 127}, {{"SYSTEM KGR(\"a\""}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.back());
    const AssignCells cells = Last(std::vector<std::string>(c.text.begin(), c.text.end() - 1), c.text.back());
    EXPECT_EQ(t->codes, (std::vector<int32_t>{c.code}));
    EXPECT_TRUE(cells.empty()) << Describe(cells);
  }
}

TEST_F(StatementTest, CommonGivesGlobalSlots) {
  Translate({"COMMON G1, G$, HH", "G1 = 1; G$ = \"a\"", "XX = 2", "END"});
  EXPECT_TRUE(t->codes.empty());
  EXPECT_CELLS(AssignCells(t->Code.begin() + 3, t->Code.end()),
               Join({{W(20, 1504, 1002)}, {N(99, 1), W(92, 1502)}, Text("a"), {W(92, 1001)},
                     {N(99, 2), W(92, 1601)}, {A(44, 0)}}));
  Translate({"COMMON G1, G$", "END"});
  EXPECT_CELLS(AssignCells(t->Code.begin() + 3, t->Code.begin() + 4), (AssignCells{W(20, 1503, 1002)}));
  Translate({"XX = 1", "COMMON G1", "END"});
  EXPECT_EQ(t->codes, (std::vector<int32_t>{49}));
  // More than 92 global numbers.
  std::string names = "COMMON G0";
  for (int i = 1; i < 93; ++i) names += ", G" + std::to_string(i);
  Translate({names, "END"});
  EXPECT_EQ(t->codes, (std::vector<int32_t>{117}));
}

TEST_F(StatementTest, LenOfARecordsStringFieldLoadsTheField) {
  EXPECT_CELLS(Last({"AA : REAL", "REC : RECORD X : REAL; S : STRING END"}, "NN = LEN(REC.S)"),
               (AssignCells{N(99, 16), WO(1595, 0, 0), N(88), W(92, 1601)}));
  EXPECT_TRUE(t->codes.empty());
}

// ACTIONS operations compiled with the current token on ACTIONS.
TEST_F(TranslatorTest, ActionsOperations) {
  auto compile = [&](const std::string& text, uint8_t form) {
    lines = {"II = 1", text};
    t->codes.clear();
    t->Prepare(&lines, "A.KVS", "");
    t->TranslateLine();
    const int32_t start = t->PC;
    t->StartLine();
    t->NextToken(false, true);
    if (form == 0) {
      t->ActionsOperation(0, {85, 100});
    } else {
      t->NumberExpression({85, 100});
    }
    return std::vector<TOperandCell>(t->Code.begin() + start, t->Code.end());
  };
  auto op = [](int32_t operation, uint8_t kind) {
    TOperandCell c = A(-17, operation);
    c.Payload[4] = kind;
    return c;
  };
  auto text = [](const std::string& s) {
    std::string q = s + "\"";
    TOperandCell c{};
    c.Tag = op::StringLiteral;
    std::memcpy(c.Payload, q.data(), q.size());
    return c;
  };
  EXPECT_CELLS(compile("ACTIONS.CUREVENT + 1", 1), (AssignCells{op(140, 1), N(99, 1), N(60)}));
  EXPECT_CELLS(compile("ACTIONS.ADDHND(DOIT, 5)", 0), (AssignCells{A(99, 31), text("DOIT"), N(99, 5), op(133, 0)}));
  EXPECT_CELLS(compile("ACTIONS.ADDHND METHOD OBJ.RUN, II, \"p\"", 0),
               (AssignCells{A(99, 78), A(99, 666), text("OBJ"), text("RUN"), N(1601), text("p"), op(133, 0)}));
  EXPECT_CELLS(compile("ACTIONS.INSERTHND METHOD RUN, 2", 0),
               (AssignCells{A(99, 78), A(99, 107), text("RUN"), N(99, 2), op(134, 0)}));
  EXPECT_CELLS(compile("ACTIONS.SENDMSG(7, II, 2)", 0), (AssignCells{N(99, 7), N(1601), N(99, 2), N(99, 2), op(136, 0)}));
  EXPECT_CELLS(compile("ACTIONS.TERMMSG", 0), (AssignCells{op(139, 0)}));
  EXPECT_TRUE(t->codes.empty());
  struct Case {
    const char* text;
    uint8_t form;
    int32_t code;
  } errors[] = {
      {"ACTIONS CUREVENT", 1, 133},
      {"ACTIONS.SIN", 1, 157},
      {"ACTIONS.TERMMSG", 1, 1},
      {"ACTIONS.ADDHND(DOIT, 1)", 1, 1},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.text);
    compile(c.text, c.form);
    EXPECT_EQ(t->codes, (std::vector<int32_t>{c.code}));
  }
}

}  // namespace
}  // namespace kv::test
