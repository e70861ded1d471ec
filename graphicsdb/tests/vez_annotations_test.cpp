// The dimension, sheet, table, roughness and text statements: what they store, record and
// report.
#include <gtest/gtest.h>

#include <cmath>

#include "graphicsdb/annotations/dog_annotation_drawers.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "tests/support/golden_image.h"
#include "runtime/vm/variables.h"

namespace kv::test {
namespace {

using namespace vez;

// Starts each test of the dimension, sheet, table, roughness and text statements from the same
// global state and gives access to the bytes of the newest record. A test runs a statement,
// compares fields of the record at their offsets, and compares the text that was recorded for the
// statement.
class VezAnnotations : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    QelInitVariables();
    // The last table and the text heights are globals that statements change, so they're set anew
    // for each test. The second height is 0.7 of the first: 3.5 * 0.7 = 2.45.
    DogLastTable = {};
    DogBase.TextHeight = Real48Encode(3.5);
    DogBase.Height07 = Real48Encode(2.45);
  }
  void TearDown() override {
    QelFreeVariables();
    VezTest::TearDown();
  }
  std::vector<uint8_t> Last() {
    // With no record the result is empty and holds no field to read, which is why tests assert
    // that the run succeeded before they index into it.
    auto r = Records();
    return r.empty() ? std::vector<uint8_t>{} : r.back();
  }
};

// Fields sit at byte offsets that needn't suit the type's alignment, so they're loaded by copy.
// Real48 is a six-byte number and has to be decoded to a double first.
double AnnotationRealAt(const std::vector<uint8_t>& r, size_t at) { return Real48Decode(LoadUnaligned<Real48>(r.data() + at)); }
int16_t I16At(const std::vector<uint8_t>& r, size_t at) { return LoadUnaligned<int16_t>(r.data() + at); }

TEST_F(VezAnnotations, SizeLStoresTheValueItIsGiven) {
  struct TCase {
    std::vector<TOperandCell> Extra;
    double Value;
  } cases[] = {
      {{WordCell(kA, 90), WordCell(kSize, 0)}, 7},  // the x difference
      {{WordCell(kA, 90)}, 0},                      // no SIZE: no number
      {{WordCell(kA, 90), WordCell(kSize, 12.5)}, 12.5},
  };
  for (const TCase& c : cases) {
    TVezStatement s(kSizeL);
    s << Pt(3, 1) << Pt(10, 5) << c.Extra;
    ASSERT_EQ(s.Run(), 0) << s.Text();
    EXPECT_NEAR(AnnotationRealAt(Last(), offsetof(TDogSizeL, Value)), c.Value, 1e-9);
  }
  // Entries 1 and 2 belong to the second and third cases. Without SIZE the recorded text has no
  // size either, while the distance and shift that weren't given appear as m(8) and shift 9999.
  EXPECT_EQ(Recorded()[1], "sizeL p[x(3), y(1)], p[x(10), y(5)], m(8), a(90), shift 9999");
  EXPECT_EQ(Recorded()[2], "sizeL p[x(3), y(1)], p[x(10), y(5)], m(8), a(90), size 12.5, shift 9999");
  EXPECT_EQ(I16At(Last(), offsetof(TDogSizeL, TextX)), -2) << "drawn at once: the text before P3 (no font, no width)";
}

TEST_F(VezAnnotations, SizeLWithAThirdPointTakesItsDirectionAndDistance) {
  TVezStatement s(kSizeL);
  // The third point lies 6 above the measured points on y = 0, so the distance becomes 6 in place
  // of the default 8. The angle is given in degrees and stored in radians.
  s << Pt(0, 0) << Pt(10, 0) << Pt(4, 6) << WordCell(kA, 90);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  EXPECT_NEAR(AnnotationRealAt(Last(), offsetof(TDogSizeL, Offset)), 6, 1e-9);
  EXPECT_NEAR(AnnotationRealAt(Last(), offsetof(TDogSizeL, Angle)), M_PI / 2, 1e-9);
}

TEST_F(VezAnnotations, DimensionErrorsLeaveTheRecordWithWhatWasRead) {
  // Rows stop at different stages: too few points, one number after the points where the sheet
  // picture test passes two, an undefined point, or a word without what it needs.
  struct TCase {
    int Code;
    std::vector<TOperandCell> Operands;
    int Error;
  } cases[] = {
      {kSizeL, {Pt(0, 0)}, 8},
      {kSizeL, [] { auto v = Pt(0, 0); auto b = Pt(1, 0); v.insert(v.end(), b.begin(), b.end()); v.push_back(NumCell(0.1)); return v; }(), 45},
      {kSizeL, NoPoint(), 9},
      {kSizeR, {WordCell(kR)}, 51},
      {kSizeR, Pt(0, 0), 49},
      {kSizeA, Pt(0, 0), 44},
      {kSizeA, {WordCell(kFract, 3)}, 42},
  };
  for (const TCase& c : cases) {
    // The record is appended before the operands are checked, so a failed statement still adds
    // one. Code that counts records has to allow for that.
    const size_t before = Records().size();
    TVezStatement s(c.Code);
    s << c.Operands;
    EXPECT_EQ(s.Run(), c.Error) << c.Code << " " << s.Text();
    EXPECT_EQ(Records().size(), before + 1) << "appended first";
  }
}

TEST_F(VezAnnotations, SizeRDiameterOfSizeZeroIsTwiceTheRadius) {
  TVezStatement s(kSizeR);
  // SIZE 0 asks for the measured value, and D makes it the diameter: 2 * 5 = 10. The angle -90
  // becomes 270 degrees, stored as 1.5 pi.
  s << ElemCells(kC, 1, 2, 5) << WordCell(kD) << WordCell(kSize, 0) << WordCell(kA, -90);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  const auto r = Last();
  EXPECT_NEAR(AnnotationRealAt(r, offsetof(TDogSizeR, Value)), 10, 1e-9);
  EXPECT_EQ(r[offsetof(TDogSizeR, Kind)], 2);
  EXPECT_NEAR(AnnotationRealAt(r, offsetof(TDogSizeR, Angle)), 1.5 * M_PI, 1e-9) << "brought to 0 or more";
  // The drawer gave the text outside its shelf, and the recorded text gives what the record holds.
  EXPECT_EQ(I16At(r, offsetof(TDogSizeR, Shelf)), 8);
  // The text gives the angle in degrees again, and a bare size stands for the measured value, so
  // running the text measures anew.
  EXPECT_EQ(Recorded().back(), "sizeR d, c[p[x(1), y(2)], r(5)], m(8), a(270), size, shift 9999");
}

TEST_F(VezAnnotations, SizeAValueInDegreesMinutesSeconds) {
  // Parts are cut off, not rounded: 10.99999 leaves 59.9994 minutes, so 59, and then 59.964
  // seconds, so 59 again. Size 0 takes the measured angle, 55 - 10 = 45.
  struct TCase {
    double Size;
    int16_t D, M, S;
  } cases[] = {{30.5, 30, 30, 0}, {10.99999, 10, 59, 59}, {0, 45, 0, 0}};
  for (const TCase& c : cases) {
    TVezStatement s(kSizeA);
    s << Pt(0, 0) << WordCell(kR, 20) << WordCell(kA, 10) << WordCell(kA, 55) << WordCell(kSize, c.Size);
    ASSERT_EQ(s.Run(), 0) << s.Text();
    const auto r = Last();
    EXPECT_EQ(I16At(r, offsetof(TDogSizeA, Degrees)), c.D) << c.Size;
    EXPECT_EQ(I16At(r, offsetof(TDogSizeA, Minutes)), c.M) << c.Size;
    EXPECT_EQ(I16At(r, offsetof(TDogSizeA, Seconds)), c.S) << c.Size;
  }
  // The second radius wasn't given and is recorded as r(0).
  EXPECT_EQ(Recorded().back(), "sizeA p[x(0), y(0)], r(20), r(0), a(10), a(55), size, shift 9999");
}

TEST_F(VezAnnotations, StoredTextsTakeEscapesAndRecordAsLiterals) {
  TVezStatement s(kSizeL);
  // %41 is the hexadecimal code of A, so the first text is stored as the three characters A, a
  // quote and b.
  s << Pt(0, 0) << Pt(10, 0) << WordCell(kA, 90) << StrCell("%41\"b") << WordCell(kSize, 0) << StrCell("x");
  ASSERT_EQ(s.Run(), 0) << s.Text();
  const auto r = Last();
  // Stored texts begin with a length byte, and the characters follow from the next byte on.
  EXPECT_EQ(r[offsetof(TDogSizeL, Text1)], 3);
  EXPECT_EQ(r[offsetof(TDogSizeL, Text1) + 1], 65);
  EXPECT_EQ(r[offsetof(TDogSizeL, Text2) + 1], 'x') << "the string after SIZE is text 2";
  // A bare quote would close the literal, so it's recorded as %22. The translator then has to
  // accept the recorded text as a statement.
  EXPECT_EQ(Recorded().back(), "sizeL p[x(0), y(0)], p[x(10), y(0)], m(8), a(90), \"A%22b\", size, \"x\", shift 9999");
  EXPECT_TRUE(TranslationErrors({"SYSTEM VEZ", Recorded().back(), "END"}).empty());
}

TEST_F(VezAnnotations, FontSizeSelectsHeightsAndRecordsTheHeight) {
  // The number picks a height and isn't the height itself: 4 gives 5.0. The second value follows
  // as 0.7 of the height, so 10 gives 7.
  struct TCase {
    double N;
    double H, W;
  } cases[] = {{0, 2.0, 1.4}, {9, 10.0, 7.0}, {4, 5.0, 3.5}};
  for (const TCase& c : cases) {
    TVezStatement s(kFontSize);
    s << NumCell(c.N);
    ASSERT_EQ(s.Run(), 0) << s.Text();
    EXPECT_NEAR(Real48Decode(DogBase.TextHeight), c.H, 1e-9);
    EXPECT_NEAR(Real48Decode(DogBase.Height07), c.W, 1e-9);
    // The height is recorded after the word real, so running the text doesn't depend on the
    // numbering of the heights.
    EXPECT_EQ(Recorded().back(), "fontSize real " + XbFloatToText(c.H)) << "reproduces the height";
  }
  TVezStatement notch(kFontSize);
  // After the word real the number is the height itself, so 3 gives 3.
  notch << WordCell(kReal, 3) << StrCell("NOTCHED");
  ASSERT_EQ(notch.Run(), 0) << notch.Text();
  EXPECT_NEAR(Real48Decode(DogBase.TextHeight), 3, 1e-9);
  // Page 0 is read again so that the flag is checked in the stored header as well as through the
  // segment object.
  DogReadPage(0);
  EXPECT_EQ(Dog.Page[offsetof(TDogSegmentHeader, Notch)], 1);
  EXPECT_TRUE(segment->Notch());
  TVezStatement off(kFontSize);
  // The shorter word in lower case clears the flag that the statement before it had set.
  off << NumCell(3) << StrCell("notc");
  ASSERT_EQ(off.Run(), 0) << off.Text();
  DogReadPage(0);
  EXPECT_EQ(Dog.Page[offsetof(TDogSegmentHeader, Notch)], 0);
  TVezStatement bad(kFontSize);
  bad << NumCell(3) << NumCell(1);
  EXPECT_EQ(bad.Run(), 113) << bad.Text();
}

TEST_F(VezAnnotations, TableWidthsRepeatAndRecordRunLengths) {
  TVezStatement s(kGTabl);
  // N repeats the width before it, giving three columns of 10. Y has no N after it, so there's one
  // row.
  s << Pt(0, 50) << WordCell(kX, 10) << WordCell(kN, 3) << WordCell(kY, 5);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  const auto r = Last();
  EXPECT_EQ(r[offsetof(TDogTable, Columns)], 3);
  EXPECT_EQ(r[offsetof(TDogTable, Rows)], 1);
  // Widths are two-byte integers in a row, so column k is 2 * k bytes further on.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(I16At(r, offsetof(TDogTable, Width) + 2 * k), 10);
  EXPECT_EQ(I16At(r, offsetof(TDogTable, Height)), 5);
  // The repeat count of 1 for the row is written out although the statement left it out.
  EXPECT_EQ(Recorded().back(), "gTabl p[x(0), y(50)], x(10), n(3), y(5), n(1)");
  EXPECT_TRUE(DogLastTable.Exists);

  TVezStatement cells(kGTablOut);
  // Each cell is given as row, column and text, so 1, 3 fills the third column of the first row.
  // The mode at the front holds for the cells after it.
  cells << WordCell(kMode, 2) << NumCell(1) << NumCell(3) << StrCell("a$b") << NumCell(1) << NumCell(1) << StrCell("c");
  ASSERT_EQ(cells.Run(), 0) << cells.Text();
  const auto all = Records();
  // The three records are the table and its two cells.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1][offsetof(TDogTableCell, Column)], 3);
  EXPECT_EQ(all[1][offsetof(TDogTableCell, Align)], 2);
  // A cell carries the address of its table, taken from DogLastTable, which the table statement
  // filled.
  EXPECT_EQ(I16At(all[2], offsetof(TDogTableCell, OwnerOffset)), DogLastTable.Address.Offset);
  // Each cell is recorded as a statement of its own, with the height and mode repeated, so the
  // last text holds the second cell alone.
  EXPECT_EQ(Recorded().back(), "gTablOut h(2.5), mode 2, 1, 1, \"c\"");
}

TEST_F(VezAnnotations, TableErrors) {
  // This has to run before any table is made: SetUp cleared DogLastTable, and a cell without a
  // table gives 72.
  TVezStatement none(kGTablOut);
  none << NumCell(1) << NumCell(1) << StrCell("x");
  EXPECT_EQ(none.Run(), 72) << none.Text();
  struct TCase {
    std::vector<TOperandCell> Operands;
    int Error;
  } cases[] = {{{NumCell(4)}, 62}, {{WordCell(kX, 4)}, 63}, {[] { auto v = Pt(0, 0); v.push_back(WordCell(kX, 4)); return v; }(), 64},
               {[] { auto v = Pt(0, 0); v.push_back(WordCell(kX, 4)); v.push_back(WordCell(kN, 31)); return v; }(), 60}};
  for (const TCase& c : cases) {
    TVezStatement s(kGTabl);
    s << c.Operands;
    EXPECT_EQ(s.Run(), c.Error) << s.Text();
  }
  // The remaining errors can be reached once a table exists. This one has a single column and a
  // single row.
  TVezStatement t(kGTabl);
  t << Pt(0, 0) << WordCell(kX, 4) << WordCell(kY, 4);
  ASSERT_EQ(t.Run(), 0) << t.Text();
  struct TCellCase {
    std::vector<TOperandCell> Operands;
    int Error;
  } cellCases[] = {{{NumCell(2)}, 66}, {{NumCell(1), NumCell(2)}, 67}, {{NumCell(1), StrCell("x")}, 69},
                   {{WordCell(kMode, 3)}, 65}};
  for (const TCellCase& c : cellCases) {
    TVezStatement s(kGTablOut);
    s << c.Operands;
    EXPECT_EQ(s.Run(), c.Error) << s.Text();
  }
}

TEST_F(VezAnnotations, FormatRecordsItsFieldsWhateverTheLayer) {
  // A frozen layer doesn't keep the statement from storing its record or recording its text.
  DogCurrentBase().Layers[1].Frozen = 1;
  TVezStatement s(kFormat);
  s << Pt(0, 0) << WordCell(kSize, 24) << WordCell(kRot) << WordCell(kN, 1) << StrCell("Ivanov") << WordCell(kKgrH, 7)
    << WordCell(kN, 12) << StrCell("Shaft");
  ASSERT_EQ(s.Run(), 0) << s.Text();
  const auto r = Last();
  EXPECT_EQ(r[offsetof(TDogFormat, Number)], 24);
  EXPECT_EQ(r[offsetof(TDogFormat, Rotated)], 1);
  // Field bytes are indexed by the field number minus 1. Field 1 has a text and holds 1, while
  // field 2 wasn't given and holds 2.
  EXPECT_EQ(r[offsetof(TDogFormat, FieldFlag)], 1);
  EXPECT_EQ(r[offsetof(TDogFormat, FieldFlag) + 1], 2);
  // Heights are stored in tenths, so 7 for field 12 becomes 70 at index 11.
  EXPECT_EQ(r[offsetof(TDogFormat, FieldHeight) + 11], 70);
  EXPECT_EQ(Recorded().back(), "format size 24, p[x(0), y(0)], rot, n(1), \"Ivanov\", h(7), n(12), \"Shaft\"");
  // The layer belongs to the current base and not to this test, so it's thawed again.
  DogCurrentBase().Layers[1].Frozen = 0;
  TVezStatement a4(kFormat);
  a4 << Pt(0, 0) << WordCell(kSize, 11) << WordCell(kRot);
  ASSERT_EQ(a4.Run(), 0) << a4.Text();
  EXPECT_EQ(Last()[offsetof(TDogFormat, Rotated)], 0) << "A4 is never turned";
  // The rows are field number 16, a text with no field before it, a field with no text and sheet
  // size 100.
  for (auto [operands, error] : std::vector<std::pair<std::vector<TOperandCell>, int>>{
           {{WordCell(kN, 16)}, 29}, {{StrCell("x")}, 32}, {{WordCell(kN, 2)}, 33}, {{WordCell(kSize, 100)}, 54}}) {
    TVezStatement f(kFormat);
    f << operands;
    EXPECT_EQ(f.Run(), error) << f.Text();
  }
}

TEST_F(VezAnnotations, RoughnessValueFromANumberHasTwoDecimals) {
  TVezStatement s(kSher);
  s << WordCell(kMode, 3) << NumCell(1.2567) << Pt(5, 5) << WordCell(kA, 30);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  const auto r = Last();
  // The text is built from its length byte, as nothing here relies on an end mark after the
  // characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[offsetof(TDogSher, Text) + 1]), r[offsetof(TDogSher, Text)]),
            "1.26");
  EXPECT_EQ(r[offsetof(TDogSher, Kind)], 3);
  EXPECT_EQ(Recorded().back(), "sher mode 3, p[x(5), y(5)], \"1.26\", a(30)");
  TVezStatement bad(kSher);
  bad << WordCell(kMode, 4);
  EXPECT_EQ(bad.Run(), 57) << bad.Text();
}

TEST_F(VezAnnotations, StringWritesOneRecordPerPositionedTextAndMeasuresTheLast) {
  TVezStatement s(kString);
  s << WordCell(kKgrH, 5) << Pt(1, 2) << StrCell("ab") << StrCell("cd") << MakeCell(tag::GlobalNumberFirst, 0);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  // The height applies to the first text alone, which has the point. The second adds no record,
  // but it's the last text and so the one whose width is asked for.
  const auto all = Records();
  ASSERT_EQ(all.size(), 1u) << "the second text has no position";
  EXPECT_NEAR(AnnotationRealAt(all[0], offsetof(TDogString, Height)), 5, 1e-9);
  EXPECT_EQ(Recorded().back(), "string p[x(1), y(2)], h(5), \"ab\"");
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 0) << "the view's font is no font of the table";
  TVezStatement bad(kString);
  bad << NumCell(1);
  EXPECT_EQ(bad.Run(), 86) << bad.Text();
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

using namespace vez;

// A sheet with its title block, a dimension and a table, drawn by the statements into the
// offscreen view with the build's stroke font.
TEST_F(VezTest, SheetWithADimensionAndATableMatchesItsPicture) {
  // 330 by 450 pixels show 220 by 300 units, which is 1.5 pixels per unit both ways, so nothing is
  // stretched.
  view->SetSize(330, 450);
  view->Loaded();
  view->SetWindow(-5, -5, 215, 295);
  view->FillViewportIndex(15);
  // The test stops here if the font can't be loaded, since every text in the picture depends on
  // it.
  ASSERT_TRUE(view->SelectVectorFont("SANS.CHR"));
  view->SetPenColorIndex(0);
  // This test uses the base fixture, which doesn't set the table and text heights as
  // VezAnnotations does, so it sets them itself. Text sizes in the picture depend on them.
  DogLastTable = {};
  DogBase.TextHeight = Real48Encode(3.5);
  DogBase.Height07 = Real48Encode(2.45);
  TVezStatement sheet(kFormat);
  sheet << Pt(0, 0) << WordCell(kN, 1) << StrCell("Petrov") << WordCell(kN, 12) << StrCell("Flange$plate");
  ASSERT_EQ(sheet.Run(), 0) << sheet.Text();
  TVezStatement size(kSizeL);
  // The points are 100 apart and SIZE 0 takes that measured value. The two numbers after it are
  // the pair of tolerances.
  size << Pt(40, 150) << Pt(140, 150) << WordCell(kA, 90) << WordCell(kM, 20) << WordCell(kSize, 0) << NumCell(0.1)
       << NumCell(-0.2);
  ASSERT_EQ(size.Run(), 0) << size.Text();
  TVezStatement radius(kSizeR);
  radius << ElemCells(kC, 90, 220, 25) << WordCell(kD) << WordCell(kSize, 0) << WordCell(kA, 30);
  ASSERT_EQ(radius.Run(), 0) << radius.Text();
  TVezStatement table(kGTabl);
  // Three columns of 30 and two rows of 8 make a table of 90 by 16.
  table << Pt(30, 120) << WordCell(kX, 30) << WordCell(kN, 3) << WordCell(kY, 8) << WordCell(kN, 2);
  ASSERT_EQ(table.Run(), 0) << table.Text();
  TVezStatement cells(kGTablOut);
  // The second cell is row 2, column 3, the last one of the table.
  cells << WordCell(kMode, 2) << NumCell(1) << NumCell(1) << StrCell("Pos") << NumCell(2) << NumCell(3)
        << StrCell("12");
  ASSERT_EQ(cells.Run(), 0) << cells.Text();
  // All statements draw into the same view, so a change in how any of them draws shows up in this
  // one comparison.
  EXPECT_TRUE(MatchesGolden(view->BackBuffer().Bitmap(), "graphicsdb_sheet.png"));
}

}  // namespace
}  // namespace kv::test
