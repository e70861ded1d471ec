// The annotation drawers: golden primitive lists taken from the export the output layer feeds,
// what the dimension drawers write back, and the shared text layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphicsdb/annotations/dog_annotation_drawers.h"
#include "graphicsdb/annotations/dog_dimension_layout.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/tests/draw_fixture.h"
#include "platform/codepage.h"

namespace kv::test {
namespace {

// Each test builds a record in memory, hands it to a drawer and then checks the result in two
// places: the primitives collected in log.items, and the fields the drawer wrote back into the
// record itself.
class Annotations : public DrawTest {
 protected:
  // The text export is replaced after LogExports, so that this version with its start point and
  // height is the one in force while a test draws.
  void SetUp() override {
    DrawTest::SetUp();
    LogExports();
    // Texts with their start points: the golden lists show where a text goes.
    DogExport.Text = [](bool, std::string_view text, double h, double, double x, double y, int32_t, int32_t) {
      // The kind word comes first because Only selects items by their beginning. An item reads
      // like "text 30 11.769 9.167 h3.500": the text, x, y and the height.
      TExportLog::active->items.push_back("text " + std::string(text) + " " + Fmt(x) + " " + Fmt(y) + " h" + Fmt(h));
    };
    // DogDraw is shared state. Clearing it keeps a setting such as Notch = 1 in one test from
    // changing the lines that the next one counts.
    DogDraw = {};
  }
  // Keeps the drawing order, so tests may index the result. A search limited to position 0 makes
  // this a test of the beginning of the item, not of a word somewhere inside it.
  std::vector<std::string> Only(const char* kind) const {
    std::vector<std::string> out;
    for (const std::string& s : log.items)
      if (s.rfind(kind, 0) == 0) out.push_back(s);
    return out;
  }
  // The whole item must match, digits included, so an expected string has to be written just as
  // Fmt writes its numbers.
  bool Has(const std::string& item) const { return std::find(log.items.begin(), log.items.end(), item) != log.items.end(); }
};

template <typename T>
const uint8_t* B(const T& r) {
  // The drawers take a record as raw bytes. The pointer leads to the caller's own variable and not
  // to a copy, which is how a test can see what a drawer stored in it.
  return reinterpret_cast<const uint8_t*>(&r);
}

// A linear dimension between two points. The angle is given in degrees and stored in radians. With
// 90 degrees and both points on y = 0, the offset of 8 puts the dimension line at y 8, which is
// the base of most coordinates expected below.
TDogSizeL SizeL(double x1, double y1, double x2, double y2, double angleDeg, double value = 0) {
  TDogSizeL r{};
  r.Head.Code = kDogSizeL;
  r.Head.Layer = 1;
  r.X1 = Real48Encode(x1);
  r.Y1 = Real48Encode(y1);
  r.X2 = Real48Encode(x2);
  r.Y2 = Real48Encode(y2);
  r.Angle = Real48Encode(angleDeg * M_PI / 180);
  r.Offset = Real48Encode(8);
  r.Value = Real48Encode(value);
  r.Shift = 9999;
  r.Height = Real48Encode(3.5);
  r.TolHeight = Real48Encode(2.45);
  return r;
}

TEST_F(Annotations, ShortLinearDimensionPutsArrowsAndTextOutsideBeyondTheFirstEnd) {
  const TDogSizeL r = SizeL(0, 0, 8, 0, 90, 8);
  const TDogSizeLLayout l = DogLayoutSizeL(B(r), false, false);
  EXPECT_EQ(l.ArrowsIn, -1);
  // The dimension line runs at y 8 from x 8 back to 0; the text ends before x 0 - L.
  EXPECT_NEAR(l.T.X + l.Text.Width, -5, 1e-9);
  // The arrow's point is 5 from the end at x 0, seen at 4 degrees: 5 * cos 4 = 4.988, so X is
  // about -4.988 rather than -5.
  EXPECT_NEAR(l.P[4].X, 0 - 5 * std::cos(4 * M_PI / 180), 1e-3) << "outside arrows point inwards from beyond";
}

TEST_F(Annotations, NotchStrokesCrossTheEndsAtFortyFiveDegrees) {
  DogDraw.Notch = 1;
  TDogSizeL r = SizeL(0, 0, 20, 0, 90, 20);
  DogDrawSizeL(B(r), 0, 7);
  // The stroke is centred on the end (0, 8) of the dimension line and reaches 3 / sqrt 2 = 2.121
  // each way, so its y runs from 5.879 to 10.121 and it is 6 long.
  EXPECT_TRUE(Has("line -2.121 5.879 2.121 10.121")) << ::testing::PrintToString(log.items);
  EXPECT_EQ(Only("line").size(), 5u) << "two extension lines, the dimension line and two strokes";
}

TEST_F(Annotations, DimensionLineFromRightToLeftReadsFromTheSecondEnd) {
  // The first point lies to the right of the second. Taken literally the line would point at 180
  // degrees and its text would stand on its head, so the layout has to swap the end it reads from.
  TDogSizeL r = SizeL(20, 0, 0, 0, 90, 20);
  const TDogSizeLLayout l = DogLayoutSizeL(B(r), false, false);
  EXPECT_NEAR(l.Phi, 0, 1e-9) << "upright";
  // The 20 of the line minus the text width leaves the same gap on both sides. P8 is the left end
  // here, at x 0.
  EXPECT_NEAR(l.T.X, l.P[8].X + (20 - l.Text.Width) / 2, 1e-6) << "centred from P8";
  EXPECT_NEAR(l.P[8].X, 0, 1e-6);
}

TEST_F(Annotations, UndefinedValueIsMeasuredAndWrittenBackWithTheTextPosition) {
  // An undefined value asks the drawer to measure the distance itself, unlike the value 0, which
  // suppresses the number.
  TDogSizeL r = SizeL(0, 0, 30, 0, 90, kDogUndefined);
  // Two whole turns are added to the 90 degrees. They must drop out both in the drawing and in the
  // angle that is stored back.
  r.Angle = Real48Encode(90 * M_PI / 180 + 4 * M_PI);
  DogDrawSizeL(B(r), 0, 7);
  EXPECT_NEAR(Real48Decode(r.Value), 30, 1e-9);
  EXPECT_NEAR(Real48Decode(r.Angle), M_PI / 2, 1e-9) << "the angle is normalised and stored";
  // The two characters are 2 * 3.5 * 12/13 = 6.462 wide, so the centred text starts at (30 -
  // 6.462) / 2 = 11.769. Its y is the line's 8 plus a third of the height: 8 + 1.167 = 9.167.
  EXPECT_TRUE(Has("text 30 11.769 9.167 h3.500")) << ::testing::PrintToString(log.items);
  // The position goes back into whole-number fields: 11.769 is kept as 12, while TextY holds the 8
  // of the dimension line and not the raised 9.167 of the drawn text.
  EXPECT_EQ(int{r.TextX}, 12);
  EXPECT_EQ(int{r.TextY}, 8);
  EXPECT_EQ(DogDraw.RecalcDimension, 0);
}

TEST_F(Annotations, TolerancesGoAboveAndBelowAtTheirHeight) {
  TDogSizeL r = SizeL(0, 0, 40, 0, 90, 40);
  r.UpperDev = Real48Encode(0.1);
  r.LowerDev = Real48Encode(-0.2);
  r.Text2 = "x";
  DogDrawSizeL(B(r), 0, 7);
  const auto texts = Only("text");
  ASSERT_EQ(texts.size(), 4u) << ::testing::PrintToString(texts);
  // The indices rest on the drawing order: the value, the lower deviation, the upper one, then the
  // second text. A positive deviation gets its plus sign from the drawer, as the record holds just
  // 0.1.
  EXPECT_EQ(texts[1].substr(0, 10), "text -0.2 ");
  EXPECT_EQ(texts[2].substr(0, 10), "text +0.1 ");
  EXPECT_NE(texts[1].find("h2.45"), std::string::npos);
  EXPECT_EQ(texts[3].substr(0, 7), "text x ");
}

// A value of 0 is not printed as "0", so a dimension can carry words alone. Here the one text
// drawn is the leading "L=".
TEST_F(Annotations, ZeroValueShowsOnlyTheTexts) {
  TDogSizeL r = SizeL(0, 0, 40, 0, 90, 0);
  r.Text1 = "L=";
  DogDrawSizeL(B(r), 0, 7);
  ASSERT_EQ(Only("text").size(), 1u);
  EXPECT_EQ(Only("text")[0].substr(0, 8), "text L= ");
}

// A radius or diameter dimension. Kind 2 stores twice the radius as its value, so radius 50 gives
// 100 there and 50 for the other kinds. A shelf of 0 leaves its length to the drawer.
TDogSizeR SizeR(uint8_t kind, double radius, double angleDeg, int16_t shelf = 0) {
  TDogSizeR r{};
  r.Head.Code = kDogSizeR;
  r.Head.Layer = 1;
  r.Kind = kind;
  r.Radius = Real48Encode(radius);
  r.Angle = Real48Encode(angleDeg * M_PI / 180);
  r.Value = Real48Encode(kind == 2 ? 2 * radius : radius);
  r.Shelf = shelf;
  r.Shift = 9999;
  r.Height = Real48Encode(2.5);
  return r;
}

TEST_F(Annotations, RadiusDimensionDrawsItsKindsLines) {
  struct TCase {
    uint8_t Kind;
    double Radius;
    size_t Lines;
  } cases[] = {{1, 50, 5}, {2, 50, 9}, {3, 50, 4}, {0, 50, 1}};
  for (const TCase& c : cases) {
    // The cases share one log, so it is emptied before each drawing. Otherwise the line counts
    // would add up from case to case.
    log.items.clear();
    TDogSizeR r = SizeR(c.Kind, c.Radius, 0);
    DogDrawSizeR(B(r), 0, 7);
    EXPECT_EQ(Only("line").size(), c.Lines) << "kind " << int(c.Kind);
  }
}

TEST_F(Annotations, RadiusTextOutsideRaisesTheShelfAndStandsOnIt) {
  TDogSizeR r = SizeR(1, 5, 0);
  DogDrawSizeR(B(r), 0, 7);
  // The shelf was 0 in the record. 1.5 * 5 = 7.5 is rounded to 8 and written back, and the text
  // position below is worked out from the rounded 8.
  EXPECT_EQ(int{r.Shelf}, 8) << "1.5 L rounded";
  // Shelf from the circle at 5 + 8 = 13 along x; the text 2 beyond it, h/3 above.
  EXPECT_EQ(int{r.TextX}, 15);
  // The stored position is a whole number, so the height 2.5 / 3 = 0.833 is kept as 1, while the
  // text itself is drawn at 0.833.
  EXPECT_EQ(int{r.TextY}, 1);
  EXPECT_TRUE(Has("text 5 15 0.833 h2.500")) << ::testing::PrintToString(log.items);
}

// An angular dimension. The printed degrees, minutes and seconds are fields of their own and are
// not derived from the start and end angles, so a test may combine an arc of 90 degrees with the
// text of 10 degrees. The undefined LX asks for a computed leader point.
TDogSizeA SizeA(double a1, double a2, double radius, int16_t d, int16_t m, int16_t s, uint8_t form) {
  TDogSizeA r{};
  r.Head.Code = kDogSizeA;
  r.Head.Layer = 1;
  r.StartAngle = Real48Encode(a1 * M_PI / 180);
  r.EndAngle = Real48Encode(a2 * M_PI / 180);
  r.Radius = Real48Encode(radius);
  r.Degrees = d;
  r.Minutes = m;
  r.Seconds = s;
  r.Form = form;
  r.LX = DogUndefinedReal();
  r.Shift = 9999;
  r.Height = Real48Encode(3);
  return r;
}

// Rounding goes step by step. In form 0 the 45 seconds first lift 29 minutes to 30, and the 30
// minutes then lift 10 degrees to 11; rounding the 29 minutes directly would give 10. 359 degrees
// 59'30" becomes 360 and does not wrap to 0.
TEST_F(Annotations, AngleTextsRoundSecondsThenMinutesInTheShorterForms) {
  struct TCase {
    int16_t D, M, S;
    uint8_t Form;
    // Where digits follow the degree sign the expected literal is split in two, since a
    // hexadecimal escape in C++ swallows every hexadecimal digit behind it.
    std::string Text;
  } cases[] = {{10, 29, 45, 0, "11\xF8"},       {10, 29, 45, 1, "10\xF8" "30'"},
               {10, 29, 45, 2, "10\xF8" "29'45\""}, {0, 0, 0, 2, ""},
               {359, 59, 30, 0, "360\xF8"}};
  for (const TCase& c : cases) {
    const TDogSizeA r = SizeA(0, 90, 40, c.D, c.M, c.S, c.Form);
    EXPECT_EQ(DogLayoutSizeA(B(r), false).Text, c.Text);
  }
}

TEST_F(Annotations, ShortAngularArcGetsOutsideArrowsWithTails) {
  TDogSizeA r = SizeA(0, 10, 10, 10, 0, 0, 0);  // arc length 1.75 < 15
  DogDrawSizeA(B(r), 0, 7);
  // The dimension arc itself and one tail for each of the two outside arrows.
  EXPECT_EQ(Only("arc").size(), 3u);
  // A radius of 0 would leave no arc to draw. The drawer puts 10 in its place and stores that in
  // the record.
  TDogSizeA small = SizeA(0, 90, 0, 90, 0, 0, 0);
  DogDrawSizeA(B(small), 0, 7);
  EXPECT_EQ(Real48Decode(small.Radius), 10) << "a radius below 0.01 becomes 10";
}

TEST_F(Annotations, AngularTextOnALeaderStoresTheComputedLeaderPoint) {
  TDogSizeA r = SizeA(0, 90, 20, 90, 0, 0, 0);
  r.Leader = 1;
  DogDrawSizeA(B(r), 0, 7);
  // The leader point lies on the bisector of 0 and 90 degrees, 8 beyond the radius of 20: 28 * cos
  // 45 = 19.799 for both coordinates. It replaces the undefined LX.
  EXPECT_NEAR(Real48Decode(r.LX), 28 * std::cos(M_PI / 4), 1e-6);
  EXPECT_NEAR(Real48Decode(r.LY), 28 * std::sin(M_PI / 4), 1e-6);
}

TEST_F(Annotations, DimensionTextBoxesFollowTheDrawnText) {
  TDogSizeL l = SizeL(0, 0, 30, 0, 90, 30);
  double x, y, w, a;
  // The box is asked for before anything is drawn and must name the very start point that the
  // drawer uses afterwards. If the two calculations drift apart, the string below no longer
  // matches.
  ASSERT_TRUE(SizeLTextBox(B(l), x, y, w, a));
  DogDrawSizeL(B(l), 0, 7);
  EXPECT_TRUE(Has("text 30 " + Fmt(x) + " " + Fmt(y) + " h3.500"));
  EXPECT_FALSE(SizeRTextBox(B(l), x, y, w, a)) << "only its own record";
}

// A position mark with its leader from (0, 0) to (10, 10).
TDogPoz Poz(int count, bool right, double w = 0) {
  TDogPoz p{};
  p.Head.Code = kDogPoz;
  p.Head.Layer = 1;
  p.Count = static_cast<uint8_t>(count);
  p.X1 = Real48Encode(0);
  p.Y1 = Real48Encode(0);
  p.X2 = Real48Encode(10);
  p.Y2 = Real48Encode(10);
  p.Right = right;
  p.Height = Real48Encode(2.6);
  const char* texts[6] = {"1", "2", "3", "4", "5", "6"};
  // All six texts are filled in whatever the count is, so the number of texts drawn depends on
  // Count alone.
  for (int k = 0; k < 6; ++k) p.Text[k] = texts[k];
  (void)w;
  return p;
}

TEST_F(Annotations, PositionDrawsAtMostSixShelves) {
  struct TCase {
    int Count;
    size_t Lines, Texts;
  } cases[] = {{9, 8, 6}, {1, 2, 1}, {0, 1, 0}};
  // Count 9 is cut to six texts for the drawing only. Count 0 still draws the leader and its
  // circle, and each case has exactly one circle.
  for (const TCase& c : cases) {
    log.items.clear();
    TDogPoz p = Poz(c.Count, true);
    DogDrawPosition(B(p), 0, 7);
    EXPECT_EQ(Only("line").size(), c.Lines) << c.Count;
    EXPECT_EQ(Only("text").size(), c.Texts) << c.Count;
    EXPECT_EQ(Only("circle").size(), 1u);
    EXPECT_EQ(p.Count, c.Count) << "the stored count stays";
  }
}

TEST_F(Annotations, LeftPositionShelfRunsBackFromTheShelfPoint) {
  TDogPoz p = Poz(1, false);
  p.Text[0] = "1234567890123";  // cut to its 4 characters: width 4 * 2.6 * 12/13 = 9.6
  DogDrawPosition(B(p), 0, 7);
  // The shelf is the 9.6 of the text plus 6, so it ends at 10 - 15.6 = -5.6.
  EXPECT_TRUE(Has("line 10 10 -5.600 10")) << ::testing::PrintToString(log.items);
  // The text starts 1 from the shelf's far end, -5.6 + 1 = -4.6, so it still reads from left to
  // right. It stands 2.6 / 3 = 0.867 above the shelf.
  EXPECT_TRUE(Has("text 1234 -4.600 10.867 h2.600"));
}

TEST_F(Annotations, TableDrawsItsGridAndBecomesTheLastTable) {
  TDogTable t{};
  t.Head.Code = kDogTable;
  t.Head.Layer = 1;
  t.Columns = 3;
  t.Rows = 2;
  t.X = Real48Encode(0);
  t.Y = Real48Encode(100);
  t.Width[0] = t.Width[1] = t.Width[2] = 10;
  t.Height[0] = t.Height[1] = 8;
  // Cleared first, so that Exists below can come from this drawing alone.
  DogLastTable = {};
  DogDrawGTabl(B(t), 0, 7);
  // Y is the top edge and the rows run downwards: 100, 92, 84. Successive lines change direction,
  // and the expected list fixes that too, since start and end of each line are compared as text.
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 0 100 30 100", "line 30 92 0 92", "line 0 84 30 84",
                                                "line 0 100 0 84", "line 10 84 10 100", "line 20 100 20 84",
                                                "line 30 84 30 100"}));
  EXPECT_TRUE(DogLastTable.Exists);
  log.items.clear();
  t.Head.Layer = 9;  // not in use
  DogDrawGTabl(B(t), 0, 7);
  EXPECT_TRUE(log.items.empty());
}

TEST_F(Annotations, CellOfTwoLinesHasThePitchOfItsHeight) {
  TDogTable t{};
  t.Head.Code = kDogTable;
  t.Head.Layer = 1;
  t.Columns = 1;
  t.Rows = 1;
  t.X = Real48Encode(0);
  t.Y = Real48Encode(50);
  t.Width[0] = 40;
  t.Height[0] = 10;
  // The table has to be in the base because the cell finds its owner by page and offset. The cell
  // itself can stay in memory.
  const TDogAddress at = Append(t);
  TDogTableCell c{};
  c.Head.Code = kDogTableCell;
  c.Head.Layer = 1;
  c.Height = Real48Encode(2.5);
  c.Align = 1;
  c.OwnerPage = static_cast<int16_t>(at.Page);
  c.OwnerOffset = static_cast<int16_t>(at.Offset);
  c.Row = c.Column = 1;
  c.Text = "A$B";
  DogDrawGTablOut(B(c), 0, 7);
  // The dollar sign splits the text into lines. The pitch is 2.5 * 5/3 = 4.167, counted down from
  // the top edge at 50: 45.833 and 41.667.
  EXPECT_EQ(Only("text"), (std::vector<std::string>{"text A 1 45.833 h2.500", "text B 1 41.667 h2.500"}));
  EXPECT_EQ(DogLastTable.Address.Offset, at.Offset);
  log.items.clear();
  c.Row = 2;
  DogDrawGTablOut(B(c), 0, 7);
  EXPECT_TRUE(Only("text").empty()) << "a row beyond the table";
}

TEST_F(Annotations, SectionLineBendsAreAtMostFourLong) {
  TDogTrs t{};
  t.Head.Code = kDogTrs;
  t.Head.Layer = 1;
  t.Count = 3;
  t.Letter = 'A';
  t.Right = 1;
  // The three points make one bend, at (2, 0), with a short arm of 2 and a long one of 10. One arm
  // lies below the limit of 4 and the other above it.
  const double xs[3] = {0, 2, 2}, ys[3] = {0, 0, 10};
  for (int k = 0; k < 3; ++k) {
    t.X[k] = Real48Encode(xs[k]);
    t.Y[k] = Real48Encode(ys[k]);
  }
  t.Height = Real48Encode(8);
  DogDrawTrs(B(t), 0, 7);
  EXPECT_TRUE(Has("line 2 0 0 0")) << "back to P1: the whole 2";
  EXPECT_TRUE(Has("line 2 0 2 4")) << "on to P3: 4 of 10";
  EXPECT_EQ(Only("text").size(), 2u) << "the letter at both ends";
  // 4 mark lines and a thick stroke at each end, two thick bend strokes.
  EXPECT_EQ(Only("line").size(), 2u * (4 + 3) + 2 * 3);
  log.items.clear();
  // A count of 25 is not trusted: the mark is drawn from its first two points, which leaves no
  // bend and so just the 14 lines of the ends.
  t.Count = 25;
  DogDrawTrs(B(t), 0, 7);
  EXPECT_EQ(Only("line").size(), 2u * (4 + 3)) << "drawn with 2 points";
}

TEST_F(Annotations, RoughnessKindsDrawTheirLegs) {
  struct TCase {
    uint8_t Kind;
    size_t Lines, Circles;
  } cases[] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 2, 1}};
  // Every kind carries one text, and kind 3 is the one that adds a circle.
  for (const TCase& c : cases) {
    log.items.clear();
    TDogSher s{};
    s.Head.Code = kDogSher;
    s.Head.Layer = 1;
    s.Kind = c.Kind;
    s.Height = Real48Encode(5);
    s.Text = "3.2";
    DogDrawSher(B(s), 0, 7);
    EXPECT_EQ(Only("line").size(), c.Lines) << int(c.Kind);
    EXPECT_EQ(Only("circle").size(), c.Circles) << int(c.Kind);
    EXPECT_EQ(Only("text").size(), 1u);
  }
}

// A sheet format with its corner at (0, 0). In the tests below number 24 is an A1 sheet and number
// 11 an A4 one.
TDogFormat Format(uint8_t number, uint8_t rotated) {
  TDogFormat f{};
  f.Head.Code = kDogFormat;
  f.Head.Layer = 1;
  f.Number = number;
  f.Rotated = rotated;
  f.X = Real48Encode(0);
  f.Y = Real48Encode(0);
  for (int k = 0; k < 15; ++k) f.FieldFlag[k] = 2;
  return f;
}

TEST_F(Annotations, SheetSizeAndDesignationBoxFollowTheFormat) {
  TDogFormat f = Format(24, 1);
  DogDrawFormat(B(f), 0, 7);
  ASSERT_GE(log.items.size(), 7u);
  // Item 1 is the right-hand side, drawn upwards. Checks by index depend on the outline being
  // drawn first and on the order of its sides.
  EXPECT_EQ(log.items[1], "line 594 0 594 841") << "the outline is 594 x 841";
  EXPECT_EQ(log.items[8], "line 575 836 575 766") << "the designation box in the upper right";
  EXPECT_TRUE(Has("text A1 561 1 h2.500"));
  // The labels are the system's own, in the stored code page.
  EXPECT_TRUE(Has("text " + platform::FromUtf8("Утв") + " 405 6 h2.500"));
  log.items.clear();
  // The same Rotated flag as on the A1 sheet above, yet the width stays 210 and the height 297.
  TDogFormat a4 = Format(11, 1);
  DogDrawFormat(B(a4), 1, 7);
  EXPECT_EQ(log.items[1], "line 210 0 210 297") << "A4 is never turned";
  EXPECT_TRUE(Only("text").empty()) << "mode 1 shows only lines";
}

TEST_F(Annotations, DispatchDrawsEveryAnnotationCode) {
  // The table is indexed by record code, so it must be filled before a drawer is looked up in it.
  InstallAnnotationDrawers();
  for (uint8_t code : {kDogSizeL, kDogSizeR, kDogSizeA, kDogFormat, kDogTable, kDogTableCell, kDogPoz, kDogTrs,
                       kDogSher, kDogString})
    EXPECT_NE(DogRecordDrawers[code], nullptr) << int(code);
  TDogString s{};
  s.Head.Code = kDogString;
  s.Head.Layer = 1;
  s.X = Real48Encode(3);
  s.Y = Real48Encode(4);
  s.Height = Real48Encode(5);
  s.Text = "HI";
  // The frame flag follows the mode of the latest call: 1 sets it and the 0 below clears it. The
  // text is drawn in both modes.
  DogRecordDrawers[kDogString](B(s), 1, 7);
  EXPECT_EQ(DogOut.TextFrame, 1) << "a dragged text shows its frame";
  DogRecordDrawers[kDogString](B(s), 0, 7);
  EXPECT_EQ(DogOut.TextFrame, 0);
  EXPECT_EQ(Only("text"), (std::vector<std::string>{"text HI 3 4 h5", "text HI 3 4 h5"}));
}

}  // namespace
}  // namespace kv::test
