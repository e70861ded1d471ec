// The records a hatch and geometry put into the drawing write, byte for byte; the numbers and
// references of the hatch statement; the pattern names of "hatch.pat".
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "cad/tools/hatch_patterns.h"
#include "cad/tools/hatch_records.h"
#include "cad/tools/hatch_statement.h"
#include "core/real48.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

// Stops at the end of the record, so a record that is too short gives a shorter text and a failed
// comparison instead of a read past its end.
std::string Bytes(const TRecordBytes& r, size_t from, size_t n) {
  std::ostringstream s;
  for (size_t i = from; i < from + n && i < r.size(); ++i) s << (i > from ? " " : "") << int(r[i]);
  return s.str();
}

// The expected text comes from Real48Encode itself, so the tests below check which value stands at
// which offset, not the encoding.
std::string RealBytes(double v) {
  const Real48 x = Real48Encode(v);
  TRecordBytes b(6);
  std::memcpy(b.data(), &x, 6);
  return Bytes(b, 0, 6);
}

TEST(HatchRecords, StrokePatternAndFillHeadsCarryLayerColourAndValues) {
  const TRecordBytes s = KcadStrokeRecord(3, 9, std::numbers::pi / 4, 2);
  ASSERT_EQ(s.size(), 20u);
  // Byte 1 is the record's length, here 20; layer and colour follow at bytes 5 and 6, and the
  // reals start at 8.
  EXPECT_EQ(Bytes(s, 0, 8), "18 20 0 0 0 3 9 0");
  EXPECT_EQ(Bytes(s, 8, 6), RealBytes(std::numbers::pi / 4));
  EXPECT_EQ(Bytes(s, 14, 6), RealBytes(2));

  const TRecordBytes u = KcadStrokeURecord(1, 15, 0, "BRICK", 4.724);
  ASSERT_EQ(u.size(), 29u);
  EXPECT_EQ(Bytes(u, 0, 8), "29 29 0 0 0 1 15 0");
  EXPECT_EQ(Bytes(u, 8, 6), RealBytes(0));
  // The name takes nine bytes whatever its length: a count, the characters, then zeros up to
  // eight, so the real after it stays at offset 23.
  EXPECT_EQ(Bytes(u, 14, 9), "5 66 82 73 67 75 0 0 0");
  EXPECT_EQ(Bytes(u, 23, 6), RealBytes(4.724));

  // Nine bytes are asked for and eight come back, which also shows that a fill ends with its head.
  EXPECT_EQ(Bytes(KcadFillRecord(255, 0), 0, 9), "27 8 0 0 0 255 0 0");
}

TEST(HatchRecords, TheBoundaryListsKindPageAndOffsetOfEachElement) {
  const TRecordBytes b = KcadBoundaryRecord({{14, 2, 300}, {16, 258, 4000}});
  ASSERT_EQ(b.size(), 24u);
  EXPECT_EQ(Bytes(b, 0, 10), "24 24 0 0 0 0 2 0 0 0");
  // After a head of ten bytes each element takes seven: the kind, two zeros, then page and offset
  // with the low byte first. Offset 300 is 44 + 1 * 256.
  EXPECT_EQ(Bytes(b, 10, 7), "14 0 0 2 0 44 1");
  EXPECT_EQ(Bytes(b, 17, 7), "16 0 0 2 1 160 15");
  // The longest that fits a page, and its length in 16 bits.
  const TRecordBytes most = KcadBoundaryRecord(std::vector<THatchBoundaryEntry>(kHatchBoundaryMax, {14, 1, 1}));
  // 10 + 583 * 7 = 4091; one more element would need 4098 bytes.
  EXPECT_EQ(most.size(), 4091u);
  EXPECT_EQ(most[1] | most[2] << 8, 4091);
  EXPECT_EQ(most[6] | most[7] << 8, 583);
}

TEST(HatchRecords, CircleAndContourRecordsOfTheGeometry) {
  const TRecordBytes c = KcadCircleRecord(2, 12, 3, 10, -5, 7.5);
  ASSERT_EQ(c.size(), 30u);
  // The line style sits at byte 10, so the reals of a circle start at 12, not at 8 as in a stroke.
  EXPECT_EQ(Bytes(c, 0, 12), "15 30 0 0 0 2 12 0 0 0 3 0");
  EXPECT_EQ(Bytes(c, 12, 6), RealBytes(10));
  EXPECT_EQ(Bytes(c, 18, 6), RealBytes(-5));
  EXPECT_EQ(Bytes(c, 24, 6), RealBytes(7.5));

  // Contour number 513 is written as 1 2 (1 + 2 * 256), then line style 2, then the element count
  // 5 in two bytes.
  EXPECT_EQ(Bytes(KcadContourHeadRecord(1, 15, 513, 2, 5), 0, 13), "20 13 0 0 0 1 15 0 1 2 2 5 0");
  const double v[5] = {1, 2, 0.6, 0.8, -3};
  const TRecordBytes e = KcadContourElementRecord(3, v);
  ASSERT_EQ(e.size(), 37u);
  // An element's head is seven bytes with layer and colour left zero; five reals of six bytes make
  // 7 + 30 = 37.
  EXPECT_EQ(Bytes(e, 0, 7), "3 37 0 0 0 0 0");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Bytes(e, 7 + 6 * i, 6), RealBytes(v[i])) << i;
}

TEST(HatchRecords, DefaultsComeFromDefaultIniElseArePiOver4Two0) {
  kv::test::TempDir tmp;
  const THatchDefaults none = KcadReadHatchDefaults(tmp / "missing.ini");
  EXPECT_DOUBLE_EQ(none.StrokeAngle, std::numbers::pi / 4);
  EXPECT_EQ(none.StrokeStep, 2);
  EXPECT_EQ(none.UStrokeAngle, 0);
  // The bad angle stands after a good step in one section, to show that values fall back one by
  // one.
  kv::test::WriteFileBytes(tmp / "default.ini", "[Stroke]\r\nStep=3.5\r\nAngle=junk\r\n[UStroke]\r\nAngle=0.5\r\n");
  const THatchDefaults d = KcadReadHatchDefaults(tmp / "default.ini");
  EXPECT_DOUBLE_EQ(d.StrokeAngle, std::numbers::pi / 4) << "an unreadable value is the default";
  EXPECT_EQ(d.StrokeStep, 3.5);
  EXPECT_EQ(d.UStrokeAngle, 0.5);
}

// Dots, blanks and a bracket may stand between letter and number, but a letter right after the
// digits spoils it; -1 means no number.
TEST(HatchStatement, NumbersAreReadAfterTheirLetter) {
  const struct {
    const char* text;
    int32_t number;
  } cases[] = {{"n.3, p1, p2", 3}, {"n 12", 12}, {"n(7)", 7}, {"k.5", 5}, {"k5", 5}, {"k . 5,", 5},
               {"n.x", -1},        {"n", -1},    {"n.3a", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(KcadReadStatementNumber(c.text), c.number) << c.text;
}

TEST(HatchStatement, AnElementWithoutANumberGetsTheNextOne) {
  int asked = 0;
  const auto next = [&](int32_t kind) {
    ++asked;
    EXPECT_EQ(kind, 14);
    return 3;
  };
  // The number goes in behind the first word and the rest of the text is kept, with its commas and
  // brackets.
  const THatchLineNumber a = KcadBoundaryLineNumber(14, "Cut P1, P[X(5), Y(0)]", next);
  EXPECT_EQ(a.Number, 3);
  ASSERT_TRUE(a.Rewritten);
  EXPECT_EQ(*a.Rewritten, "Cut n.3, P1, P[X(5), Y(0)]");
  const THatchLineNumber b = KcadBoundaryLineNumber(16, "arc N.2, c3, p1, p2", next);
  EXPECT_EQ(b.Number, 2);
  EXPECT_FALSE(b.Rewritten);
  EXPECT_EQ(KcadBoundaryLineNumber(20, "OutKont K5", next).Number, 5);
  EXPECT_EQ(KcadBoundaryLineNumber(20, "OutKont p1", next).Number, -1) << "a contour gets no number";
  EXPECT_EQ(KcadBoundaryLineNumber(14, "cut", next).Number, -1);
  // Only the first statement used up a number: the others had their own, were a contour, or had
  // nothing after the word.
  EXPECT_EQ(asked, 1);
}

TEST(HatchStatement, ReferencesFollowTheHeadWithACommaOnlyAfterALongHead) {
  std::string stroke = "stroke a(45), step 2";
  KcadAppendBoundaryReference(stroke, 14, 3);
  // An unknown kind, like the number -1 below, leaves the text as it was, without a stray comma.
  KcadAppendBoundaryReference(stroke, 99, 4);
  KcadAppendBoundaryReference(stroke, 16, -1);
  KcadAppendBoundaryReference(stroke, 16, 2);
  EXPECT_EQ(stroke, "stroke a(45), step 2, cut 3, arc 2");
  std::string fill = "fill ";
  KcadAppendBoundaryReference(fill, 14, 1);
  KcadAppendBoundaryReference(fill, 16, 2);
  // The bare head takes its first reference directly; by the second the text has grown, so a comma
  // comes first.
  EXPECT_EQ(fill, "fill cut 1, arc 2");
  std::string k = "fill ";
  KcadAppendBoundaryReference(k, 20, 5);
  EXPECT_EQ(k, "fill k.5");
  std::string boxes = "fill ";
  KcadAppendBoundaryReference(boxes, 15, 1);
  KcadAppendBoundaryReference(boxes, 17, 4);
  EXPECT_EQ(boxes, "fill crk 1, box 4");
}

// A name has one to eight characters in brackets, blanks allowed before them and an exclamation
// mark after, and comes back in capitals. Quotes and tabs inside rule it out.
TEST(HatchPatterns, HeaderLinesNameTheirPattern) {
  const struct {
    const char* line;
    const char* name;  // null: none
  } cases[] = {{"[ab]!two letters", "AB"},      {"[NINECHARS]!", nullptr}, {"[EIGHTCHR]!x", "EIGHTCHR"},
               {"![AB] before", nullptr},       {"[AB] no mark", nullptr}, {"45, 0,0, 0,3.175", nullptr},
               {"[]!empty", nullptr},           {"  [x1]!  lead", "X1"},    {"[A\"),\"]!quote", nullptr},
               {"[A\tB]!tab", nullptr}};
  for (const auto& c : cases) {
    const auto n = KcadHatchPatternName(c.line);
    if (c.name) {
      ASSERT_TRUE(n) << c.line;
      EXPECT_EQ(*n, c.name);
    } else {
      EXPECT_FALSE(n) << c.line << " gave " << n.value_or("");
    }
  }
}

TEST(HatchPatterns, TheFileFillsBothTablesAndStopsAt1025Names) {
  kv::test::TempDir tmp;
  THatchPatterns p;
  KcadLoadHatchPatterns(p, tmp / "missing.pat");
  EXPECT_EQ(p.Count, 0);
  kv::test::WriteFileBytes(tmp / "hatch.pat", "[LINES]!a\r\n45, 0,0, 0,3\r\n[brick]!b\r\n[TOOLONGNAME]!c\r\n");
  KcadLoadHatchPatterns(p, tmp / "hatch.pat");
  // The pattern's own line and the name of eleven characters are skipped without ending the load.
  ASSERT_EQ(p.Count, 2);
  EXPECT_EQ(p.Name(0), "LINES");
  EXPECT_EQ(p.Name(1), "BRICK");
  EXPECT_EQ(p.Codes[1].View(), "BRICK");

  std::string many;
  for (int i = 0; i < 1100; ++i) many += "[P" + std::to_string(i) + "]!\n0, 0,0, 0,1\n";
  kv::test::WriteFileBytes(tmp / "many.pat", many);
  testing::internal::CaptureStderr();
  KcadLoadHatchPatterns(p, tmp / "many.pat");
  const std::string note = testing::internal::GetCapturedStderr();
  EXPECT_EQ(p.Count, 1025);
  // P1024 at index 1024 shows that loading again starts from zero and does not add to the two
  // earlier names.
  EXPECT_EQ(p.Name(1024), "P1024");
  EXPECT_NE(note.find("1025"), std::string::npos) << note;
  // 75 names are left over, yet they are reported together, not one by one.
  EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1) << "one note: " << note;
}

}  // namespace
}  // namespace kv::cad
