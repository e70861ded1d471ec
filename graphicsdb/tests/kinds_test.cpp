// The table of record kinds: each plane kind answers for its own code, and its answers are
// read from the record it is given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "graphicsdb/format/dog_record_roles.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind.h"

namespace kv::test {
namespace {

// Flattens the attribute callbacks into one string, each entry as name, separator, value and a
// trailing space. Comparing that string with one literal checks the values, their order and that
// nothing extra was reported.
class TAttributeText final : public TDogAttributes {
 public:
  std::string Text;
  void Int(const char* name, int value) override { Text += std::string(name) + "=" + std::to_string(value) + " "; }
  void Real(const char* name, double value) override { Text += std::string(name) + "=" + Num(value) + " "; }
  void Bool(const char* name, bool value) override { Text += std::string(name) + (value ? "=T " : "=F "); }
  // The oem flag shows only in the separator: a stored text "d" under tx1 reads "tx1~d " when the
  // flag is set and "tx1=d " when it is not.
  void StoredText(const std::string& name, const std::string& stored, bool oem) override {
    Text += name + (oem ? "~" : "=") + stored + " ";
  }

 private:
  // %g drops trailing zeros and keeps six significant digits, so 10.0 gives "10" and 3.5 gives
  // "3.5". Values used in the tests must be short enough to survive that rounding.
  static std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
};

TEST(Kinds, EachPlaneKindAnswersForItsCodeAndCodesWithoutAKindHaveNone) {
  const struct {
    uint8_t Code;
    const char* Name;
  } kinds[] = {{kDogCut, "cut"}, {kDogCrk, "crk"}, {kDogArc, "arc"}, {kDogBox, "box"}};
  for (const auto& k : kinds) {
    const TDogKind* kind = DogKind(k.Code);
    // Stops the test on a missing kind, since the lines below dereference the pointer. The cast to
    // int makes the message print a number, not a character.
    ASSERT_NE(kind, nullptr) << int(k.Code);
    EXPECT_EQ(kind->Code, k.Code);
    EXPECT_STREQ(kind->Name, k.Name);
    EXPECT_TRUE(kind->Draw && kind->Points && kind->LockMarker && kind->Xml) << k.Name;
    // Of these four kinds just the circle fills in DrawWritten; for the other three it must stay
    // null.
    EXPECT_EQ(kind->DrawWritten != nullptr, k.Code == kDogCrk) << k.Name;
  }
  for (int code : {0, 1, 12, 21, 22, 36, 99, 255}) EXPECT_EQ(DogKind(static_cast<uint8_t>(code)), nullptr) << code;
}

// The compaction's and the segment copy's lists, as the record codes stand: the role table
// agrees with them for every code, and every code it names has a kind.
TEST(Kinds, LineTypesAndAddressReferencesAreRolesOfTheRecordCodes) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<uint8_t>(c);
    // The three sets nest: the line-typed codes are all referred, referred adds 8 and 30, and
    // relocated adds 4, 5 and 6. Code 8, for example, expects false, true, true.
    const bool lineTyped = (c >= 14 && c <= 17) || c == 20;
    const bool referred = c == 8 || c == 14 || c == 15 || c == 16 || c == 17 || c == 20 || c == 30;
    const bool relocated = referred || c == 4 || c == 5 || c == 6;
    const TDogRecordRole role = DogRecordRole(code);
    EXPECT_EQ(role.LineTyped, lineTyped) << c;
    EXPECT_EQ(role.Referred, referred) << c;
    EXPECT_EQ(role.Relocated, relocated) << c;
    // The check runs one way: a code with a role must have a kind, while a kind whose code has no
    // role is no failure here.
    if (lineTyped || relocated) {
      EXPECT_NE(DogKind(code), nullptr) << c;
    }
  }
}

TEST(Kinds, CircleGivesItsCentreQuadrantsAndAttributesFromTheRecord) {
  // The first byte holds the record's code and the rest starts as zero, so a field that no setter
  // touches reads as zero. The edit view writes into this same array, which is then handed to the
  // kind.
  uint8_t record[sizeof(TDogCrk)] = {kDogCrk};
  const TDogCrkEdit crk(record);
  crk.SetLineType(3), crk.SetAxis(1), crk.SetCX(10), crk.SetCY(20), crk.SetRadius(5);
  const TDogKind& kind = *DogKind(kDogCrk);
  TDogPoints p;
  kind.Points(record, p);
  // The order matters as well as the points: the centre, then the quadrant points at x - r, x + r,
  // y - r and y + r. With centre (10, 20) and radius 5 the second is 10 - 5 = 5.
  EXPECT_EQ(p, (TDogPoints{{10, 20}, {5, 20}, {15, 20}, {10, 15}, {10, 25}}));
  TAttributeText a;
  kind.Xml(record, a);
  EXPECT_EQ(a.Text, "lineType=3 axis=T x1=10 y1=20 r=5 ");
}

TEST(Kinds, AnnotationsNameTheirXmlAttributesFromTheRecord) {
  uint8_t sizeR[sizeof(TDogSizeR)] = {kDogSizeR};
  const TDogSizeREdit r(sizeR);
  r.SetKind(2), r.SetFract(1), r.SetCX(1), r.SetCY(2), r.SetRadius(3), r.SetAngle(0.5), r.SetValue(6);
  // The second text and the lower deviation are left unset on purpose of the comparison: they must
  // still appear, as an empty "tx2~ " and as "o2=0".
  r.SetText1(TShortStr<40>("d")), r.SetUpperDev(0.1), r.SetTextX(-4), r.SetTextY(5), r.SetShelf(7), r.SetShift(9999);
  r.SetHeight(3.5), r.SetTolHeight(2.5);
  uint8_t poz[sizeof(TDogPoz)] = {kDogPoz};
  const TDogPozEdit p(poz);
  // The count decides how many texts are written: 2 gives text1 and text2. In the next record a
  // count of 2 likewise gives two numbered coordinate pairs.
  p.SetCount(2), p.SetX1(1), p.SetY1(2), p.SetX2(3), p.SetY2(4), p.SetRight(1), p.SetHeight(5);
  p.SetText(0, TShortStr<4>("12")), p.SetText(1, TShortStr<4>("a"));
  uint8_t trs[sizeof(TDogTrs)] = {kDogTrs};
  const TDogTrsEdit t(trs);
  t.SetCount(2), t.SetLetter('A'), t.SetX(0, 1), t.SetY(0, 2), t.SetX(1, 3), t.SetY(1, 4), t.SetHeight(7);
  uint8_t cell[sizeof(TDogTableCell)] = {kDogTableCell};
  const TDogTableCellEdit c(cell);
  // A cell reuses general attribute names: the row 3 comes out as x1, the column 4 as y1 and the
  // alignment as mode.
  c.SetHeight(2.5), c.SetAlign(2), c.SetRow(3), c.SetColumn(4), c.SetText(TShortStr<80>("x"));
  uint8_t sher[sizeof(TDogSher)] = {kDogSher};
  const TDogSherEdit h(sher);
  h.SetKind(1), h.SetX(1), h.SetY(2), h.SetText(TShortStr<20>("Ra")), h.SetAngle(0.25), h.SetHeight(3);
  const struct {
    const uint8_t* Record;
    const char* Attributes;
  } cases[] = {
      {sizeR, "tip=2 sFract=1 x1=1 y1=2 r=3 a1=0.5 valSize=6 tx1~d tx2~ o1=0.1 o2=0 ux=-4 uy=5 wl=7 txShift=9999 "
              "h1=3.5 h2=2.5 "},
      {poz, "num=2 x1=1 y1=2 x2=3 y2=4 rgt=T text1~12 text2~a h=5 "},
      {trs, "num=2 tx1~A rgt=F x1=1 y1=2 x2=3 y2=4 h=7 "},
      {cell, "h=2.5 mode=2 x1=3 y1=4 tx1~x "},
      {sher, "mode=1 x1=1 y1=2 tx1~Ra a1=0.25 h1=3 "},
  };
  for (const auto& k : cases) {
    // The record's first byte is its code, so a failure in this loop tells which kind it came
    // from.
    SCOPED_TRACE(int(k.Record[0]));
    const TDogKind* kind = DogKind(k.Record[0]);
    ASSERT_TRUE(kind && kind->Xml);
    TAttributeText a;
    kind->Xml(k.Record, a);
    EXPECT_EQ(a.Text, k.Attributes);
  }
}

TEST(Kinds, ClockwiseArcGripsItsMiddleOnTheDrawnSide) {
  // A quarter from 0 to pi/2; with a negative radius it runs clockwise the long way round.
  uint8_t record[sizeof(TDogArc)] = {kDogArc};
  const TDogArcEdit arc(record);
  arc.SetStartAngle(0), arc.SetEndAngle(std::numbers::pi / 2), arc.SetCX(0), arc.SetCY(0);
  // The sign of the radius alone sets the direction. With 1 the middle lies at pi/4, which is
  // (0.707, 0.707); with -1 the sweep is 3 pi / 2 clockwise, so the middle lies at -3 pi / 4,
  // which is (-0.707, -0.707).
  for (const double radius : {1.0, -1.0}) {
    arc.SetRadius(radius);
    TDogPoints p;
    DogKind(kDogArc)->Points(record, p);
    // The middle is the fourth point, so the size must be asserted before p[3] is read.
    ASSERT_EQ(p.size(), 4u);
    const double s = std::sqrt(0.5);
    EXPECT_NEAR(p[3].first, radius > 0 ? s : -s, 1e-9);
    EXPECT_NEAR(p[3].second, radius > 0 ? s : -s, 1e-9);
  }
}

TEST(Kinds, LinePadlocksLookOutOfTheLineAtEitherEnd) {
  uint8_t record[sizeof(TDogCut)] = {kDogCut};
  const TDogCutEdit cut(record);
  cut.SetX1(0), cut.SetY1(0), cut.SetX2(10), cut.SetY2(0);
  double x = 0, y = 0, angle = 0;
  // The second argument picks the end, 1 or 2. The angle points away from the other end: this line
  // runs along +x, so it is pi at (0, 0) and 0 at (10, 0).
  ASSERT_TRUE(DogKind(kDogCut)->LockMarker(record, 1, x, y, angle));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_NEAR(angle, std::numbers::pi, 1e-12);
  ASSERT_TRUE(DogKind(kDogCut)->LockMarker(record, 2, x, y, angle));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 0);
  EXPECT_NEAR(angle, 0, 1e-12);
}

// A pick box of (0, 0)..(10, 10) about the pick position (5, 5); every question and candidate
// is logged, and a candidate within `best` is taken.
class TLoggingProbe final : public TDogFindProbe {
 public:
  std::string Log;
  // The probe does not lower this when a candidate is offered or taken, so a test sets the limit
  // once and it holds for the whole search. The default of 100 is well beyond the distances the
  // cases use.
  double BestSoFar = 100;

  bool PointInBox(double x, double y) override { return In(x) && In(y); }
  // Answers by the two ends alone: (1, 1) to (20, 1) counts as in the box through its first end.
  bool SegmentInBox(double x1, double y1, double x2, double y2) override {
    Log += "seg? " + Pt(x1, y1) + Pt(x2, y2);
    return PointInBox(x1, y1) || PointInBox(x2, y2);
  }
  // Logs just the two ends and answers no, so a kind that rests its box test on this question is
  // reported as outside.
  bool ArcInBox(double, double, double x1, double y1, double x2, double y2, double) override {
    Log += "arc? " + Pt(x1, y1) + Pt(x2, y2);
    return false;
  }
  bool TryPoint(double x, double y) override {
    Log += "pt " + Pt(x, y);
    return true;
  }
  void TrySegment(double x1, double y1, double x2, double y2) override { Log += "seg " + Pt(x1, y1) + Pt(x2, y2); }
  void TryArc(double xc, double yc, double x1, double y1, double x2, double y2, double r) override {
    Log += "arc " + Pt(xc, yc) + Pt(x1, y1) + Pt(x2, y2) + Num(r) + " ";
  }
  // Logs the distance exactly as the kind passes it, which shows any weighting the kind has
  // applied.
  void Take(double x, double y, double d) override { Log += "take " + Pt(x, y) + Num(d) + " "; }
  double PickX() override { return 5; }
  double PickY() override { return 5; }
  long double Distance(double x, double y) override { return std::hypot(x - 5.0L, y - 5.0L); }
  double Best() override { return BestSoFar; }
  double Zone() override { return 2; }
  // With this answer a contour must offer nothing to the snap search, which is why its expected
  // snap log is empty.
  bool ContourInBox() override { return false; }
  void TryContour(bool onCurve) override { Log += onCurve ? "contour-curve " : "contour-vertices "; }
  bool PickInTableCell() override { return true; }

  // Rounding noise is folded to a plain 0: 2 * cos(pi / 2) is about 1e-16 and would otherwise
  // print as such. A negative zero is caught too, and would have printed "-0".
  static std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return b;
  }
  static std::string Pt(double x, double y) { return "(" + Num(x) + "," + Num(y) + ")"; }

 private:
  // Both borders belong to the box, so 0 and 10 are inside.
  static bool In(double v) { return 0 <= v && v <= 10; }
};

TEST(KindSearches, CircleOffersItsCentreToTheNearestPointSearchAndTheFirstPointInTheBoxToTheSnap) {
  uint8_t record[sizeof(TDogCrk)] = {kDogCrk};
  const TDogCrkEdit crk(record);
  // The pick position is (5, 5), so the centre is 6 away. The negative radius shows where a search
  // uses its size and where it keeps its sign.
  crk.SetCX(-1), crk.SetCY(5), crk.SetRadius(-3);  // the centre lies outside the box
  const TDogKind& kind = *DogKind(kDogCrk);
  const struct {
    TDogCharSearch Search;
    double Best;
    const char* Log;
  } cases[] = {
      {TDogCharSearch::kNearest, 100, "pt (-1,5)"},
      {TDogCharSearch::kNearest, 6, ""},  // the centre at 6 is not strictly nearer than 6
      {TDogCharSearch::kSnap, 100, "pt (2,5)"},  // the right quadrant point, |R| away
  };
  for (const auto& c : cases) {
    // A fresh probe for each case, since the log only grows.
    TLoggingProbe probe;
    probe.BestSoFar = c.Best;
    // For the snap only the point at x = -1 + 3 = 2 falls within 0..10. The centre and the left
    // point have a negative x, and the lower and upper points share the centre's x of -1.
    kind.CharPoints(record, probe, c.Search);
    EXPECT_EQ(probe.Log, c.Log) << c.Best;
  }
  TLoggingProbe probe;
  // The answer is false because the probe refuses arcs. The log shows how the circle asked: both
  // ends are at -1 + (-3) = -4, so start and end coincide.
  EXPECT_FALSE(kind.InBox(record, probe));
  EXPECT_EQ(probe.Log, "arc? (-4,5)(-4,5)") << "a full arc from its rightmost point, the signed radius kept";
}

TEST(KindSearches, EachKindOffersItsOwnShapeToTheSearches) {
  uint8_t box[sizeof(TDogBox)] = {kDogBox};
  // The corners follow from the origin plus the size: x runs from 1 to 1 + 4 = 5 and y from 2 to 2
  // + 3 = 5.
  TDogBoxEdit(box).SetX(1), TDogBoxEdit(box).SetY(2), TDogBoxEdit(box).SetWidth(4), TDogBoxEdit(box).SetHeight(3);
  uint8_t arc[sizeof(TDogArc)] = {kDogArc};
  const TDogArcEdit a(arc);
  // The ends are expected at (2, 0) and (0, 2), so they are placed with the radius's size, while
  // the arc passed on to the nearest search keeps the -2.
  a.SetStartAngle(0), a.SetEndAngle(std::numbers::pi / 2), a.SetCX(0), a.SetCY(0), a.SetRadius(-2);
  uint8_t cut[sizeof(TDogCut)] = {kDogCut};
  // The second end lies outside the box, yet the snap is offered both ends.
  TDogCutEdit(cut).SetX1(1), TDogCutEdit(cut).SetY1(1), TDogCutEdit(cut).SetX2(20), TDogCutEdit(cut).SetY2(1);
  // Only the code is set: what this record logs comes from the contour calls on the probe, not
  // from coordinates stored in it.
  uint8_t kont[sizeof(TDogKont)] = {kDogKont};
  const struct {
    const uint8_t* Record;
    const char* Nearest;
    const char* Nearest_CharPoints;
    const char* Snap_CharPoints;
  } cases[] = {
      {box, "seg (1,2)(5,2)seg (5,2)(5,5)seg (5,5)(1,5)seg (1,5)(1,2)", "pt (1,2)pt (5,2)pt (5,5)pt (1,5)",
       "pt (1,2)pt (5,2)pt (5,5)pt (1,5)"},
      // Clockwise from 0 to pi/2: the long way round, through pi and 3 pi / 2.
      {arc, "arc (0,0)(2,0)(0,2)-2 ", "pt (0,0)pt (2,0)pt (0,2)",
       "arc? (2,0)(0,2)pt (0,0)pt (2,0)pt (0,2)"},
      {cut, "seg (1,1)(20,1)", "pt (1,1)pt (20,1)", "pt (1,1)pt (20,1)"},
      {kont, "contour-curve ", "contour-vertices ", ""},  // the snap asks only of one in the box
  };
  for (const auto& c : cases) {
    const TDogKind& kind = *DogKind(c.Record[0]);
    // One probe for each search keeps the three logs apart.
    TLoggingProbe nearest, nearestChar, snapChar;
    kind.Nearest(c.Record, nearest);
    kind.CharPoints(c.Record, nearestChar, TDogCharSearch::kNearest);
    kind.CharPoints(c.Record, snapChar, TDogCharSearch::kSnap);
    EXPECT_EQ(nearest.Log, c.Nearest) << int(c.Record[0]);
    EXPECT_EQ(nearestChar.Log, c.Nearest_CharPoints) << int(c.Record[0]);
    EXPECT_EQ(snapChar.Log, c.Snap_CharPoints) << int(c.Record[0]);
  }
}

TEST(KindSearches, PickingARoughnessSignWeighsItsDistanceATenthWithinTheCatchRadius) {
  uint8_t record[sizeof(TDogSher)] = {kDogSher};
  const TDogSherEdit sher(record);
  const TDogKind& kind = *DogKind(kDogSher);
  const struct {
    double X;
    double Best;
    const char* Log;
  } cases[] = {{15, 100, "take (15,5)1 "}, {30, 100, ""} /* 2.5 beyond the radius 2 */, {15, 0.5, ""}};
  // At x = 15 the distance is 10, weighed to 1: within the zone of 2 and taken against a best of
  // 100, but not against 0.5. At x = 30 it is 25, weighed to 2.5, and falls outside the zone.
  for (const auto& c : cases) {
    sher.SetX(c.X), sher.SetY(5);
    TLoggingProbe probe;
    probe.BestSoFar = c.Best;
    kind.Picked(record, probe);
    EXPECT_EQ(probe.Log, c.Log) << c.X << " " << c.Best;
  }
  TLoggingProbe probe;
  kind.CharPoints(record, probe, TDogCharSearch::kNearest);
  EXPECT_EQ(probe.Log, "") << "the nearest characteristic point passes it by";
  // The same probe serves again, which works because the first search must have left its log
  // empty. The point is offered although x = 15 is outside the box.
  kind.CharPoints(record, probe, TDogCharSearch::kSnap);
  EXPECT_EQ(probe.Log, "pt (15,5)");
}

TEST(KindSearches, AnnotationsAreFoundAtTheirReferencePoints) {
  uint8_t size[sizeof(TDogSizeL)] = {kDogSizeL};
  // The text's x of 3 is within the box but its y of 40 is not, and both must be.
  TDogSizeLEdit(size).SetTextX(3), TDogSizeLEdit(size).SetTextY(40);
  uint8_t poz[sizeof(TDogPoz)] = {kDogPoz};
  // The first point is outside and the second inside; one of them is enough for the record to
  // count as in the box.
  TDogPozEdit(poz).SetX1(20), TDogPozEdit(poz).SetY1(1), TDogPozEdit(poz).SetX2(2), TDogPozEdit(poz).SetY2(3);
  uint8_t trs[sizeof(TDogTrs)] = {kDogTrs};
  const TDogTrsEdit t(trs);
  // The count is set first and covers the three points filled in below; all three appear in the
  // expected log.
  t.SetCount(3);
  for (int i = 0; i < 3; ++i) t.SetX(i, 20 + i), t.SetY(i, 5);
  const struct {
    const uint8_t* Record;
    bool InBox;
    const char* Points;
  } cases[] = {
      {size, false, "pt (3,40)"}, {poz, true, "pt (20,1)pt (2,3)"}, {trs, false, "pt (20,5)pt (21,5)pt (22,5)"}};
  for (const auto& c : cases) {
    const TDogKind& kind = *DogKind(c.Record[0]);
    TLoggingProbe probe;
    EXPECT_EQ(kind.InBox(c.Record, probe), c.InBox) << int(c.Record[0]);
    // The probe is shared with the box test above. Point questions leave no trace in the log, so
    // it holds just the offered points, including those outside the box.
    kind.ReferencePoints(c.Record, probe);
    EXPECT_EQ(probe.Log, c.Points) << int(c.Record[0]);
  }
}

TEST(KindSearches, OnlyTheLinesAndContoursArePiecesForTheCrossings) {
  class TPieceLog final : public TDogPieceSink {
   public:
    std::string Log;
    void Line(double x1, double y1, double x2, double y2) override {
      Log += "line " + TLoggingProbe::Pt(x1, y1) + TLoggingProbe::Pt(x2, y2);
    }
    void Arc(double x1, double y1, double x2, double y2, double xc, double yc, double r) override {
      Log += "arc " + TLoggingProbe::Pt(x1, y1) + TLoggingProbe::Pt(x2, y2) + TLoggingProbe::Pt(xc, yc) +
             TLoggingProbe::Num(r);
    }
  };
  uint8_t arc[sizeof(TDogArc)] = {kDogArc};
  const TDogArcEdit a(arc);
  // The stored arc runs clockwise from (2, 0) to (0, 2). The sink must receive the ends swapped
  // and the radius as +2, which describes the same curve.
  a.SetStartAngle(0), a.SetEndAngle(std::numbers::pi / 2), a.SetCX(0), a.SetCY(0), a.SetRadius(-2);
  TLoggingProbe probe;
  TPieceLog pieces;
  DogKind(kDogArc)->Pieces(arc, probe, pieces);
  EXPECT_EQ(pieces.Log, "arc (0,2)(2,0)(0,0)2") << "a clockwise arc runs counter-clockwise from its end";
  // These kinds leave the entry null, so it has to be tested before it is called.
  for (uint8_t code : {kDogSizeL, kDogSher, kDogString, kDogHatchLine, kDogBitmap})
    EXPECT_EQ(DogKind(code)->Pieces, nullptr) << int(code);
}

TEST(KindSearches, LinesAndArcsHaveAMiddleAndCirclesAndArcsACentre) {
  uint8_t arc[sizeof(TDogArc)] = {kDogArc};
  const TDogArcEdit a(arc);
  a.SetStartAngle(0), a.SetEndAngle(std::numbers::pi / 2), a.SetCX(1), a.SetCY(2);
  const double s = std::sqrt(0.5);
  // The middle is the centre plus or minus 2 * 0.707 on both axes: about (2.41, 3.41) for the
  // positive radius and (-0.41, 0.59) for the negative one.
  for (const double radius : {2.0, -2.0}) {
    a.SetRadius(radius);
    double x = 0, y = 0;
    DogKind(kDogArc)->Middle(arc, x, y);
    EXPECT_NEAR(x, radius > 0 ? 1 + 2 * s : 1 - 2 * s, 1e-9) << "the clockwise one's middle lies the long way round";
    EXPECT_NEAR(y, radius > 0 ? 2 + 2 * s : 2 - 2 * s, 1e-9);
    DogKind(kDogArc)->Centre(arc, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
  }
  uint8_t cut[sizeof(TDogCut)] = {kDogCut};
  TDogCutEdit(cut).SetX1(1), TDogCutEdit(cut).SetY1(1), TDogCutEdit(cut).SetX2(5), TDogCutEdit(cut).SetY2(-3);
  double x = 0, y = 0;
  // The middle is the mean of the ends: (1 + 5) / 2 = 3 and (1 - 3) / 2 = -1.
  DogKind(kDogCut)->Middle(cut, x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(DogKind(kDogCut)->Centre, nullptr);
  EXPECT_EQ(DogKind(kDogCrk)->Middle, nullptr) << "a circle's middle is the point found on it";
}

TEST(KindSearches, OutlinesAreWhatIsDrawnWithTheCentreLinesApart) {
  class TOutlineLog final : public TDogOutlineSink {
   public:
    std::string Log;
    void Line(double x1, double y1, double x2, double y2) override {
      Log += "line " + TLoggingProbe::Pt(x1, y1) + TLoggingProbe::Pt(x2, y2);
    }
    // The end points are left out of the log; just the centre and the radius are kept.
    void Arc(double xc, double yc, double, double, double, double, double r) override {
      Log += "arc " + TLoggingProbe::Pt(xc, yc) + TLoggingProbe::Num(r) + " ";
    }
    void Circle(double xc, double yc, double r) override {
      Log += "circle " + TLoggingProbe::Pt(xc, yc) + TLoggingProbe::Num(r) + " ";
    }
    void CentreLine(double x1, double y1, double x2, double y2) override {
      Log += "axis " + TLoggingProbe::Pt(x1, y1) + TLoggingProbe::Pt(x2, y2);
    }
  };
  uint8_t crk[sizeof(TDogCrk)] = {kDogCrk};
  // The axis flag adds two centre lines. Each reaches 3 + 2 = 5 from the centre, so the horizontal
  // one runs from 1 - 5 = -4 to 1 + 5 = 6.
  TDogCrkEdit(crk).SetCX(1), TDogCrkEdit(crk).SetCY(1), TDogCrkEdit(crk).SetRadius(-3), TDogCrkEdit(crk).SetAxis(1);
  uint8_t box[sizeof(TDogBox)] = {kDogBox};
  const TDogBoxEdit b(box);
  // The height is negative, so the box spans y from -2 to 0. Its axis stands at half the width, x
  // = 2, and goes 2 past each side, from -4 to 2.
  b.SetWidth(4), b.SetHeight(-2), b.SetAxisY(1);
  const struct {
    const uint8_t* Record;
    const char* Log;
  } cases[] = {
      {crk, "circle (1,1)-3 axis (-4,1)(6,1)axis (1,6)(1,-4)"},  // 2 past the circle, whatever the radius's sign
      {box, "line (0,0)(4,0)line (4,0)(4,-2)line (4,-2)(0,-2)line (0,-2)(0,0)axis (2,-4)(2,2)"},
  };
  for (const auto& c : cases) {
    TOutlineLog log;
    DogKind(c.Record[0])->Outline(c.Record, log);
    EXPECT_EQ(log.Log, c.Log) << int(c.Record[0]);
  }
  EXPECT_EQ(DogKind(kDogSizeL)->Outline, nullptr);
}

}  // namespace
}  // namespace kv::test
