// The generator's texts: the DXF codes, the literals of the program text, TEXT
// and MTEXT as String statements and as text records, paragraphs, stacks, attachment points,
// wrapping and the pieces of 80 characters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cad/exchange/kvr_file.h"
#include "cad/exchange/kvr_text.h"
#include "cad/exchange/tests/kvr_test_support.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"

namespace kv::cad {
namespace {

using test::DxfText;
using test::Body;
using test::RunGenerator;
using Lines = std::vector<std::string>;


// A TEXT at (1,2), 2.5 high, on layer 0. The pairs in `more` follow group 1, so they must belong
// to the same entity.
Lines Text(const std::string& text, std::initializer_list<const char*> more = {}) {
  Lines e = {"0", "TEXT", "8", "0", "10", "1", "20", "2", "40", "2.5", "1", text};
  e.insert(e.end(), more.begin(), more.end());
  return e;
}

// An MTEXT at (0,20), 2 high. The expected Y values below count from that 20: a first line one
// height down stands at 18.
Lines MText(const std::string& text, std::initializer_list<const char*> more = {}) {
  Lines e = {"0", "MTEXT", "8", "0", "10", "0", "20", "20", "40", "2", "1", text};
  e.insert(e.end(), more.begin(), more.end());
  return e;
}

// The six-byte reals lie at odd offsets such as 9 and 15 of the record, so the bytes are copied
// out instead of being read through a cast pointer.
double TextRealAt(const std::vector<uint8_t>& r, size_t at) {
  Real48 v;
  std::memcpy(&v, r.data() + at, 6);
  return Real48Decode(v);
}

// Byte 33 holds the length and the characters start at 34. The length is needed because the rest
// of the 80-character field is zero filled.
std::string TextOf(const std::vector<uint8_t>& r) {
  return std::string(reinterpret_cast<const char*>(r.data() + 34), r[33]);
}

// The width the generator measures with (no view here: the stroke fonts' cell).
double TextWidthOf(const std::string& dos, double h) { return KvrTextWidth(dos, 1, h); }

// Formats through the generator's own KvrFormatReal, so a coordinate computed in a test, such as a
// text width, compares as text without rounding differences.
std::string Point(int n, double x, double y) {
  return "P" + std::to_string(n) + "=X(" + KvrFormatReal(x) + "),Y(" + KvrFormatReal(y) + ")";
}

// Pieces are joined by + with no empty literal between them: two quotes give chr(34)+chr(34), not
// chr(34)+""+chr(34). Only the wholly empty text gives a pair of quotes with nothing inside.
TEST(KvrTextCodes, QuoteTextMakesEveryQuoteAndControlCharacterAPiece) {
  struct Case {
    const char* text;
    const char* literal;
  } cases[] = {
      {"abc", "\"abc\""},
      {"", "\"\""},
      {"a\"b", "\"a\"+chr(34)+\"b\""},
      {"\"a", "chr(34)+\"a\""},
      {"a\"", "\"a\"+chr(34)"},
      {"\"\"", "chr(34)+chr(34)"},
      {"1\"2", "\"1\"+chr(34)+\"2\""},
      {"a\rb\n", "\"a\"+chr(13)+\"b\"+chr(10)"},
      {"\t", "chr(9)"},
  };
  for (const Case& c : cases) EXPECT_EQ(KvrQuoteText(c.text), c.literal) << c.text;
}

// A %% number takes exactly three digits, so %%065B is A followed by B, and %%1 stays as written.
// Numbers outside 1 to 255 give a question mark. \U+ takes four characters even when they are not
// hex digits: \U+00zz! leaves only the exclamation mark after the question mark. Expected strings
// are split after an escape, as in "\xDE" "20", because a C++ hex escape would otherwise swallow
// the digits that follow.
TEST(KvrTextCodes, ConvertTextDecodesTheDxfCodes) {
  struct Case {
    const char* text;
    const char* dos;
  } cases[] = {
      {"%%c20", "\xDE" "20"},
      {"%%d", "\xF8"},
      {"%%p0.1", "\xF1" "0.1"},
      {"%%C %%D %%P", "\xDE \xF8 \xF1"},
      {"%%%", "%"},
      {"50%", "50%"},
      {"%%034", "\""},
      {"%%065B", "AB"},
      {"%%255", "\xFF"},
      {"%%000", "?"},
      {"%%256", "?"},
      {"%%999", "?"},
      {"%%x", "%%x"},
      {"%%", "%%"},
      {"%%1", "%%1"},
      {"\\U+0416", "\x86"},
      {"\\U+041f\\U+0440\\U+0438", "\x8F\xE0\xA8"},
      {"\\U+042F\\U+044F", "\x9F\xEF"},
      {"\\U+0401", "?"},
      {"\\U+00B1\\U+00B2\\U+0394\\U+2205", "\xF1\xFD\xCC\xDE"},
      {"\\U+2220\\U+2248\\U+2261\\U+E200", "\xC4\xF7\xF0\xD7"},
      {"\\U+00zz!", "?!"},
      {"\\U+04", "\\U+04"},
      {"\\M+18440\\M+18446\\M+18447\\M+18460", "\x80\x85\x86\x9F"},
      {"\\M+18470\\M+18476\\M+1847E\\M+1847F", "\xA0\xA5\xAD\xAD"},
      {"\\M+18480\\M+18491", "\xAE\xEF"},
      {"\\M+18461\\M+1844G", "??"},
      {"&C20 &D0.1 2&E3 1&P2 &i", "\xDE" "20 \xF1" "0.1 2x3 1/2 \xDC"},
      {"R&x &", "R&x &"},
      {"{a}\\P\\Fx;", "{a}\\P\\Fx;"},
  };
  for (const Case& c : cases) EXPECT_EQ(KvrConvertText(c.text), c.dos) << c.text;
}

// Each \P closes a paragraph into the vector, and the return value is what follows the last one,
// so text ending in \P returns an empty rest. Formatting codes run to their semicolon; \Hx has
// none and takes the remaining text with it. Escaped braces and backslashes survive as characters.
TEST(KvrTextCodes, MTextCodesMakeParagraphsAndDropFormatting) {
  struct Case {
    const char* text;
    Lines paragraphs;
    const char* rest;
  } cases[] = {
      {"one\\Ptwo", {"one"}, "two"},
      {"a\\pb\\Pc", {"a", "b"}, "c"},
      {"{\\Fsimplex|b0;abc}", {}, "abc"},
      {"\\H2.5;x\\h3x;y\\Q15;z\\q0;", {}, "xyz"},
      {"a\\\\b\\{c\\}", {}, "a\\b{c}"},
      {"\\Hx", {}, ""},
      {"end\\P", {"end"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paragraphs;
    EXPECT_EQ(KvrConvertText(c.text, true, &paragraphs), c.rest) << c.text;
    EXPECT_EQ(paragraphs, c.paragraphs) << c.text;
  }
}

// The text is cut at \S in place: `s` keeps what stood before it, while the numerator and
// denominator go to the other two arguments, without the blank after ^ and the closing semicolon.
TEST(KvrTextCodes, SplitStackTakesTheFraction) {
  std::string s = "1\\S2^ 3;", n, d;
  EXPECT_TRUE(KvrSplitStack(s, n, d));
  EXPECT_EQ(s, "1");
  EXPECT_EQ(n, "2");
  EXPECT_EQ(d, "3");
  // With no ^ the whole remainder, semicolon included, is the numerator. `d` still holds "3" from
  // the call before, so the empty result shows that it is overwritten.
  s = "H7\\S+0.1;";
  EXPECT_TRUE(KvrSplitStack(s, n, d));
  EXPECT_EQ(s, "H7");
  EXPECT_EQ(n, "+0.1;");
  EXPECT_EQ(d, "");
  s = "plain";
  EXPECT_FALSE(KvrSplitStack(s, n, d));
  EXPECT_EQ(s, "plain");
}

TEST(KvrTextCodes, ProgramTextIsTheStoredTextCodecLessQuotesAndControls) {
  EXPECT_EQ(KvrProgramText("\x86\xE0"), "\xC6\xF0") << "DOS letters as Windows letters";
  EXPECT_EQ(KvrProgramText("\xDE" "20 \xF8 \xF1"), "%DE20 %F8 %F1") << "the font's signs as codes";
  // The percent sign introduces the codes for the font's signs, so a literal one is itself written
  // as a code, %25.
  EXPECT_EQ(KvrProgramText("50%"), "50%25");
  // KvrProgramText leaves quotes and control characters alone; KvrTextLiteral below adds the chr()
  // pieces on top of the same coding.
  EXPECT_EQ(KvrProgramText("a\"b\r"), "a\"b\r");
  EXPECT_EQ(KvrTextLiteral("1\"2%"), "\"1\"+chr(34)+\"2%25\"");
  EXPECT_EQ(KvrShortReal(2.5), "2.5");
  EXPECT_EQ(KvrShortReal(30), "30");
  // Fifteen significant digits, and negative zero loses its sign.
  EXPECT_EQ(KvrShortReal(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(KvrShortReal(-0.0), "0");
}

TEST(KvrTexts, ATextIsAPointAndAStringStatement) {
  test::TGeneratorSetup setup;
  setup.nextP = 4;
  // Only this run compares the attribute lines too. The runs after it go through Body, and each
  // starts again at P4 because the point tables are created anew for every run.
  auto run = RunGenerator(DxfText(Text("abc")), setup);
  EXPECT_EQ(run.lines, (Lines{"Layer N1", "GrCol 15", "P4=X(1),Y(2)", "String P4,H2.5,\"abc\""}));
  run = RunGenerator(DxfText(Text("abc", {"50", "30"})), setup);
  EXPECT_EQ(Body(run.lines), (Lines{"P4=X(1),Y(2)", "String P4,H2.5,A30,\"abc\""}));
  run = RunGenerator(DxfText(Text("abc", {"41", "0.5"})), setup);
  EXPECT_EQ(Body(run.lines), (Lines{"P4=X(1),Y(2)", "String P4,H1.25,\"abc\""})) << "height times the width factor";
  run = RunGenerator(DxfText({"0", "TEXT", "10", "1", "20", "2", "1", "x"}), setup);
  EXPECT_EQ(Body(run.lines), (Lines{"P4=X(1),Y(2)", "String P4,H3,\"x\""})) << "no height: 3";
}

TEST(KvrTexts, AnEmptyTextProducesNothingAndAMissingOneFails) {
  auto run = RunGenerator(DxfText(Text("")));
  EXPECT_TRUE(run.lines.empty());
  EXPECT_TRUE(run.reports.empty());
  // The text is not empty in the file but becomes so once its code is removed, and that counts as
  // empty too: no point is left behind.
  run = RunGenerator(DxfText(Text("\\A1;")));
  EXPECT_TRUE(run.lines.empty()) << "only its alignment code";
  run = RunGenerator(DxfText({"0", "TEXT", "10", "1", "20", "2", "0", "LINE", "10", "0", "20", "0", "11", "1", "21", "1"}));
  ASSERT_EQ(run.reports.size(), 1u) << "no group 1";
  EXPECT_NE(run.reports[0].find("\"TEXT\""), std::string::npos);
  // The failing TEXT does not stop the run: the LINE after it is still written, and it gets P1 and
  // P2, so the failure used up no point number.
  EXPECT_EQ(run.lines.back(), "Cut P1,P2");
}

TEST(KvrTexts, ALongTextGoesInPiecesOfEightyCharactersEachOnItsOwnPoint) {
  std::string text;
  for (int i = 0; i < 170; ++i) text += static_cast<char>('a' + i % 26);
  auto run = RunGenerator(DxfText({"0", "TEXT", "10", "0", "20", "0", "40", "2.5", "1", text}));
  // 170 characters split into 80, 80 and 10. The third point may stand at 2 * w because, with no
  // view, the first two pieces measure the same although their letters differ.
  const double w = TextWidthOf(text.substr(0, 80), 2.5);
  EXPECT_EQ(Body(run.lines), (Lines{Point(1, 0, 0), "String P1,H2.5,\"" + text.substr(0, 80) + "\"", Point(2, w, 0),
                                    "String P2,H2.5,\"" + text.substr(80, 80) + "\"", Point(3, 2 * w, 0),
                                    "String P3,H2.5,\"" + text.substr(160) + "\""}));
  // Along its direction.
  run = RunGenerator(DxfText({"0", "TEXT", "10", "0", "20", "0", "40", "2.5", "50", "90", "1", text}));
  const Lines body = Body(run.lines);
  // Three pieces give a point and a String each, six lines in all; body[2] is the second point,
  // now moved along Y instead of X.
  ASSERT_EQ(body.size(), 6u);
  EXPECT_EQ(body[2], Point(2, 0, w));
}

TEST(KvrTexts, QuotesControlsAndCodesBecomeLiteralPieces) {
  struct Case {
    const char* text;
    const char* literal;
  } cases[] = {
      {"say \"hi\"", "\"say \"+chr(34)+\"hi\"+chr(34)"},
      {"%%034", "chr(34)"},
      {"a%%009b", "\"a\"+chr(9)+\"b\""},
      {"%%c20", "\"%DE20\""},
      {"%%d", "\"%F8\""},
      {"%%p", "\"%F1\""},
      {"\\U+0416", "\"\xC6\""},
      {"\xC6", "\"\xC6\""},
      {"100%", "\"100%25\""},
  };
  for (const Case& c : cases) {
    auto run = RunGenerator(DxfText(Text(c.text)));
    // One point line and one String line. The size is asserted first because the next line indexes
    // the second of them.
    ASSERT_EQ(Body(run.lines).size(), 2u) << c.text;
    // Codes are decoded before the literal is built, so a quote written as %%034 ends up as
    // chr(34) just like a typed one. A Windows letter comes back as the same byte after its
    // passage through the DOS code page.
    EXPECT_EQ(Body(run.lines)[1], std::string("String P1,H2.5,") + c.literal) << c.text;
  }
}

TEST(KvrTexts, TheCodesAreDecodedAfterTheWindowsToDosConversion) {
  // The bytes the codes give are DOS bytes already: 0xF8 stays 0xF8 (not 0xE8), 0xDE stays
  // 0xDE (not 0x9E), 0x86 comes through.
  test::TGeneratorSetup setup;
  // Without program text the generator writes records, whose bytes show the DOS text directly,
  // before any conversion back to Windows letters.
  setup.programText = false;
  auto run = RunGenerator(DxfText(Text("%%d %%c \\U+0416 \xC6\xE0")), setup);
  ASSERT_EQ(run.records.size(), 1u);
  EXPECT_EQ(TextOf(run.records[0]), "\xF8 \xDE \x86 \x86\xA0");
  // DOS texts are taken as they are.
  setup.dosText = true;
  // dosText skips only the code page conversion; %%d is still decoded to 0xF8.
  run = RunGenerator(DxfText(Text("\x86\xA0 %%d")), setup);
  ASSERT_EQ(run.records.size(), 1u);
  EXPECT_EQ(TextOf(run.records[0]), "\x86\xA0 \xF8");
}

TEST(KvrTexts, TextRecordsByteExact) {
  test::TGeneratorSetup setup;
  setup.programText = false;
  auto run = RunGenerator(DxfText({"0", "TEXT", "8", "B", "62", "1", "10", "5", "20", "6", "40", "4", "41", "0.5",
                                   "50", "30", "1", "Ab"},
                                  {"0", "TABLE", "2", "LAYER", "70", "2", "0", "LAYER", "2", "A", "0", "LAYER", "2", "B",
                                   "0", "ENDTAB"}),
                          setup);
  EXPECT_TRUE(run.lines.empty());
  ASSERT_EQ(run.records.size(), 1u);
  const auto& r = run.records[0];
  // 34 bytes of head, 80 for the characters and a two-byte length at the end make 116, the size
  // also stored low byte first in bytes 1 and 2.
  ASSERT_EQ(r.size(), 116u);
  EXPECT_EQ(r[0], 19);
  EXPECT_EQ(r[1] | r[2] << 8, 116);
  EXPECT_EQ(r[3], 0);
  EXPECT_EQ(r[4], 0);
  EXPECT_EQ(r[5], 2) << "layer B";
  EXPECT_EQ(r[6], 12) << "colour 1";
  EXPECT_EQ(r[7], 0);
  EXPECT_EQ(r[8], 1) << "the font number";
  EXPECT_EQ(TextRealAt(r, 9), 5);
  EXPECT_EQ(TextRealAt(r, 15), 6);
  // The file gives 30 degrees and the record holds radians. Pi / 6 has no exact six-byte form,
  // hence the tolerance, while 5, 6 and 2 are exact.
  EXPECT_NEAR(TextRealAt(r, 21), M_PI / 6, 1e-11);
  EXPECT_EQ(TextRealAt(r, 27), 2) << "height times the width factor";
  EXPECT_EQ(r[33], 2);
  EXPECT_EQ(TextOf(r), "Ab");
  // The two characters end at byte 35, so the field must be zero from 36 up to the length word at
  // 114.
  for (size_t i = 36; i < 114; ++i) EXPECT_EQ(r[i], 0) << i;
  EXPECT_EQ(r[114] | r[115] << 8, 2) << "the text's length";
}

TEST(KvrTexts, ALongTextRecordIsTwoRecordsOneBehindTheOther) {
  test::TGeneratorSetup setup;
  setup.programText = false;
  const std::string text(100, 'x');
  auto run = RunGenerator(DxfText({"0", "TEXT", "10", "1", "20", "2", "40", "2", "1", text}), setup);
  ASSERT_EQ(run.records.size(), 2u);
  EXPECT_EQ(TextOf(run.records[0]), std::string(80, 'x'));
  EXPECT_EQ(TextOf(run.records[1]), std::string(20, 'x'));
  EXPECT_EQ(run.records[1][114], 20);
  // The second record starts where the first 80 characters end: X is 1 plus their width, and Y
  // stays 2.
  EXPECT_NEAR(TextRealAt(run.records[1], 9), 1 + TextWidthOf(std::string(80, 'x'), 2), 1e-9);
  EXPECT_EQ(TextRealAt(run.records[1], 15), 2);
}

TEST(KvrTexts, MTextParagraphsAreOneHeightApart) {
  auto run = RunGenerator(DxfText(MText("one\\Ptwo")));
  // From the insertion point at Y 20 the first line is one height down, at 18, and the next at 16.
  EXPECT_EQ(Body(run.lines), (Lines{Point(1, 0, 18), "String P1,H2,\"one\"", Point(2, 0, 16), "String P2,H2,\"two\""}));
  // Turned by 90 degrees (group 50 in radians), the lines go to the right.
  run = RunGenerator(DxfText(MText("one\\Ptwo", {"50", "1.5707963267948966"})));
  EXPECT_EQ(Body(run.lines),
            (Lines{Point(1, 2, 20), "String P1,H2,A90,\"one\"", Point(2, 4, 20), "String P2,H2,A90,\"two\""}));
  // The direction of 11/21 wins over the angle.
  run = RunGenerator(DxfText(MText("x", {"50", "1", "11", "0", "21", "1"})));
  EXPECT_EQ(Body(run.lines)[1], "String P1,H2,A90,\"x\"");
  // Formatting goes, an empty paragraph still takes its line.
  run = RunGenerator(DxfText(MText("{\\Fsimplex;a}\\P\\Pb")));
  // The empty paragraph would have stood at 16. It uses up that height but no point number, so "b"
  // is P2 at 14.
  EXPECT_EQ(Body(run.lines), (Lines{Point(1, 0, 18), "String P1,H2,\"a\"", Point(2, 0, 14), "String P2,H2,\"b\""}));
}

TEST(KvrTexts, AttachmentPointsMoveAnMTextWithoutParagraphs) {
  const double h = 2, w = TextWidthOf("ab", h);
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    auto run = RunGenerator(
        DxfText({"0", "MTEXT", "10", "10", "20", "10", "40", "2", "71", std::to_string(k), "1", "ab"}));
    // Attachment points count 1 to 9 by rows from the top left. For k = 5 both row and column are
    // 1, so the text stands at Y 10 - 2 + 1 = 9 and half its width to the left.
    const int row = (k - 1) / 3, column = (k - 1) % 3;
    // One height down first; then down by h, up by h/2 or up by 2h; back by half the width or all of it.
    const double y = 10 - h + (row == 0 ? -h : row == 1 ? h / 2 : 2 * h);
    const double x = 10 - (column == 0 ? 0 : column == 1 ? w / 2 : w);
    EXPECT_EQ(Body(run.lines), (Lines{Point(1, x, y), "String P1,H2,\"ab\""}));
  }
  // Without group 71: bottom left.
  auto run = RunGenerator(DxfText({"0", "MTEXT", "10", "10", "20", "10", "40", "2", "1", "ab"}));
  // The same place as k = 7: 10 - 2 + 2 * 2 = 12, with no move in X.
  EXPECT_EQ(Body(run.lines)[0], Point(1, 10, 12));
  // With paragraphs the attachment point is not applied.
  run = RunGenerator(DxfText({"0", "MTEXT", "10", "10", "20", "10", "40", "2", "71", "9", "1", "a\\Pb"}));
  // Point 9 would have moved the lines up and to the left. Instead they stand at 8 and 6 with X
  // still 10; index 2 is the second line's point, after one point and one String.
  EXPECT_EQ(Body(run.lines)[2], Point(2, 10, 6));
}

TEST(KvrTexts, StackedFractionsStandAtTheEndRaisedAndLowered) {
  auto run = RunGenerator(DxfText({"0", "MTEXT", "10", "0", "20", "10", "40", "2", "1", "1\\S2^ 3;"}));
  const double w = TextWidthOf("1", 2);
  // The fraction starts where "1" ends, its parts three quarters of the height above and below the
  // line: 12 + 1.5 and 12 - 1.5.
  EXPECT_EQ(Body(run.lines), (Lines{Point(1, 0, 12), "String P1,H2,\"1\"", Point(2, w, 13.5), "String P2,H2,\"2\"",
                                    Point(3, w, 10.5), "String P3,H2,\"3\""}));
  // A blank denominator is not written; in a paragraph the fraction stands at its end too.
  run = RunGenerator(DxfText({"0", "MTEXT", "10", "0", "20", "10", "40", "2", "1", "ab\\S+1^ ;\\Pc"}));
  // The blank denominator takes no point number either, so "c" is P3. Having a paragraph, the text
  // skips the attachment move and its first line stands at 8.
  EXPECT_EQ(Body(run.lines), (Lines{Point(1, 0, 8), "String P1,H2,\"ab\"", Point(2, TextWidthOf("ab", 2), 9.5),
                                    "String P2,H2,\"+1\"", Point(3, 0, 6), "String P3,H2,\"c\""}));
  // The attachment point counts the fraction's width.
  run = RunGenerator(DxfText({"0", "MTEXT", "10", "10", "20", "10", "40", "2", "71", "3", "1", "1\\S22^3;"}));
  // Right attachment moves back by "1" plus the wider part of the fraction, "22". The top row
  // gives Y 10 - 2 - 2 = 6.
  EXPECT_EQ(Body(run.lines)[0], Point(1, 10 - TextWidthOf("1", 2) - TextWidthOf("22", 2), 6));
}

TEST(KvrTexts, MTextWrapsAtItsReferenceWidthByTheFontsWidths) {
  const double h = 2, c = TextWidthOf("a", h);
  // Four characters fit.
  const std::string width = KvrFormatReal(4.5 * c);
  auto run = RunGenerator(DxfText(MText("aaa bbb ccc", {"41", width.c_str()})));
  // Bottom left: the first line two heights above the insertion point less one.
  EXPECT_EQ(Body(run.lines), (Lines{Point(1, 0, 22), "String P1,H2,\"aaa\"", Point(2, 0, 20), "String P2,H2,\"bbb\"",
                                    Point(3, 0, 18), "String P3,H2,\"ccc\""}));
  // A line may also break after a hyphen, which stays on the upper line; a blank at a break is
  // dropped.
  run = RunGenerator(DxfText(MText("ab-cdefgh", {"41", width.c_str()})));
  EXPECT_EQ(Body(run.lines),
            (Lines{Point(1, 0, 22), "String P1,H2,\"ab-\"", Point(2, 0, 20), "String P2,H2,\"cdefgh\""}))
      << "a word that does not fit alone goes whole";
  run = RunGenerator(DxfText(MText("abcdefgh ij", {"41", width.c_str()})));
  EXPECT_EQ(Body(run.lines),
            (Lines{Point(1, 0, 22), "String P1,H2,\"abcdefgh\"", Point(2, 0, 20), "String P2,H2,\"ij\""}));
  // A TEXT's group 41 is its width factor, never a width to wrap at.
  run = RunGenerator(DxfText(Text("aaa bbb ccc", {"41", "1"})));
  // One point and one String: the text stayed whole.
  EXPECT_EQ(Body(run.lines).size(), 2u);
}

TEST(KvrTexts, ALongMTextComesInPiecesOfGroupThree) {
  auto run = RunGenerator(DxfText({"0", "MTEXT", "10", "0", "20", "2", "40", "1", "3", "abc", "3", "def", "1", "gh"}));
  // The group 3 pieces come first and group 1 closes the text, all joined without a separator. Y
  // is 2 - 1 + 2 = 3 for height 1.
  EXPECT_EQ(Body(run.lines), (Lines{Point(1, 0, 3), "String P1,H1,\"abcdefgh\""}));
}

TEST(KvrTexts, ContoursOnlyDrawsNoText) {
  test::TGeneratorSetup setup;
  setup.contoursOnly = true;
  // The output is empty altogether, so neither a point nor an attribute line is written for the
  // skipped text.
  EXPECT_TRUE(RunGenerator(DxfText(Text("abc")), setup).lines.empty());
}

TEST(KvrTexts, TextsInABlockFollowItsInsert) {
  auto run = RunGenerator(DxfText({"0", "INSERT", "2", "B", "10", "10", "20", "0", "50", "90", "41", "2", "42", "2"},
                                  {}, {"0", "BLOCK", "2", "B", "10", "0", "20", "0", "0", "TEXT", "10", "1", "20", "0",
                                       "40", "1", "50", "10", "1", "t", "0", "ENDBLK"}));
  // The text's point (1,0) is scaled to (2,0), turned by 90 degrees to (0,2) and then moved by the
  // insert to (10,2). Its height doubles to 2, and its own 10 degrees add to the insert's 90.
  EXPECT_EQ(Body(run.lines), (Lines{Point(1, 10, 2), "String P1,H2,A100,\"t\""}));
}

}  // namespace
}  // namespace kv::cad
