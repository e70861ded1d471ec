// GOTO, GOON and GOPAST with a contour: the nearest point, the crossings of a drive line or
// circle, the drive along the contour to a line, circle, point, second contour or length,
// and the errors, after which nothing is written.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_state.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

using test::ClRecords;
using test::Num;
using test::TpsRun;
using test::Word;
using TCells = std::vector<TOperandCell>;
using test::PolylineRecords;
using TPt = test::TPlanePoint;


// The module in a fresh folder with a tool of radius 5 and the contours in the element file.
class TpsGoContour : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    Tps().ToolRadius.Set(5);
  }
  void TearDown() override { GpsCloseStore(); }
  static TCells Put(const std::vector<TGpsElement>& run, int sign = 1) { return test::PutContour(run, sign); }
  TCells Rectangle(int sign = 1) { return Put(PolylineRecords({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}), sign); }
  int Go(double x, double y, int code, const TCells& operands) {
    run_.Statement(tps::kCodeFrom, {Num(x), Num(y), Num(0)});
    afterFrom_ = Stored();
    return run_.StatementCells(code, operands);
  }
  // The CL store's records: every point is stored at once.
  static int32_t Stored() { return Tps().Store->Count(); }
  int32_t afterFrom_ = 0;
  TpsRun run_;
};

using test::operator+;
TCells ContourLine(double a, double b, double c) { return {Word(tps::kLine), Num(a), Num(b), Num(c)}; }
TCells ContourCircle(double x, double y, double r) { return {Word(tps::kCircle), Num(x), Num(y), Num(r)}; }
TCells ContourPoint(double x, double y) { return {Word(tps::kPoint), Num(x), Num(y), Num(0)}; }
TCells N(int n) { return {Word(tps::kN, n)}; }

void ExpectContourAt(double x, double y, const std::string& what) {
  EXPECT_NEAR(Tps().Current.X.Get(), x, 1e-6) << what;
  EXPECT_NEAR(Tps().Current.Y.Get(), y, 1e-6) << what;
}

TEST_F(TpsGoContour, NearestPointOfTheContourOnTheToolsSideOnOrBeyond) {
  const TCells k = Rectangle();
  const double ends[] = {-5, 0, 5};
  for (int code : {tps::kCodeGoTo, tps::kCodeGoOn, tps::kCodeGoPast}) {
    ASSERT_EQ(Go(50, -20, code, k), 0) << code;
    ExpectContourAt(50, ends[code - 1], "GOTO/GOON/GOPAST K from below");
  }
  // Form 81: the point nearest to P, the offset on the side of the current point.
  ASSERT_EQ(Go(0, -20, tps::kCodeGoTo, k + ContourPoint(50, 100)), 0);
  ExpectContourAt(50, 55, "K, P");
}

TEST_F(TpsGoContour, NoFootOnTheContourIs34OrWithAPoint26) {
  // A single line from (0, 0) to (10, 0): the tool and P lie beyond its end.
  const TCells k = Put(PolylineRecords({{0, 0}, {10, 0}}));
  EXPECT_EQ(Go(20, 5, tps::kCodeGoTo, k), err::tps::NoCandidate);
  EXPECT_EQ(Stored(), afterFrom_);
  ExpectContourAt(20, 5, "the tool stays");
  EXPECT_EQ(Go(5, 20, tps::kCodeGoTo, k + ContourPoint(30, -5)), err::tps::NoNearestPoint);
  EXPECT_EQ(Stored(), afterFrom_);
  ExpectContourAt(5, 20, "the tool stays");
}

TEST_F(TpsGoContour, NearestPointInsideAnArcIsRadial) {
  // A slot whose right end is a half circle about (20, 10).
  std::vector<TGpsElement> run = PolylineRecords({{0, 0}, {20, 0}});
  run.back() = {3, 0, 20, 0, 20, 10, 10};
  const std::vector<TGpsElement> rest = PolylineRecords({{20, 20}, {0, 20}, {0, 0}});
  run.insert(run.end(), rest.begin(), rest.end());
  const TCells k = Put(run);
  ASSERT_EQ(Go(40, 13, tps::kCodeGoTo, k), 0);
  const double r = 15, d = std::hypot(20, 3);
  ExpectContourAt(20 + 20 * r / d, 10 + 3 * r / d, "on the offset arc, on the radius through the point");
}

TEST_F(TpsGoContour, CrossingsOfADriveLineCountedAlongIt) {
  const TCells k = Rectangle();
  struct Case {
    const char* what;
    double fx, fy;
    TCells operands;
    int error;
    double x, y;
  } cases[] = {
      {"parallel to L, first", -20, 25, k + ContourLine(0, 1, 0), 0, -5, 25},
      {"parallel to L, second", -20, 25, k + ContourLine(0, 1, 0) + N(2), 0, 105, 25},
      {"running towards -x the order turns", 120, 25, k + ContourLine(0, -1, 0), 0, 105, 25},
      {"N beyond the crossings", -20, 25, k + ContourLine(0, 1, 0) + N(3), err::tps::TooFewCrossings, 0, 0},
      {"the line misses the contour", -20, 80, k + ContourLine(0, 1, 0), err::tps::NoCrossing, 0, 0},
      {"at an angle, from inside: the one behind is dropped", 50, 25, k + TCells{Word(tps::kA, 0)}, 0, 95, 25},
      {"at an angle, backwards", 50, 25, k + TCells{Word(tps::kA, 180)}, 0, 5, 25},
      {"at an angle, from outside", -20, 25, k + TCells{Word(tps::kA, 0)} + N(2), 0, 105, 25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Go(c.fx, c.fy, tps::kCodeGoTo, c.operands), c.error) << c.what;
    if (c.error == 0) ExpectContourAt(c.x, c.y, c.what);
    else EXPECT_EQ(Stored(), afterFrom_) << c.what << ": nothing written";
  }
}

TEST_F(TpsGoContour, ADriveCircleEndsOnTheContourWithAnArc) {
  const TCells k = Rectangle();
  ASSERT_EQ(Go(60, -30, tps::kCodeGoOn, k + ContourCircle(0, 0, 1)), 0);
  const double r = std::hypot(60, 30);
  ExpectContourAt(r, 0, "the first crossing in contour order");
  const std::vector<std::vector<double>> records = ClRecords(run_.ClWords());
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(std::floor(records.back()[1]), 15000) << "a circle record";
  EXPECT_EQ(Go(200, 200, tps::kCodeGoOn, k + ContourCircle(300, 300, 1)), err::tps::CircleMissesContour);
  EXPECT_EQ(Go(60, -30, tps::kCodeGoOn, k + ContourCircle(0, 0, 1) + N(3)), err::tps::TooFewCrossings);
}

TEST_F(TpsGoContour, DrivingAlongTheContourToTheCheckElement) {
  // From the offset path under the rectangle (the tool keeps its distance 5), round the
  // corner link and up the right side.
  const TCells k = Rectangle();
  struct Case {
    const char* what;
    TCells operands;
    double to, on, past;  // y on the right side, or x on the bottom
    bool alongBottom;
  } cases[] = {
      {"a line", ContourLine(0, 1, -25) + k, 20, 25, 30, false},
      {"a circle", ContourCircle(100, 40, 10) + k, 40 - std::sqrt(15 * 15 - 25), 40 - std::sqrt(100 - 25), 40, false},
      {"the line through a point and its nearest point", ContourPoint(130, 25) + k, 20, 25, 30, false},
      {"a second contour", Put(PolylineRecords({{70, -50}, {70, 100}})) + k, 65, 70, 75, true},
      {"a length", TCells{Word(tps::kM, 20)} + k, 65, 70, 75, true},
      {"a length after the contour", k + TCells{Word(tps::kM, 20)}, 65, 70, 75, true},
  };
  for (const Case& c : cases) {
    const double ends[] = {c.to, c.on, c.past};
    for (int code : {tps::kCodeGoTo, tps::kCodeGoOn, tps::kCodeGoPast}) {
      ASSERT_EQ(Go(50, -5, code, c.operands), 0) << c.what << " " << code;
      if (c.alongBottom) ExpectContourAt(ends[code - 1], -5, c.what);
      else ExpectContourAt(105, ends[code - 1], c.what);
    }
  }
  // The moves: along the bottom, the corner link as an arc, up the side.
  ASSERT_EQ(Go(50, -5, tps::kCodeGoOn, ContourLine(0, 1, -25) + k), 0);
  const std::vector<std::vector<double>> r = ClRecords(run_.ClWords());
  ASSERT_GE(r.size(), 3u);
  const std::vector<double>& side = r[r.size() - 1];
  const std::vector<double>& link = r[r.size() - 2];
  EXPECT_EQ(std::floor(link[1]), 15000) << "the corner link";
  EXPECT_EQ(std::floor(side[1]), 5005) << "the side";
  EXPECT_DOUBLE_EQ(side[side.size() - 2], 25);
}

TEST_F(TpsGoContour, ALengthRunsBackwardsAndStopsAtTheEnd) {
  const TCells k = Rectangle();
  ASSERT_EQ(Go(50, -5, tps::kCodeGoOn, TCells{Word(tps::kM, -20)} + k), 0);
  ExpectContourAt(30, -5, "backwards");
  ASSERT_EQ(Go(50, -5, tps::kCodeGoTo, TCells{Word(tps::kM, -20)} + k), 0);
  ExpectContourAt(35, -5, "backwards, the tool radius taken off");
  ASSERT_EQ(Go(50, -5, tps::kCodeGoOn, TCells{Word(tps::kM, 10000)} + k), 0);
  ExpectContourAt(0, -5, "the contour's end, no error");
  ASSERT_EQ(Go(50, -5, tps::kCodeGoOn, TCells{Word(tps::kM, 20)} + Rectangle(-1)), 0);
  ExpectContourAt(30, -5, "-K runs the reversed contour");
}

TEST_F(TpsGoContour, CrossingsAlongTheContourKeepTheFirstNineteen) {
  // A zigzag over the x axis from (0, -10): 25 crossings at x = 1, 3, 5, ...
  std::vector<TPt> zig;
  for (int i = 0; i <= 25; ++i) zig.push_back({2.0 * i, i % 2 == 0 ? -10.0 : 10.0});
  const TCells k = Put(PolylineRecords(zig));
  ASSERT_EQ(Go(0, -10, tps::kCodeGoOn, ContourLine(0, 1, 0) + k + N(19)), 0);
  ExpectContourAt(37, 0, "the 19th crossing");
  ASSERT_EQ(Go(0, -10, tps::kCodeGoOn, ContourLine(0, 1, 0) + k + N(2)), 0);
  ExpectContourAt(3, 0, "the second crossing");
  EXPECT_EQ(Go(0, -10, tps::kCodeGoOn, ContourLine(0, 1, 0) + k + N(20)), err::tps::TooFewCrossings);
  EXPECT_EQ(Stored(), afterFrom_);
}

TEST_F(TpsGoContour, NoStartOnTheDriveContourWritesNothing) {
  // Beyond the end of an open contour: its parallel through the tool does not reach it.
  const TCells k = Put(PolylineRecords({{0, 0}, {10, 0}}));
  const TCells forms[] = {ContourLine(1, 0, -5) + k, ContourCircle(5, 0, 3) + k, TCells{Word(tps::kM, 3)} + k,
                          ContourPoint(5, 20) + k, Put(PolylineRecords({{5, -50}, {5, 50}})) + k};
  for (const TCells& operands : forms) {
    EXPECT_EQ(Go(20, 5, tps::kCodeGoOn, operands), err::tps::NoCrossing);
    EXPECT_EQ(Stored(), afterFrom_) << "nothing written";
    ExpectContourAt(20, 5, "the tool stays");
  }
  // The drive misses the check line: 29 as well; N beyond them: 28.
  const TCells r = Rectangle();
  EXPECT_EQ(Go(50, -5, tps::kCodeGoOn, ContourLine(0, 1, -500) + r), err::tps::NoCrossing);
  EXPECT_EQ(Go(50, -5, tps::kCodeGoOn, ContourLine(0, 1, -25) + r + N(3)), err::tps::TooFewCrossings);
  EXPECT_EQ(Go(105, 25, tps::kCodeGoOn, ContourPoint(105, 25) + r), err::tps::PointsCoincide);
}

}  // namespace
}  // namespace kv
