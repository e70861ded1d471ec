// The generator's dimensions: the suffix table with every text a literal, the
// dimension's block for its texts or as a set of elements, types 0 to 5 as SizeL, SizeA and
// SizeR statements and as the records 4, 6 and 5 byte by byte.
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
using Bytes = std::vector<uint8_t>;


// A dimension of the type with its points ({code, x, y}), its text (none for nullptr) and more pairs.
struct TDefPoint {
  // Group code of the x coordinate. Dimension writes y under code + 10, so {13, 5, 0} becomes the
  // pairs 13/5 and 23/0.
  int code;
  double x, y;
};
// Builds a flat list in which codes and values alternate. The order is fixed: entity type and
// layer at indices 0 to 3, then the extra pairs, the points, the flags and the text. Without extra
// pairs the first point takes indices 4 to 7 and the second 8 to 11. The diameter and radius test
// reads the text point by these indices, so a new pair put in front of the points would break it.
Lines Dimension(int type, std::initializer_list<TDefPoint> points, const char* text = nullptr,
                std::initializer_list<const char*> more = {}) {
  Lines e = {"0", "DIMENSION", "8", "0"};
  e.insert(e.end(), more.begin(), more.end());
  for (const TDefPoint& p : points)
    e.insert(e.end(), {std::to_string(p.code), KvrFormatReal(p.x), std::to_string(p.code + 10), KvrFormatReal(p.y)});
  // The type shares this value with the flag bit 32: type 3 is written as 35. The generator
  // therefore has to separate the low bits before it can choose a kind of dimension.
  e.insert(e.end(), {"70", std::to_string(type | 32)});
  // nullptr leaves out pair 1, while "" writes it with an empty value. The suffix table covers
  // both, and both must yield the measured value.
  if (text) e.insert(e.end(), {"1", text});
  return e;
}

// A linear dimension of (0,0) and (30,0), its line 10 above, its text at (15, 11).
Lines Linear(const char* text = nullptr, std::initializer_list<const char*> more = {}) {
  // Point 13 is (0,0) and 14 is (30,0), so the measured value is 30. Point 10 puts the dimension
  // line at y = 10, which gives M10, and point 11 is the text point.
  return Dimension(0, {{10, 30, 10}, {11, 15, 11}, {13, 0, 0}, {14, 30, 0}}, text, more);
}

// Copies six bytes instead of casting the pointer, because the reals stand at unaligned offsets
// such as 9 or 23. Nothing here checks the range: at + 6 must not pass the end of the record.
double DimensionRealAt(const Bytes& r, size_t at) {
  Real48 v;
  std::memcpy(&v, r.data() + at, 6);
  return Real48Decode(v);
}
// Low byte first; the cast to int16_t restores the sign of negative coordinates. The bytes 0x0F,
// 0x27 read as 9999.
int Int16At(const Bytes& r, size_t at) { return static_cast<int16_t>(r[at] | r[at + 1] << 8); }
// A text is a length byte followed by its characters, so an empty text is a zero at the offset
// itself. Kind 4 has its texts at 70 and 111 and kind 6 at 69 and 110. Both pairs lie 41 bytes
// apart, which leaves 40 bytes for characters after the length.
std::string StrAt(const Bytes& r, size_t at) { return std::string(reinterpret_cast<const char*>(r.data() + at + 1), r[at]); }
Bytes BytesAt(const Bytes& r, size_t at, size_t n) { return Bytes(r.begin() + static_cast<long>(at), r.begin() + static_cast<long>(at + n)); }

// Every byte of the record outside the ranges given is zero.
void ExpectZeroOutside(const Bytes& r, std::initializer_list<std::pair<size_t, size_t>> used) {
  // The ranges are half-open: {0, 3} covers the kind byte and the two length bytes, and byte 3
  // must already be zero. This catches fields written at a wrong offset as well as leftovers in
  // the unused parts of a record.
  for (size_t i = 0; i < r.size(); ++i) {
    bool in = false;
    for (const auto& [from, to] : used) in = in || (i >= from && i < to);
    if (!in) {
      EXPECT_EQ(r[i], 0) << "byte " << i;
    }
  }
}

// Compared as raw bytes and not through Real48Decode, so the stored pattern itself is fixed.
const Bytes kTwo = {0x82, 0, 0, 0, 0, 0};
// The exact bytes expected at offset 15 of an angular record, between the x and the y of the
// vertex.
const Bytes kUndefinedX = {0xFB, 0xBB, 0x1A, 0xC2, 0xBD, 0x70};

test::TGeneratorSetup Records() {
  // With programText off the generator's output is looked for in run.records; otherwise the tests
  // read the statements in run.lines.
  test::TGeneratorSetup s;
  s.programText = false;
  return s;
}

TEST(KvrDimensions, TheTextsOfTheSuffixTableAreLiterals) {
  // The suffix is what follows A90 in the statement. "<>" becomes SIZE, the text around it becomes
  // quoted literals, and a text without "<>" has no SIZE at all. Formatting codes such as \H0.7x;
  // vanish. A quote or control character cannot stand inside a literal, so 1"2 is split into
  // "1"+chr(34)+"2". The last row shows that the placeholder is sought in the raw text: %%060%%062
  // decodes to "<>" but stays a literal.
  struct Case {
    const char* text;
    const char* suffix;
  } cases[] = {
      {nullptr, ",SIZE"},
      {"", ",SIZE"},
      {"<>", ",SIZE"},
      {"<> mm", ",SIZE,\" mm\""},
      {"a<>b", ",\"a\",SIZE,\"b\""},
      {"%%c<>", ",\"%DE\",SIZE"},
      {"\\A1;<>H7", ",SIZE,\"H7\""},
      {"{\\H0.7x;\\C1;txt", ",\"txt\""},
      {"fixed", ",\"fixed\""},
      {"1\"2", ",\"1\"+chr(34)+\"2\""},
      {"%%034", ",chr(34)"},
      {"a<>\"", ",\"a\",SIZE,chr(34)"},
      {"x%%013y", ",\"x\"+chr(13)+\"y\""},
      {"\\U+0416<>", ",\"\xC6\",SIZE"},
      {"\xC6<>", ",\"\xC6\",SIZE"},
      {"%%060%%062", ",\"<>\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(none)");
    auto run = RunGenerator(DxfText(Linear(c.text)));
    EXPECT_TRUE(run.reports.empty());
    // The point from group 14 comes first, as P1=X(30),Y(0). M10 is the distance of the dimension
    // line, and A90 the direction from the measured points towards it.
    EXPECT_EQ(Body(run.lines), (Lines{"P1=X(30),Y(0)", "P2=X(0),Y(0)", std::string("SizeL P1,P2,M10,A90") + c.suffix}));
  }
}

TEST(KvrDimensions, ABlockDimensionWritesItsBlocksTextsAndEndsInSizeZero) {
  // The block holds a line, a text and a point, so the two modes can be told apart: as a statement
  // only its text is written, as a set all three elements.
  const Lines block = {"0", "BLOCK", "2", "*D1", "70", "1", "10", "0", "20", "0",                      //
                       "0", "LINE", "8", "0", "10", "0", "20", "10", "11", "30", "21", "10",            //
                       "0", "MTEXT", "8", "0", "10", "15", "20", "10.5", "40", "2.5", "71", "5", "1", "30",  //
                       "0", "POINT", "8", "0", "10", "0", "20", "0",                                   //
                       "0", "ENDBLK"};
  // The dimension finds its block by the name in pair 2, which must match the name in the BLOCK
  // entity.
  auto run = RunGenerator(DxfText(Linear("", {"2", "*D1"}), {}, block));
  EXPECT_TRUE(run.reports.empty());
  // Attachment 5 of the MTEXT means middle centre at (15, 10.5). The statement wants the lower
  // left corner, so x moves left by half the text's width and y down by half its height: 10.5 -
  // 1.25 = 9.25.
  const double x = 15 - KvrTextWidth("30", 1, 2.5) / 2;
  // The block's text already shows the value, so the statement ends in Size 0; with SIZE the 30
  // would appear twice. The text takes P1, and the dimension's points go on from P2. Compared with
  // run.lines in full, so the layer and colour lines count too.
  EXPECT_EQ(run.lines, (Lines{"Layer N1", "GrCol 15", "P1=X(" + KvrFormatReal(x) + "),Y(9.25)", "String P1,H2.5,\"30\"",
                              "P2=X(30),Y(0)", "P3=X(0),Y(0)", "SizeL P2,P3,M10,A90,Size 0"}));
  // As a set of elements: all of the block, drawn thin, and no statement.
  test::TGeneratorSetup sets;
  sets.dimsAsSets = true;
  run = RunGenerator(DxfText(Linear("", {"2", "*D1"}), {}, block), sets);
  // The elements keep the order of the block: line, text, point. The point leaves just its
  // definition P4, and no SizeL follows.
  EXPECT_EQ(run.lines, (Lines{"Layer N1", "GrCol 15", "SetLine 2", "P1=X(0),Y(10)", "P2=X(30),Y(10)", "Cut P1,P2",
                              "P3=X(" + KvrFormatReal(x) + "),Y(9.25)", "String P3,H2.5,\"30\"", "P4=X(0),Y(0)"}));
  // A block that is not there fails the dimension.
  run = RunGenerator(DxfText(Linear("", {"2", "*D9"})));
  // No blocks are passed in this run, so *D9 cannot be found. ASSERT is needed because the next
  // line indexes reports[0].
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_NE(run.reports[0].find("\"DIMENSION\""), std::string::npos) << run.reports[0];
  // In records: the block's text, then a dimension without a value or texts.
  run = RunGenerator(DxfText(Linear("a<>", {"2", "*D1"}), {}, block), Records());
  ASSERT_EQ(run.records.size(), 2u);
  EXPECT_EQ(run.records[0][0], kDogString);
  const Bytes& d = run.records[1];
  EXPECT_EQ(d[0], kDogSizeL);
  EXPECT_EQ(DimensionRealAt(d, 22), 0) << "no text offset";
  // The dimension's own text is "a<>", yet both text fields stay empty, and so does the value at
  // 22, because the block has supplied what is shown.
  EXPECT_EQ(d[70], 0);
  EXPECT_EQ(d[111], 0);
}

TEST(KvrDimensions, LinearAndAlignedAsStatementsAndKindFourRecords) {
  auto run = RunGenerator(DxfText(Linear()));
  EXPECT_EQ(Body(run.lines), (Lines{"P1=X(30),Y(0)", "P2=X(0),Y(0)", "SizeL P1,P2,M10,A90,SIZE"}));
  run = RunGenerator(DxfText(Dimension(1, {{10, 2, 14}, {11, 1, 8}, {13, 0, 0}, {14, 8, 6}})));
  // The aligned dimension runs from (0,0) to (8,6), at 36.869898 degrees; its normal is 90 degrees
  // further, hence A126.869898. M is the distance of point 10 from that line: (2,14) - (8,6) =
  // (-6,8), whose length is 10.
  EXPECT_EQ(Body(run.lines), (Lines{"P1=X(8),Y(6)", "P2=X(0),Y(0)", "SizeL P1,P2,M10,A126.869898,SIZE"}));

  run = RunGenerator(DxfText(Linear()), Records());
  ASSERT_EQ(run.records.size(), 1u);
  const Bytes& r = run.records[0];
  ASSERT_EQ(r.size(), 164u);
  EXPECT_EQ(r[0], 4);
  // The record's own length, low byte first, must agree with the number of bytes delivered.
  EXPECT_EQ(r[1] | r[2] << 8, 164);
  EXPECT_EQ(r[5], 1);
  EXPECT_EQ(r[6], 15);
  EXPECT_EQ(r[8], 1) << "font";
  EXPECT_DOUBLE_EQ(DimensionRealAt(r, 10), 10) << "M";
  // Half of pi has no exact 6-byte form. Neighbouring values near 1.57 lie 2^-39 apart, about
  // 1.8e-12, so the tolerance leaves a few steps.
  EXPECT_NEAR(DimensionRealAt(r, 16), M_PI / 2, 1e-11) << "A";
  EXPECT_NEAR(DimensionRealAt(r, 22), 30, 1e-9) << "text offset: the measured value";
  EXPECT_EQ((std::vector<double>{DimensionRealAt(r, 40), DimensionRealAt(r, 46), DimensionRealAt(r, 52), DimensionRealAt(r, 58)}),
            (std::vector<double>{30, 0, 0, 0})) << "point 14 first, 13 second";
  EXPECT_EQ(Int16At(r, 64), 15);
  EXPECT_EQ(Int16At(r, 66), 11);
  // The first point is (30,0), so its extension line is x = 30; the text at x = 15 lies 15 along
  // the dimension line.
  EXPECT_EQ(Int16At(r, 68), 15) << "the text point along the dimension line from the first point's extension line";
  EXPECT_EQ(BytesAt(r, 152, 6), kTwo) << "int32 130, int16 0";
  // 1.4 is rounded when it is stored, so the expected number goes through the same encoding. A
  // comparison with the plain double would fail.
  EXPECT_DOUBLE_EQ(DimensionRealAt(r, 158), Real48Decode(Real48Encode(1.4)));
  // No texts are stored here, so bytes 70 to 151 must be zero, including the length bytes at 70
  // and 111.
  ExpectZeroOutside(r, {{0, 3}, {5, 7}, {8, 9}, {10, 28}, {40, 70}, {152, 164}});

  // The points exchanged when 13 lies on the other side: M is then measured from 13.
  run = RunGenerator(DxfText(Dimension(0, {{10, 0, 10}, {11, 15, 11}, {13, 30, 0}, {14, 0, 0}})), Records());
  ASSERT_EQ(run.records.size(), 1u);
  const Bytes& s = run.records[0];
  // Points 13 and 14 have changed places against Linear(), yet the record must hold the same
  // points, with M and the value still positive.
  EXPECT_EQ((std::vector<double>{DimensionRealAt(s, 40), DimensionRealAt(s, 46), DimensionRealAt(s, 52), DimensionRealAt(s, 58)}),
            (std::vector<double>{30, 0, 0, 0}));
  EXPECT_NEAR(DimensionRealAt(s, 10), 10, 1e-9);
  EXPECT_NEAR(DimensionRealAt(s, 22), 30, 1e-9);

  // Texts: the fixed one at 70 (and no value), the one after "<>" or else before it at 111.
  struct Case {
    // Beside the value a record keeps a single text, while the statement writes both: a<>b keeps
    // just the b here. Without "<>" no value is stored and the text goes to the fixed place.
    const char* text;
    const char* fixed;
    const char* second;
    bool value;
  } cases[] = {{"txt", "txt", "", false}, {"a<>b", "", "b", true}, {"a<>", "", "a", true}, {"<>b", "", "b", true},
               {"%%c<>", "", "\xDE", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    run = RunGenerator(DxfText(Linear(c.text)), Records());
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_EQ(StrAt(run.records[0], 70), c.fixed);
    EXPECT_EQ(StrAt(run.records[0], 111), c.second);
    EXPECT_NEAR(DimensionRealAt(run.records[0], 22), c.value ? 30 : 0, 1e-9);
  }
}

TEST(KvrDimensions, AngularOfTwoLinesAndOfThreePointsAsStatementsAndKindSixRecords) {
  // Type 2: the lines 13-14 (the x axis) and 10-15 (the y axis) cross at the origin.
  const Lines two = Dimension(2, {{10, 0, 8}, {11, 6, 6}, {13, 5, 0}, {14, 10, 0}, {15, 0, 3}, {16, 4, 4}});
  auto run = RunGenerator(DxfText(two));
  // The first radius is the distance of the arc point (4,4) from the crossing, the root of 32. The
  // second, 5, equals the distance of point 13 from it.
  EXPECT_EQ(Body(run.lines), (Lines{"P1=X(0),Y(0)", "SizeA P1,R5.656854,R5,A0,A90,SIZE"}));
  // The text on the other side takes the other arc.
  run = RunGenerator(DxfText(Dimension(2, {{10, 0, 8}, {11, -6, -6}, {13, 5, 0}, {14, 10, 0}, {15, 0, 3}, {16, 4, 4}})));
  // The angles run counterclockwise, so A90,A0 is the remaining 270 degrees. Only the text point
  // has moved, to (-6,-6); the radii stay as they were.
  EXPECT_EQ(Body(run.lines), (Lines{"P1=X(0),Y(0)", "SizeA P1,R5.656854,R5,A90,A0,SIZE"}));
  // Type 5: the vertex 15, the arc point 10.
  run = RunGenerator(DxfText(Dimension(5, {{10, 3, 3}, {11, 4, 4}, {13, 10, 0}, {14, 0, 10}, {15, 0, 0}}, "<>%%d")));
  // The vertex is given here and needs no crossing of lines. R is the distance of (3,3) from it,
  // the root of 18, and 10 that of point 13. The degree sign follows SIZE as a literal.
  EXPECT_EQ(Body(run.lines), (Lines{"P1=X(0),Y(0)", "SizeA P1,R4.242641,R10,A0,A90,SIZE,\"%F8\""}));

  run = RunGenerator(DxfText(two), Records());
  ASSERT_EQ(run.records.size(), 1u);
  const Bytes& r = run.records[0];
  ASSERT_EQ(r.size(), 165u);
  EXPECT_EQ(r[0], 6);
  EXPECT_EQ(r[1] | r[2] << 8, 165);
  EXPECT_EQ(r[8], 1);
  // The reals of this kind begin at 9 and not at 10, and its texts lie one byte lower than in kind
  // 4 too. Offsets must not be carried over from one kind to the other.
  EXPECT_EQ(DimensionRealAt(r, 9), 0) << "x of the vertex";
  EXPECT_EQ(BytesAt(r, 15, 6), kUndefinedX);
  // Neighbouring 6-byte reals of this size lie 2^83 apart, nearly 1e25, so the tolerance is about
  // one step.
  EXPECT_NEAR(DimensionRealAt(r, 15), 9.999999999997e36, 1e25);
  EXPECT_EQ(DimensionRealAt(r, 21), 0) << "y of the vertex";
  EXPECT_EQ(DimensionRealAt(r, 33), 0) << "start";
  EXPECT_NEAR(DimensionRealAt(r, 39), M_PI / 2, 1e-11) << "end";
  EXPECT_NEAR(DimensionRealAt(r, 45), std::sqrt(32.0), 1e-9) << "R";
  EXPECT_NEAR(DimensionRealAt(r, 51), 5, 1e-9) << "M";
  // The measured angle is stored as three integers: degrees, minutes and seconds.
  EXPECT_EQ((std::vector<int>{Int16At(r, 57), Int16At(r, 59), Int16At(r, 61)}), (std::vector<int>{90, 0, 0}));
  EXPECT_EQ(Int16At(r, 151), 9999);
  EXPECT_EQ(BytesAt(r, 153, 6), kTwo);
  EXPECT_DOUBLE_EQ(DimensionRealAt(r, 159), Real48Decode(Real48Encode(1.4)));
  ExpectZeroOutside(r, {{0, 3}, {5, 7}, {8, 27}, {33, 63}, {151, 165}});

  // The other arc: 270 degrees; a turn of 30 degrees 15 minutes and 36 seconds.
  run = RunGenerator(DxfText(Dimension(2, {{10, 0, 8}, {11, -6, -6}, {13, 5, 0}, {14, 10, 0}, {15, 0, 3}, {16, 4, 4}})),
                     Records());
  ASSERT_EQ(run.records.size(), 1u);
  EXPECT_EQ((std::vector<int>{Int16At(run.records[0], 57), Int16At(run.records[0], 59), Int16At(run.records[0], 61)}),
            (std::vector<int>{270, 0, 0}));
  // This is 30.26 degrees: 0.26 * 60 = 15.6 minutes, and 0.6 * 60 = 36 seconds. The coordinates
  // pass through decimal text, so the angle comes back slightly off, and the seconds have to be
  // rounded to give 36.
  const double a = (30 + 15 / 60.0 + 36 / 3600.0) * M_PI / 180;
  run = RunGenerator(DxfText(Dimension(5, {{10, 3, 1}, {11, 3, 1}, {13, 10, 0}, {14, 10 * std::cos(a), 10 * std::sin(a)},
                                           {15, 0, 0}}, "a<>")),
                     Records());
  ASSERT_EQ(run.records.size(), 1u);
  EXPECT_EQ((std::vector<int>{Int16At(run.records[0], 57), Int16At(run.records[0], 59), Int16At(run.records[0], 61)}),
            (std::vector<int>{30, 15, 36}));
  EXPECT_EQ(StrAt(run.records[0], 69), "");
  EXPECT_EQ(StrAt(run.records[0], 110), "a");
}

TEST(KvrDimensions, DiameterAndRadiusAsStatementsAndKindFiveRecords) {
  struct Case {
    const char* name;
    Lines dimension;
    Lines body;
    // Follows the letter of the statement: 1 for R, 2 for D and 3 for S.
    int kind;
    // The value is the diameter for D, the radius for R and S, and 0 when a fixed text replaces
    // it. The angle is in degrees from 0 to 360, while the statement writes it signed:
    // A-126.869898 is 233.130102 here.
    double value, angle;
    const char* prefix;
    // The shelf is the M of the statement: for D counted from the circle, 15 - 10 = 5, for R from
    // the centre, 15. S has a shift instead, the distance of the text from the arc point: from
    // (-6,-8) to (1,1) it is the root of 130, 11.401754, stored as 11. Without a shift the field
    // holds 9999.
    int shelf, shift;
  } cases[] = {
      {"diameter, text inside", Dimension(3, {{10, 6, 8}, {11, 1, 1}, {15, -6, -8}}),
       {"C1=X0,Y0,R10", "SizeR S,C1,A-126.869898,\"R\",SIZE,Shift 11.401754"}, 3, 10, 233.130102, "R", 0, 11},
      {"diameter, text beyond 10: the points exchange", Dimension(3, {{10, 6, 8}, {11, 9, 12}, {15, -6, -8}}),
       {"C1=X0,Y0,R10", "SizeR D,C1,M5,A53.130102,\"%DE\",SIZE"}, 2, 20, 53.130102, "\xDE", 5, 9999},
      {"diameter, text beyond 15", Dimension(3, {{10, 6, 8}, {11, -9, -12}, {15, -6, -8}}),
       {"C1=X0,Y0,R10", "SizeR D,C1,M5,A-126.869898,\"%DE\",SIZE"}, 2, 20, 233.130102, "\xDE", 5, 9999},
      {"radius, text outside", Dimension(4, {{10, 0, 0}, {11, 9, 12}, {15, 6, 8}}),
       {"C1=X0,Y0,R10", "SizeR R,C1,M15,A53.130102,\"R\",SIZE"}, 1, 10, 53.130102, "R", 15, 9999},
      {"radius, text inside", Dimension(4, {{10, 0, 0}, {11, 3, 4}, {15, 6, 8}}),
       {"C1=X0,Y0,R10", "SizeR S,C1,A53.130102,\"R\",SIZE,Shift 5"}, 3, 10, 53.130102, "R", 0, 5},
      {"radius with a fixed text", Dimension(4, {{10, 0, 0}, {11, 9, 12}, {15, 6, 8}}, "R=1\"2"),
       {"C1=X0,Y0,R10", "SizeR R,C1,M15,A53.130102,\"R=1\"+chr(34)+\"2\""}, 1, 0, 53.130102, "R=1\"2", 15, 9999},
      {"radius with texts around the value", Dimension(4, {{10, 0, 0}, {11, 9, 12}, {15, 6, 8}}, "R<> mm"),
       {"C1=X0,Y0,R10", "SizeR R,C1,M15,A53.130102,\"R\",SIZE,\" mm\""}, 1, 10, 53.130102, "R", 15, 9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = RunGenerator(DxfText(c.dimension));
    EXPECT_EQ(Body(run.lines), c.body);
    run = RunGenerator(DxfText(c.dimension), Records());
    ASSERT_EQ(run.records.size(), 1u);
    const Bytes& r = run.records[0];
    ASSERT_EQ(r.size(), 155u);
    EXPECT_EQ(r[0], 5);
    EXPECT_EQ(r[1] | r[2] << 8, 155);
    EXPECT_EQ(r[8], 1);
    EXPECT_EQ(r[9], c.kind);
    EXPECT_NEAR(DimensionRealAt(r, 11), 0, 1e-12);
    EXPECT_NEAR(DimensionRealAt(r, 17), 0, 1e-12);
    EXPECT_NEAR(DimensionRealAt(r, 23), 10, 1e-9) << "r";
    EXPECT_NEAR(DimensionRealAt(r, 29), c.angle * M_PI / 180, 1e-8) << "A";
    EXPECT_NEAR(DimensionRealAt(r, 35), c.value, 1e-9) << "the value";
    EXPECT_EQ(StrAt(r, 41), c.prefix);
    // The second text stays empty in every case. The last one writes " mm" in its statement, but
    // its record keeps just the prefix.
    EXPECT_EQ(r[82], 0);
    // Guards the fixed indices below: the text point must be the second point of the list, with
    // its x at 9 and its y at 11.
    ASSERT_EQ(c.dimension[8], "11");
    EXPECT_EQ(Int16At(r, 135), std::lround(std::stod(c.dimension[9]))) << "x of the text point";
    EXPECT_EQ(Int16At(r, 137), std::lround(std::stod(c.dimension[11]))) << "y of the text point";
    EXPECT_EQ(Int16At(r, 139), c.shelf) << "text distance";
    EXPECT_EQ(Int16At(r, 141), c.shift) << "shift";
    EXPECT_EQ(BytesAt(r, 143, 6), kTwo);
    EXPECT_DOUBLE_EQ(DimensionRealAt(r, 149), Real48Decode(Real48Encode(1.4)));
    ExpectZeroOutside(r, {{0, 3}, {5, 7}, {8, 10}, {11, 82}, {135, 155}});
  }
}

TEST(KvrDimensions, OrdinatesGiveNothingAndPointsAreNeeded) {
  auto run = RunGenerator(DxfText(Dimension(6, {{10, 0, 0}, {13, 1, 1}, {14, 2, 2}})));
  // An ordinate dimension is passed over without output and without a report, unlike the
  // incomplete ones below.
  EXPECT_TRUE(run.lines.empty());
  EXPECT_TRUE(run.reports.empty());
  run = RunGenerator(DxfText(Dimension(0, {{10, 0, 0}, {13, 1, 1}})));
  EXPECT_EQ(run.reports.size(), 1u) << "no point 14";
  run = RunGenerator(DxfText(Dimension(2, {{10, 0, 8}, {11, 1, 1}, {13, 5, 0}, {14, 10, 0}, {15, 5, 8}})));
  // The lines are y = 0 through 13 and 14 and y = 8 through 10 and 15. They never cross, so there
  // is no vertex to measure from.
  EXPECT_EQ(run.reports.size(), 1u) << "parallel lines";
  test::TGeneratorSetup only;
  only.contoursOnly = true;
  // A dimension is no contour, so this mode leaves nothing of it, not even its points.
  EXPECT_TRUE(RunGenerator(DxfText(Linear()), only).lines.empty());
}

}  // namespace
}  // namespace kv::cad
