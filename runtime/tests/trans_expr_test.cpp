/*
 * Translates expression text and compares the resulting operand cells with hand-written lists. The
 * code is postfix: operands come first and the operator cell follows, so the order of cells shows
 * how the text was bound. Number, String and Cond translate a text after optional declaration
 * lines, with the names in vars taking number slots from 1601; some tests drive Prepare,
 * StartLine, NextToken and NumberExpression themselves to control lines or modules. ExprTextCells
 * and JoinCells build the expected lists, and the error tests look at the first recorded code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/tests/translator_fixture.h"

namespace kv::test {
namespace {

using ExprCells = std::vector<TOperandCell>;

// Cuts text into cells of eight bytes. The caller includes the closing quote, which marks the end
// of the text: 12345678 and its quote are nine bytes and give two cells, the second holding the
// quote alone. Each cell starts zeroed, so the unused tail is zero; the min keeps the copy within
// the string.
std::vector<TOperandCell> ExprTextCells(const std::string& withQuote) {
  ExprCells r;
  for (size_t at = 0; at < withQuote.size(); at += 8) {
    TOperandCell c{};
    c.Tag = op::StringLiteral;
    std::memcpy(c.Payload, withQuote.data() + at, std::min<size_t>(8, withQuote.size() - at));
    r.push_back(c);
  }
  return r;
}

// Joins cell lists in the order given, so text cells can stand between operand and operator cells.
ExprCells JoinCells(std::initializer_list<ExprCells> parts) {
  ExprCells r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// A leading minus covers the whole product: -2 * 3 + 1 multiplies first, then negates (48), then
// adds, giving -6 + 1 = -5. A leading plus emits nothing. Equal operators bind to the left, so 10
// - 4 - 3 is 3, and SIN 30 + 1 adds after the sine. A constant operand can go into the word's own
// cell, as in V 3, while a computed one is left as cells before it.
TEST_F(TranslatorTest, NumberExpressionsKeepTheLanguageBinding) {
  vars = {"II", "JJ", "KK", "I", "WW"};  // 1601 .. 1605
  struct Case {
    const char* text;
    ExprCells code;
  } cases[] = {
      {"-2 * 3 + 1", {N(99, 2), N(99, 3), N(62), N(48), N(99, 1), N(60)}},
      {"10 - 4 - 3", {N(99, 10), N(99, 4), N(61), N(99, 3), N(61)}},
      {"2 + 3 * 4 / II", {N(99, 2), N(99, 3), N(99, 4), N(62), N(1601), N(63), N(60)}},
      {"SIN 30 + 1", {N(99, 30), N(50), N(99, 1), N(60)}},
      {"SIN(JJ) * 2", {N(1602), N(50), N(99, 2), N(62)}},
      {"ROUND(KK, 2)", {N(1603), N(99, 2), N(58, 2)}},  // the payload counts the values
      {"V 3", {N(2003)}},
      {"V(I + 1)", {N(1604), N(99, 1), N(60), N(2000)}},
      {"+ 2 ^ II", {N(99, 2), N(1601), N(64)}},
      {"X 5", {N(5, 5)}},
      {"Y(II + 1)", {N(1601), N(99, 1), N(60), N(6, UndefinedValue)}},
      // A query before "[" is a list for the geometric processor, its own cell counted.
      {"M[P1, P2] * 2", {N(8), N(1, 1), N(1, 2), W(93, 10, 9), N(99, 2), N(62)}},
      {"2 + X[-C3]", {N(99, 2), N(5), N(-3, 3), W(93, 10, 5), N(60)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(Number({}, c.text), c.code);
    EXPECT_TRUE(t->codes.empty());
  }
}

TEST_F(TranslatorTest, ExpressionContinuesOnTheNextLineAfterAnOperator) {
  lines = {"II +", "  2 * 3"};
  t->Prepare(&lines, "", "");
  // II must have its slot before the expression is read, because an unknown name is an error (19
  // in ExpressionErrors). One token is then read ahead, from which NumberExpression starts.
  t->LookupNumberVariable("II");
  t->CreateNumberVariable();
  t->StartLine();
  t->NextToken(false, false);
  t->NumberExpression({85, 100});
  EXPECT_CELLS(t->Code, (ExprCells{N(1601), N(99, 2), N(99, 3), N(62), N(60)}));
  EXPECT_EQ(t->ErrorCount, 0);
}

// One power is translated and the expression ends at the second ^. No cell is emitted for the
// rest, and last shows 64, the number the power cell also carries.
TEST_F(TranslatorTest, SecondPowerIsNotConsumed) {
  EXPECT_CELLS(Number({}, "2 ^ 3 ^ 2"), (ExprCells{N(99, 2), N(99, 3), N(64)}));
  EXPECT_EQ(last, 64);
}

// OR (60) and AND (62) use the cells of addition and multiplication, and OR is applied first. With
// II = 0, JJ = 0 and KK = 5 the first case is false AND (false OR true), which is false; the more
// common binding would make it true. An opening parenthesis may hold a whole condition or just a
// number, as in (XX + 1) > 2, and the three spellings of "not equal" all give 72.
TEST_F(TranslatorTest, ConditionsBindOrTighterThanAnd) {
  vars = {"II", "JJ", "KK", "XX", "YY"};
  struct Case {
    const char* text;
    ExprCells code;
  } cases[] = {
      {"II > 1 AND JJ > 2 OR KK > 3",
       {N(1601), N(99, 1), N(71), N(1602), N(99, 2), N(71), N(1603), N(99, 3), N(71), N(60), N(62)}},
      {"(XX > 1) AND (YY < 2)", {N(1604), N(99, 1), N(71), N(1605), N(99, 2), N(70), N(62)}},
      {"(XX + 1) > 2", {N(1604), N(99, 1), N(60), N(99, 2), N(71)}},
      {"II # 1 OR II <> 2 OR II >< 3",
       {N(1601), N(99, 1), N(72), N(1601), N(99, 2), N(72), N(60), N(1601), N(99, 3), N(72), N(60)}},
      {"II => 1 AND II =< 2", {N(1601), N(99, 1), N(73), N(1601), N(99, 2), N(74), N(62)}},
      {"((II + 1) > 2)", {N(1601), N(99, 1), N(60), N(99, 2), N(71)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(Cond({}, c.text), c.code);
    EXPECT_TRUE(t->codes.empty());
  }
}

// The relation cell is 75 for strings and for numbers alike, so the operands carry the difference.
// LEN(X$) has a string inside but yields a number, and its right side must be read as a number.
TEST_F(TranslatorTest, StringOperandsDecideTheKindOfARelation) {
  EXPECT_CELLS(Cond({"X$ : STRING"}, "X$ = \"A\""), JoinCells({{N(1101)}, ExprTextCells("A\""), {N(75)}}));
  EXPECT_CELLS(Cond({"X$ : STRING"}, "LEN(X$) = 1"), (ExprCells{N(1101), N(88), N(99, 1), N(75)}));
  // A name declared STRING is a string variable from then on, without "$".
  EXPECT_CELLS(Cond({"S : STRING"}, "S = \"B\""), JoinCells({{N(1101)}, ExprTextCells("B\""), {N(75)}}));
  EXPECT_TRUE(t->codes.empty());
}

// Parentheses show in the place of the joining cell 91: ("A" + B$) + "C" joins twice in passing,
// while "A" + (B$ + "C") puts both 91 cells at the end. In STR a constant format value sits inside
// the 68 cell; a variable one leaves that cell undefined and follows it. A plain number expression
// such as WW is accepted as well.
TEST_F(TranslatorTest, StringExpressionsAndFunctions) {
  vars = {"WW", "NN"};
  struct Case {
    const char* text;
    ExprCells code;
  } cases[] = {
      {"\"abc\"", ExprTextCells("abc\"")},
      {"\"12345678\"", ExprTextCells("12345678\"")},
      {"\"A\" + B$", JoinCells({ExprTextCells("A\""), {N(1101), N(91)}})},
      {"(\"A\" + B$) + \"C\"", JoinCells({ExprTextCells("A\""), {N(1101), N(91)}, ExprTextCells("C\""), {N(91)}})},
      {"\"A\" + (B$ + \"C\")", JoinCells({ExprTextCells("A\""), {N(1101)}, ExprTextCells("C\""), {N(91), N(91)}})},
      {"STR(WW : 8 : 2)", {N(1601), N(68, 8), N(68, 2), N(90)}},
      {"STR(WW : NN)", {N(1601), N(68, UndefinedValue), N(1602), N(90)}},
      {"COPY(B$, 2, NN)", {N(1101), N(99, 2), N(1602), N(86)}},
      {"UPCASE(B$) + CHR(65)", {N(1101), N(94), N(99, 65), N(95), N(91)}},
      {"GETERRORMSG()", {N(-25)}},
      {"WW", {N(1601)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(String({"B$ : STRING"}, c.text), c.code);
    EXPECT_TRUE(t->codes.empty());
  }
  // Exactly 8 characters take two cells: the text, then the quote and 7 zero bytes.
  const ExprCells eight = String({}, "\"ABCDEFGH\"");
  // Asserted because the second cell is indexed next.
  ASSERT_EQ(eight.size(), 2u);
  EXPECT_EQ(eight[1].Payload[0], '"');
  for (int i = 1; i < 8; ++i) EXPECT_EQ(eight[1].Payload[i], 0);
}

// Arguments keep their written order, and a string argument is a full expression: in LEN(B$ + "x")
// the join (91) comes before the length (88). The result then takes part in ordinary arithmetic,
// as NUM(B$) + 1 shows.
TEST_F(TranslatorTest, NumberFunctionsOfStrings) {
  struct Case {
    const char* text;
    ExprCells code;
  } cases[] = {
      {"POS(\"b\", B$)", JoinCells({ExprTextCells("b\""), {N(1101), N(87)}})},
      {"ORD(B$)", {N(1101), N(96)}},
      {"NUM(B$) + 1", {N(1101), N(89), N(99, 1), N(60)}},
      {"LEN(B$ + \"x\")", JoinCells({{N(1101)}, ExprTextCells("x\""), {N(91), N(88)}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(Number({"B$ : STRING"}, c.text), c.code);
    EXPECT_TRUE(t->codes.empty());
  }
}

TEST_F(TranslatorTest, DeclaredArraysInExpressions) {
  // The fixed offsets in the cases hold for 8-byte pointers: DYN at 32 plus 8 puts NUMS at 40.
  const std::vector<std::string> decl = {"AA : REAL", "ARR : ARRAY 3 OF REAL", "DYN : ARRAY OF INTEGER",
                                         "NUMS : ARRAY 4 OF INTEGER"};
  vars = {"I"};
  // AA at 0, ARR at 8 (24 bytes), DYN at 32 (a pointer), NUMS at 40.
  struct Case {
    // Indexes start at 1. With a constant index a fixed array is resolved during translation:
    // ARR[2] is 8 + 1 * 8 = 16 and NUMS[4] is 40 + 3 * 4 = 52, both under 1600. A computed index,
    // or any index of the dynamic array, stays in the code before a 1599 cell with the descriptor
    // number and the array's offset. LEN follows the same split: 3 is known, the length of DYN is
    // not.
    const char* text;
    ExprCells code;
  } cases[] = {
      {"AA", {WO(1600, 11, 0)}},
      {"ARR[2]", {WO(1600, 11, 16)}},
      {"ARR[I + 1]", {N(1601), N(99, 1), N(60), WO(1599, 0, 8)}},
      {"DYN[2]", {N(99, 2), WO(1599, 1, 32)}},
      {"NUMS[4] * 2", {WO(1600, 12, 40 + 12), N(99, 2), N(62)}},
      {"LEN(ARR)", {N(99, 3)}},
      {"LEN(DYN)", {WO(76, 0, 32)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(Number(decl, c.text), c.code);
    EXPECT_TRUE(t->codes.empty()) << (t->codes.empty() ? 0 : t->codes[0]);
  }
}

TEST_F(TranslatorTest, RecordFieldsInExpressions) {
  const std::vector<std::string> decl = {
      "AA : REAL", "REC : RECORD X : REAL; N : INTEGER END",
      "RR : ARRAY 2 OF RECORD", "  ARR : ARRAY 4 OF REAL", "  S : STRING", "END"};
  vars = {"J"};
  // REC at 8 (12 bytes); RR at 20, one element 40 bytes: ARR 20..51, S 52.
  struct Case {
    // A field is read by pushing its offset and then a 1595 cell with the kind of value: 2 for
    // REAL, 1 for INTEGER, 0 for STRING. Constant indexes fold into one number: RR[2].ARR[3] is 20
    // + 40 + 16 = 76. With a variable index the sum is left to the code: for J = 3, 20 + 8 * (3 -
    // 1) + 0 = 36.
    const char* text;
    ExprCells code;
  } cases[] = {
      {"REC.X", {N(99, 8), WO(1595, 2, 0)}},
      {"REC.N + 1", {N(99, 16), WO(1595, 1, 0), N(99, 1), N(60)}},
      {"RR[2].ARR[3]", {N(99, 20 + 40 + 16), WO(1595, 2, 0)}},
      {"RR[1].ARR[J]",
       {N(99, 20), N(99, 8), N(1601), A(-16, 4), N(99, 1), N(61), N(62), N(60), N(99, 0), N(60),
        WO(1595, 2, 0)}},
      {"LEN(RR[1].ARR)", {N(99, 4)}},
      {"LEN(RR)", {N(99, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(Number(decl, c.text), c.code);
    EXPECT_TRUE(t->codes.empty()) << (t->codes.empty() ? 0 : t->codes[0]);
  }
  EXPECT_CELLS(Cond(decl, "RR[1].S = \"A\""),
               JoinCells({{N(99, 52), WO(1595, 0, 0)}, ExprTextCells("A\""), {N(75)}}));
}

// Constant indexes are checked against 1 to 3 during translation, so ARR[0] and ARR[4] both give
// 116. A stray * has a different code in each place, which tells where the operand was missing: 41
// alone, 40 after SIN, 45 after X, 7 in a string expression.
TEST_F(TranslatorTest, ExpressionErrors) {
  const std::vector<std::string> decl = {"ARR : ARRAY 3 OF REAL", "B$ : STRING",
                                         "REC : RECORD X : REAL; INNER : RECORD Y : REAL END END"};
  struct Case {
    const char* text;
    char kind;  // n number, s string, c condition
    int32_t code;
  } cases[] = {
      {"(1 + 2", 'n', 2},      {"POS(\"A\" \"B\")", 'n', 10}, {"LEN B$", 'n', 9},
      {"NOSUCH + 1", 'n', 19}, {"ARR[1", 'n', 113},           {"ARR 1", 'n', 115},
      {"ARR[4]", 'n', 116},    {"ARR[0]", 'n', 116},          {"*", 'n', 41},
      {"SIN *", 'n', 40},      {"X *", 'n', 45},              {"REC.Z", 'n', 155},
      {"LEN(REC.INNER)", 'n', 156}, {"COPY(B$ 1, 2)", 's', 35}, {"STR(1 : *)", 's', 39},
      {"*", 's', 7},           {"NEWNAME$", 's', 19},         {"1 1", 'c', 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The kind letter selects the entry point, since the same text can fail differently as a
    // number, a string or a condition.
    if (c.kind == 'n') Number(decl, c.text);
    if (c.kind == 's') String(decl, c.text);
    if (c.kind == 'c') Cond(decl, c.text);
    ASSERT_FALSE(t->codes.empty());
    EXPECT_EQ(t->codes[0], c.code);
  }
}

// With parentheses the word's cell comes first, then the arguments, then a 93 cell whose last
// number counts them all: SET(II, 2) makes three cells, so 3. Without parentheses there is no
// call, and the value goes into the word's own cell.
TEST_F(TranslatorTest, SetsFunctionWordsCallTheModule) {
  lines = {"LENOFSET(5) + 1", "SET(II, 2) * 2", "LENOFSET 5"};
  t->Prepare(&lines, "", "");
  // The module has to be active before its words are read; a negative answer stops the test here.
  ASSERT_GE(t->ActivateModule("SETS"), 0);
  t->LookupNumberVariable("II");
  t->CreateNumberVariable();
  const std::vector<std::vector<TOperandCell>> expected = {
      {N(105, 0), N(99, 5), W(93, 11, 2), N(99, 1), N(60)},
      {N(101, 0), N(1601), N(99, 2), W(93, 11, 3), N(99, 2), N(62)},
      // Without parentheses the word still labels its value.
      {N(105, 5)},
  };
  // Each pass translates the next line of lines, so expected must keep the same order. Code and PC
  // are set back together to compare one line's cells at a time.
  for (const auto& cells : expected) {
    t->Code.clear();
    t->PC = 0;
    t->StartLine();
    t->NextToken(false, false);
    t->NumberExpression({85, 100});
    EXPECT_CELLS(t->Code, cells);
  }
  EXPECT_TRUE(t->codes.empty());
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// The value is computed first and the tag cell follows it: with II = 3, SCALE(II) * 2 tags 3 * 2 =
// 6, because the parentheses belong to the value and not to a call. Tag 105 is also LENOFSET's in
// the SETS test, so a tag identifies a word only together with its module.
TEST_F(TranslatorTest, ModuleWordsTakeTaggedValues) {
  lines = {"SCALE 5 + SCALE(II) * 2", "CONST[] + 1"};
  t->Prepare(&lines, "", "");
  ASSERT_GE(t->ActivateModule("KGR"), 0);
  t->LookupNumberVariable("II");
  t->CreateNumberVariable();
  t->StartLine();
  t->NextToken(false, false);
  t->NumberExpression({85, 100});
  // The value after a word is a whole expression: here «(II) * 2».
  EXPECT_CELLS(t->Code, (std::vector<TOperandCell>{N(105, 5), N(1601), N(99, 2), N(62),
                                                   N(105, UndefinedValue), N(60)}));
  // Starts afresh for the second line. Empty brackets still make a call, with a count of 1 for the
  // word's own cell.
  t->Code.clear();
  t->PC = 0;
  t->StartLine();
  t->NextToken(false, false);
  t->NumberExpression({85, 100});
  EXPECT_CELLS(t->Code, (std::vector<TOperandCell>{N(116), W(93, 13, 1), N(99, 1), N(60)}));
  EXPECT_TRUE(t->codes.empty());
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(TranslatorTest, SetsStringFunctionsCallTheModule) {
  // Here the module is activated by a line of the translated text instead of a direct
  // ActivateModule call.
  const std::vector<std::string> sets = {"SYSTEM SETS"};
  struct Case {
    char kind;  // s string expression, c condition
    const char* text;
    ExprCells cells;
  } cases[] = {
      {'s', "SET$(5, 2) + \"x\"", JoinCells({{N(101), N(99, 5), N(99, 2), W(93, 11, 3)}, Txt("x"), {N(91)}})},
      {'s', "STRUCT$(1, 1, \"NAME\")", JoinCells({{N(102), N(99, 1), N(99, 1)}, Txt("NAME"), {W(93, 11, 4)}})},
      // The string form makes a relation compare strings.
      {'c', "SET$(5, 1) = \"ab\"", JoinCells({{N(101), N(99, 5), N(99, 1), W(93, 11, 3)}, Txt("ab"), {N(75)}})},
      // Without parentheses the word labels its value.
      {'s', "SET$ 5", {N(101, 5)}},
  };
  // Runs each text as a string expression or as a condition. A text argument counts by its cells:
  // STRUCT$ has its own cell, two numbers and one text cell, so 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_CELLS(c.kind == 's' ? String(sets, c.text) : Cond(sets, c.text), c.cells);
    EXPECT_TRUE(t->codes.empty());
  }
}

}  // namespace
}  // namespace kv::test
