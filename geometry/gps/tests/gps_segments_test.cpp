// GCUT, TRIM and GARC: segments and arcs built, trimmed and filleted from program text, read
// back from their variables.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/gps/tests/gps_fixture.h"

namespace kv::test {
namespace {

struct Seg {
  double x1, y1, x2, y2;
};
struct ArcV {
  double cx, cy, sx, sy, w;
};

class GpsSegments : public GpsProgram {
 protected:
  // S = (6,-2)-(6,10) in GCUT 7 and the arc about (6,1) from (11,1) through pi in GARC 1;
  // the two lines (0,0)-(10,0) and (4,-2)-(4,5) in GCUT 3 and 4.
  void Shapes() {
    Restart();
    QelPutTwoPointElement(7, TGpsSegment{{6, -2, 6, 10}, 0});
    QelPutFiveValueElement(1, TGpsArc{{6, 1, 11, 1, std::numbers::pi}, 1});
    QelPutTwoPointElement(3, TGpsSegment{{0, 0, 10, 0}, 0});
    QelPutTwoPointElement(4, TGpsSegment{{4, -2, 4, 5}, 0});
  }
  bool RunOne(const std::string& statement) {
    reports.clear();
    return Run({"SYSTEM GPS", statement});
  }
  static Seg Segment(int n) {
    TGpsSegment s{};
    QelGetTwoPointElement(n, s);
    return {s.V[0], s.V[1], s.V[2], s.V[3]};
  }
  static ArcV Arc(int n) {
    TGpsArc a{};
    QelGetFiveValueElement(n, a);
    return {a.V[0], a.V[1], a.V[2], a.V[3], a.V[4]};
  }
  static bool Defined(int n, bool segment) {
    if (segment) {
      TGpsSegment s{};
      QelGetTwoPointElement(n, s);
      return s.Defined != 0;
    }
    TGpsArc a{};
    QelGetFiveValueElement(n, a);
    return a.Defined != 0;
  }
};

void ExpectSegment(const Seg& got, const Seg& want) {
  EXPECT_NEAR(got.x1, want.x1, 1e-4);
  EXPECT_NEAR(got.y1, want.y1, 1e-4);
  EXPECT_NEAR(got.x2, want.x2, 1e-4);
  EXPECT_NEAR(got.y2, want.y2, 1e-4);
}

void ExpectArc(const ArcV& got, const ArcV& want) {
  EXPECT_NEAR(got.cx, want.cx, 1e-4);
  EXPECT_NEAR(got.cy, want.cy, 1e-4);
  EXPECT_NEAR(got.sx, want.sx, 1e-4);
  EXPECT_NEAR(got.sy, want.sy, 1e-4);
  EXPECT_NEAR(got.w, want.w, 1e-6);
}

TEST_F(GpsSegments, CutBuildsAndTrimsSegments) {
  struct Case {
    const char* statement;
    Seg want;
  } const cases[] = {
      {"GCUT 9 = P[5, 2], P[1, 4]", {1, 4, 5, 2}},  // stored by x
      {"GCUT 9 = P[2, 1], A 60, M 2", {2, 1, 3, 1 + std::sqrt(3.0)}},
      {"GCUT 9 = TRIM, GCUT 3, GCUT 4", {0, 0, 4, 0}},
      {"GCUT 9 = TRIM, -GCUT 3, GCUT 4", {4, 0, 10, 0}},
      // A segment it does not reach still moves the end to the crossing of the lines.
      {"GCUT 9 = TRIM, GCUT 4, GCUT 3", {4, -2, 4, 0}},
      {"GCUT 9 = TRIM, GCUT 7, GARC 1, N 2", {6, -2, 6, 6}},
      {"GCUT 9 = TRIM, GCUT 7, GARC 1, N 3", {6, -4, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    Shapes();
    ASSERT_TRUE(RunOne(c.statement));
    ASSERT_TRUE(reports.empty()) << reports.front();
    ExpectSegment(Segment(9), c.want);
    EXPECT_TRUE(Defined(9, true));
  }
}

TEST_F(GpsSegments, TrimWritesBothOperandsBack) {
  Shapes();
  ASSERT_TRUE(RunOne("TRIM GCUT 3, -GCUT 4"));
  ASSERT_TRUE(reports.empty());
  ExpectSegment(Segment(3), {0, 0, 4, 0});
  ExpectSegment(Segment(4), {4, 0, 4, 5});  // negated: it keeps its end

  Shapes();
  ASSERT_TRUE(RunOne("TRIM GCUT 7, GARC 1, N 2"));
  ASSERT_TRUE(reports.empty());
  ExpectArc(Arc(1), {6, 1, 11, 1, std::numbers::pi / 2});
  ExpectSegment(Segment(7), {6, -2, 6, 6});

  // Two arcs: each keeps its start and ends at the crossing.
  Restart();
  QelPutFiveValueElement(1, TGpsArc{{0, 0, 5, 0, std::numbers::pi}, 1});
  QelPutFiveValueElement(2, TGpsArc{{6, 0, 1, 0, std::numbers::pi}, 1});
  ASSERT_TRUE(RunOne("TRIM GARC 1, GARC 2"));
  ASSERT_TRUE(reports.empty()) << reports.front();
  const double up = std::atan2(4.0, 3.0);
  EXPECT_NEAR(Arc(1).w, up, 1e-6);
  EXPECT_NEAR(Arc(2).w, std::numbers::pi - up + std::numbers::pi, 1e-6);
}

TEST_F(GpsSegments, ArcsFromCirclesPointsAndAngles) {
  struct Case {
    const char* statement;
    ArcV want;
  } const cases[] = {
      {"GARC 9 = C[0, 0, 4], A 30, A 120", {0, 0, 2 * std::sqrt(3.0), 2, std::numbers::pi / 2}},
      {"GARC 9 = C[0, 0, 4], A 340, A 20", {0, 0, 4 * std::cos(-std::numbers::pi / 9), 4 * std::sin(-std::numbers::pi / 9), 2 * std::numbers::pi / 9}},
      {"GARC 9 = C[2, 1, 5], P[2, 9], P[-3, 1]", {2, 1, 2, 6, std::numbers::pi / 2}},
      {"GARC 9 = P[0, 0], P[0, 2], P[2, 0]", {0, 0, 0, 2, -std::numbers::pi / 2}},  // clockwise
      {"GARC 9 = P[1, 1], P[3, 1], A 45", {1, 1, 3, 1, std::numbers::pi / 4}},
      // Trimmed by the segment's line: the crossings exchange so that X+ comes first.
      {"GARC 9 = TRIM, GCUT 7, GARC 1, N 1", {6, 1, 11, 1, std::numbers::pi / 2}},
      {"GARC 9 = TRIM, GCUT 7, -GARC 1, N 1", {6, 1, 6, 6, std::numbers::pi / 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    Shapes();
    ASSERT_TRUE(RunOne(c.statement));
    ASSERT_TRUE(reports.empty()) << reports.front();
    ExpectArc(Arc(9), c.want);
  }
}

TEST_F(GpsSegments, FilletsFitTheCornerAndCutThePieces) {
  struct Case {
    Seg s1, s2;
    const char* statement;
    ArcV fillet;
    Seg cut1, cut2;
  } const cases[] = {
      // A left turn at (10,0) and a right turn: the fillet in the corner, a quarter turn.
      {{0, 0, 10, 0}, {10, 0, 10, 10}, "GARC 9 = TRIM, GCUT 1, -GCUT 2, R 2", {8, 2, 8, 0, std::numbers::pi / 2}, {0, 0, 8, 0},
       {10, 2, 10, 10}},
      {{0, 0, 10, 0}, {10, -10, 10, 0}, "GARC 9 = TRIM, GCUT 1, GCUT 2, R 2", {8, -2, 10, -2, std::numbers::pi / 2},
       {0, 0, 8, 0}, {10, -10, 10, -2}},
      {{0, 0, 10, 0}, {0, 0, 0, 10}, "GARC 9 = TRIM, -GCUT 1, -GCUT 2, R 1", {1, 1, 0, 1, std::numbers::pi / 2},
       {1, 0, 10, 0}, {0, 1, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    Restart();
    QelPutTwoPointElement(1, TGpsSegment{{c.s1.x1, c.s1.y1, c.s1.x2, c.s1.y2}, 0});
    QelPutTwoPointElement(2, TGpsSegment{{c.s2.x1, c.s2.y1, c.s2.x2, c.s2.y2}, 0});
    ASSERT_TRUE(RunOne(c.statement));
    ASSERT_TRUE(reports.empty()) << reports.front();
    ExpectArc(Arc(9), c.fillet);
    ExpectSegment(Segment(1), c.cut1);
    ExpectSegment(Segment(2), c.cut2);
  }
  // A segment and an arc: the fillet touches both; the arc ends at its tangent point.
  Restart();
  QelPutTwoPointElement(1, TGpsSegment{{-10, 0, 10, 0}, 0});
  QelPutFiveValueElement(2, TGpsArc{{0, 5, 3, 5, std::numbers::pi}, 1});
  ASSERT_TRUE(RunOne("GARC 9 = TRIM, GCUT 1, GARC 2, R 1"));
  ASSERT_TRUE(reports.empty()) << reports.front();
  const ArcV f = Arc(9);
  const double r = std::hypot(f.sx - f.cx, f.sy - f.cy);
  EXPECT_NEAR(r, 1, 1e-6);
  EXPECT_NEAR(std::fabs(f.cy), 1, 1e-6);                             // one from the line
  EXPECT_NEAR(std::hypot(f.cx, f.cy - 5), 3 + 1, 1e-4);                // and touching the circle
}

TEST_F(GpsSegments, FilletOfTwoArcsTouchesBothAndCutsThemAtTheTangentPoints) {
  // The right half of the circle about (0,0) and the left half of the one about (8,0), both
  // of radius 5, cross at (4, 3) and (4, -3); N picks the corner.
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    Restart();
    ASSERT_TRUE(Run({"SYSTEM GPS", "GARC 1 = C[0, 0, 5], A 270, A 90", "GARC 2 = C[8, 0, 5], A 90, A 270",
                     "GARC 9 = TRIM, GARC 1, GARC 2, R 1, N " + std::to_string(n)}));
    ASSERT_TRUE(reports.empty()) << reports.front();
    const ArcV f = Arc(9), a1 = Arc(1), a2 = Arc(2);
    EXPECT_NEAR(std::hypot(f.sx - f.cx, f.sy - f.cy), 1, 1e-6);
    // N 1: outside the first circle and inside the second at the upper crossing; N 2 the
    // other way round at the lower one.
    EXPECT_NEAR(std::hypot(f.cx, f.cy), n == 1 ? 6 : 4, 1e-6);
    EXPECT_NEAR(std::hypot(f.cx - 8, f.cy), n == 1 ? 4 : 6, 1e-6);
    EXPECT_NEAR(f.cy, n == 1 ? 2.9047 : -2.9047, 1e-4);
    EXPECT_GT(f.w, 0);
    // Each arc now ends where the fillet touches it.
    for (const ArcV& a : {a1, a2}) {
      const double r = std::hypot(a.sx - a.cx, a.sy - a.cy);
      const double t = std::atan2(a.sy - a.cy, a.sx - a.cx) + a.w;
      EXPECT_NEAR(std::hypot(a.cx + r * std::cos(t) - f.cx, a.cy + r * std::sin(t) - f.cy), 1, 1e-4);
    }
  }
}

TEST_F(GpsSegments, QueriesOfSegmentsAndArcs) {
  Shapes();
  ASSERT_TRUE(Run({"SYSTEM GPS", "P9 = GARC 1, N 3", "AA = A[GARC 1, N 1]", "RR = R[GARC 1]", "XX = X[GCUT 7, N 2]",
                   "YY = Y[GCUT 7, N 2]", "L9 = GCUT 3", "C9 = GARC 1", "WW = A[GARC 1]"}));
  ASSERT_TRUE(reports.empty()) << reports.front();
  const auto p = Element(1, 9);
  EXPECT_NEAR(p[0], 1, 1e-6);
  EXPECT_NEAR(p[1], 1, 1e-6);
  EXPECT_NEAR(QelGetNumber(1601), 0, 1e-9);  // AA
  const auto l = Element(2, 9);
  EXPECT_EQ(l[1], 1);
  const auto c = Element(3, 9);
  EXPECT_EQ(c[2], 5);
}

TEST_F(GpsSegments, Errors) {
  struct Case {
    const char* statement;
    int error;
    int unchanged;  // a segment (> 0) or arc (< 0) that must keep its value, 0: none
  } const cases[] = {
      {"GCUT 9 = P[1, 1], P[1, 1]", 35, 0},
      {"GCUT 9 = TRIM, GCUT 7, GARC 1, N 1", 35, 0},  // it would run towards -y
      {"GCUT 9 = TRIM, GCUT 7, GARC 1, N 4", 13, 0},
      {"GARC 9 = P[0, 0], P[1, 0], P[2, 0]", 36, 0},
      {"GCUT 9 = P[0, 0], P[1, 0], P[2, 0]", 13, 0},
      {"TRIM GCUT 7, GARC 1, N 7", 13, -1},
      {"QQ = X[GCUT 7, N 3]", 13, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    Shapes();
    ASSERT_TRUE(RunOne(c.statement));
    EXPECT_EQ(FirstError(), c.error);
    if (c.error != 0 && std::string(c.statement).rfind("GCUT 9", 0) == 0) {
      EXPECT_FALSE(Defined(9, true));
    }
    if (c.unchanged < 0) ExpectArc(Arc(1), {6, 1, 11, 1, std::numbers::pi});
  }
  // An arc by an arc it does not meet: the crossing error and nothing stored.
  Shapes();
  QelPutFiveValueElement(2, TGpsArc{{40, 40, 41, 40, 1}, 1});
  ASSERT_TRUE(RunOne("GARC 9 = TRIM, GARC 2, GARC 1"));
  EXPECT_EQ(FirstError(), 8);
  EXPECT_FALSE(Defined(9, false));
  // The first segment written stays when the second is degenerate.
  Restart();
  QelPutTwoPointElement(1, TGpsSegment{{0, 0, 10, 0}, 0});
  QelPutTwoPointElement(2, TGpsSegment{{4, 0, 4, 5}, 0});
  ASSERT_TRUE(RunOne("TRIM GCUT 1, GCUT 2"));
  EXPECT_EQ(FirstError(), 35);
  ExpectSegment(Segment(1), {0, 0, 4, 0});
  ExpectSegment(Segment(2), {4, 0, 4, 5});
}

}  // namespace
}  // namespace kv::test
