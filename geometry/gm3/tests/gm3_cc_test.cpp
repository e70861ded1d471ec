// The CC statement: the plane-curve form, the grammar and its errors, laws and method codes,
// curves through points and curves derived from stored curves.
#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_info.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;
constexpr int kStatementCc = gm3word::CC;

class Gm3Cc : public Gm3Fixture {
 protected:
  // The rectangle 6 x 4 from the origin as records 1..5.
  void SetUp() override {
    Gm3Fixture::SetUp();
    Write(1, {Line(0, 0), Line(6, 0), Line(6, 4), Line(0, 4), Line(0, 0)});
  }
  static std::vector<TCell> Contour(int32_t first, int32_t last) {
    return {W(K, 1), V(first), V(last), V(0)};
  }
  static int Run(double target, const std::vector<TCell>& cells) { return Gm3Statement(kStatementCc, target, cells); }
  static TGm3CurveHeader Header(int n) {
    TGm3CurveHeader h{};
    Gm3GetCurve(static_cast<uint16_t>(n), h);
    return h;
  }
  static uint8_t State(int n) {
    TGm3IndexEntry e{};
    Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(n), &e);
    return e.State;
  }
  static std::vector<TGpsElement> Records(int n) {
    const TGm3CurveHeader h = Header(n);
    std::vector<TGpsElement> r(static_cast<size_t>(h.Last - h.First + 1));
    GpsReadElements(r.data(), h.First, h.Last - h.First + 1);
    return r;
  }
  // A spatial curve n through the points, vector (0, 0, 1).
  static void SpatialCurve(int n, const std::vector<TGm3Vec3>& points) {
    const int32_t first = GpsWritePos;
    for (size_t i = 0; i < points.size(); ++i) {
      TGpsElement e{static_cast<int16_t>(i + 1 == points.size() ? 5 : 4), 0, points[i].x, points[i].y, points[i].z, 0, 0};
      GpsWriteElement(e, GpsWritePos);
    }
    TGm3CurveHeader h{};
    h.First = first;
    h.Last = GpsWritePos - 1;
    Gm3PutCurve(static_cast<uint16_t>(n), h, 2);
  }
};

std::vector<TCell> CcCat(std::vector<TCell> a, const std::vector<TCell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Gm3Cc, PlaneCurvesFromAContour) {
  ASSERT_EQ(Run(1, Contour(1, 5)), 0);
  TGm3CurveHeader h = Header(1);
  EXPECT_EQ(State(1), 1);
  EXPECT_EQ(Copy(h.First), 1);
  EXPECT_EQ(Copy(h.Last), 5);
  EXPECT_DOUBLE_EQ(h.Length, 20);
  EXPECT_EQ(Copy(h.SpanCount), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Copy(h.Matrix[i]), i % 5 == 0 ? 1 : 0) << i;
  // Defining points, one of them the contour's start within 0.0005; CONTR keeps first and last.
  ASSERT_EQ(Run(2, CcCat(Contour(1, 5), {W(op::Point), V(3), V(0), V(), W(op::Point), V(0.0005), V(0), V(), W(Contr),
                                        W(op::Point), V(1), V(1), V(), W(op::Point), V(2), V(2), V(), W(op::Point),
                                        V(3), V(3), V(), W(Rgt)})),
            0);
  h = Header(2);
  EXPECT_EQ(Copy(h.SpanCount), 1);
  EXPECT_DOUBLE_EQ(Node(h.FirstNode).X, 3);
  EXPECT_EQ(h.ContrCount, 2);
  EXPECT_EQ(Copy(h.Contr[0]), 1);
  EXPECT_EQ(Copy(h.Contr[2]), 3);
  EXPECT_EQ(h.Rgt, 1);
}

TEST_F(Gm3Cc, AxisPairsPlaceTheContour) {
  const struct {
    int16_t First, Second;
    TGm3Vec3 Rows[3];
  } pairs[] = {
      {X, Z, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}, {Y, X, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
      {Y, Z, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, {Z, X, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
      {Z, Y, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
  };
  for (const auto& p : pairs) {
    ASSERT_EQ(Run(3, CcCat({W(p.First), W(p.Second)}, Contour(1, 5))), 0);
    const TGm3CurveHeader h = Header(3);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(Copy(h.Matrix[4 * r]), p.Rows[r].x);
      EXPECT_EQ(Copy(h.Matrix[4 * r + 1]), p.Rows[r].y);
      EXPECT_EQ(Copy(h.Matrix[4 * r + 2]), p.Rows[r].z);
    }
    double lo[3], hi[3];
    Gm3CurveBox(h, false, lo, hi);
    const TGm3Vec3 far = p.Rows[0] * 6 + p.Rows[1] * 4;
    EXPECT_EQ(hi[0], far.x);
    EXPECT_EQ(hi[1], far.y);
    EXPECT_EQ(hi[2], far.z);
  }
}

TEST_F(Gm3Cc, PlaneCurveErrors) {
  const struct {
    std::vector<TCell> Cells;
    int Error;
  } cases[] = {
      {CcCat({W(X), W(X)}, Contour(1, 5)), 16},
      {{W(X), W(Y)}, 15},
      {{W(K, 1e37), V(1), V(5), V()}, 10},
      {CcCat(Contour(1, 5), {W(op::Point), V(1e37), V(1), V()}), 11},
      {CcCat(Contour(1, 5), {W(Matr, 4)}), 12},
      {CcCat(Contour(1, 5), {W(op::Point), V(3), V(0), V(), W(PL, 1)}), 13},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(4, c.Cells), c.Error);
  EXPECT_EQ(State(4), 0);
  EXPECT_EQ(Gm3ObjectCount(gm3kind::CurveNode), 0);  // the defining point went again
  EXPECT_EQ(Run(0, Contour(1, 5)), 9);
}

TEST_F(Gm3Cc, FullCircleBox) {
  Write(10, {Arc(3, 10, 0, 0, 0, 10), Line(10, 0)});
  ASSERT_EQ(Run(5, Contour(10, 11)), 0);
  double lo[3], hi[3];
  Gm3CurveBox(Header(5), false, lo, hi);
  EXPECT_EQ(hi[0], 10);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(lo[i], -10, 0.05);
    EXPECT_LE(lo[i], -9.97);
  }
  EXPECT_NEAR(hi[1], 10, 0.05);
  EXPECT_EQ(lo[2], 0);
  EXPECT_EQ(hi[2], 0);
}

int ranCode = 0;
template <int Code>
void Member(TGm3CcMemberCall& call) {
  ranCode = Code;
  call.First = GpsWritePos;
  Gm3CcEmitPoint({0, 0, 0}, {0, 0, 1}, false);
  Gm3CcEmitPoint({1, 0, 0}, {0, 0, 1}, true);
  call.Last = GpsWritePos - 1;
}

TEST_F(Gm3Cc, MethodStatementsRunTheMemberOfTheirCode) {
  SpatialCurve(1, {{0, 0, 0}, {1, 0, 0}});
  SpatialCurve(2, {{0, 1, 0}, {1, 1, 0}});
  SpatialCurve(3, {{0, 2, 0}, {1, 2, 0}});
  const TGm3CcMember real[3] = {Gm3CcMemberFor(111), Gm3CcMemberFor(221), Gm3CcMemberFor(205)};
  Gm3CcRegisterMember(111, Member<111>);
  Gm3CcRegisterMember(221, Member<221>);
  Gm3CcRegisterMember(205, Member<205>);
  const std::vector<TCell> one{W(Bases), V(), W(CC, 1)}, two{W(Bases), V(), W(CC, 1), W(CC, 2)};
  const std::vector<TCell> profile{W(Profile), V(), W(CC, 3)}, step{W(Step, 0.5)};
  ASSERT_EQ(Run(10, CcCat(CcCat(CcCat({W(Parall)}, one), CcCat({W(Drives), V(), W(CC, 2)}, profile)), step)), 0);
  EXPECT_EQ(ranCode, 111);
  EXPECT_EQ(Header(10).Method, 111);
  EXPECT_EQ(State(10), 2);
  ASSERT_EQ(Run(11, CcCat(CcCat(CcCat({W(Parall)}, two), CcCat({W(Drives), V(), W(CC, 3), W(CC, 3), W(CC, 3)}, profile)),
                        step)),
            0);
  EXPECT_EQ(ranCode, 221);
  ASSERT_EQ(Run(12, CcCat(CcCat(CcCat({W(Connec)}, two), profile), step)), 0);
  EXPECT_EQ(ranCode, 205);
  // A combination without a construction, and the statement's own errors.
  EXPECT_EQ(Run(13, CcCat(CcCat(CcCat({W(Radial)}, two), profile), step)), 13);
  EXPECT_EQ(State(13), 0);
  EXPECT_EQ(Run(13, CcCat(CcCat({W(Parall), W(M, 0.1)}, one), profile)), 21);
  EXPECT_EQ(Run(13, CcCat(CcCat({W(Parall)}, profile), one)), 20);
  EXPECT_EQ(Run(13, CcCat(CcCat({W(Parall)}, one), step)), 53);
  EXPECT_EQ(Run(13, CcCat(CcCat({W(Parall)}, one), {W(Profile), V(), W(P3D, 1)})), 52);
  EXPECT_EQ(Run(13, CcCat({W(Parall), W(Bases), V(), W(CC, 9)}, step)), 24);
  EXPECT_EQ(Run(13, CcCat(CcCat({W(Parall)}, one), {W(PL, 1)})), 23);
  Gm3CcRegisterMember(111, real[0]);
  Gm3CcRegisterMember(221, real[1]);
  Gm3CcRegisterMember(205, real[2]);
}

TEST_F(Gm3Cc, LawsOfTheStatement) {
  SpatialCurve(1, {{0, 0, 0}, {1, 0, 0}});
  std::vector<TCell> cells{W(Parall), W(Bases), V(), W(CC, 1), W(Rounding), V()};
  for (int i = 0; i < 250; ++i) cells.push_back(W(R, i));
  EXPECT_EQ(Run(2, cells), 60);
  TGm3Law law{};
  Gm3GetObject(gm3kind::Law, 250, &law);
  EXPECT_EQ(law.Defined, 1);
  EXPECT_EQ(Copy(law.Value), 249);
  // A contour law that runs to smaller x, and one past the 16-bit record numbers.
  Write(20, {Start(5, 0), Line(1, 1)});
  Gm3CcSetLaw(20, 21, 7, false, 0);
  EXPECT_EQ(ErrorByte, 59);
  ErrorByte = 0;
  Write(40000, {Start(0, 0), Line(1, 1)});
  Gm3CcSetLaw(40000, 40001, 7, false, 0);
  EXPECT_EQ(ErrorByte, 59);
  ErrorByte = 0;
  Gm3GetObject(gm3kind::Law, 7, &law);
  EXPECT_EQ(law.Constant, 1);  // law 7 of the statement above, not overwritten
  EXPECT_EQ(Copy(law.Value), 6);
  Gm3CcSetLaw(0, 0, 3, true, 2.5);
  Gm3CcFillLaws(3, 5);
  Gm3GetObject(gm3kind::Law, 5, &law);
  EXPECT_EQ(Copy(law.Value), 2.5);
}

TEST_F(Gm3Cc, RoundedCornerLiesOnItsCircle) {
  PutPoint(1, 0, 0, 0);
  PutPoint(2, 20, 0, 0);
  PutPoint(3, 20, 20, 0);
  ASSERT_EQ(Run(1, {W(P3D, 1), W(R, 5), W(P3D, 2), W(R, 0), W(P3D, 3), W(M, 0.1)}), 0);
  const std::vector<TGpsElement> r = Records(1);
  // Start, the first tangent point, the arc's 5 points, the second tangent point again, the end.
  ASSERT_EQ(r.size(), 9u);
  const TGm3Vec3 centre{15, 5, 0};
  for (size_t i = 2; i <= 6; ++i) EXPECT_NEAR(space::Length(TGm3Vec3{r[i].X, r[i].Y, r[i].P1} - centre), 5, 1e-9) << i;
  EXPECT_NEAR(r[1].X, 15, 1e-9);
  EXPECT_NEAR(r[2].X, 15, 1e-9);
  EXPECT_NEAR(r[6].Y, 5, 1e-9);
  EXPECT_NEAR(r[7].Y, 5, 1e-9);
  EXPECT_EQ(std::abs(r.back().Kind), 5);
  EXPECT_EQ(Copy(r.back().Y), 20);
}

// Two corners in planes at right angles: the second arc's normals turn from the first
// corner's normal at its first point to its own at its last.
TEST_F(Gm3Cc, ArcNormalsTurnFromTheCornerBeforeToTheirOwn) {
  PutPoint(1, 0, 0, 0);
  PutPoint(2, 20, 0, 0);
  PutPoint(3, 20, 20, 0);
  PutPoint(4, 20, 20, 20);
  ASSERT_EQ(Run(1, {W(P3D, 1), W(R, 5), W(P3D, 2), W(R, 5), W(P3D, 3), W(R, 0), W(P3D, 4), W(M, 0.1)}), 0);
  const std::vector<TGpsElement> r = Records(1);
  // Start, T1, the first arc's 5 points, T2, then the same for the second corner, the end.
  ASSERT_EQ(r.size(), 16u);
  auto point = [&](size_t i) { return TGm3Vec3{r[i].X, r[i].Y, r[i].P1}; };
  auto expectVector = [&](size_t i, const TGm3Vec3& n) {
    const TGm3Vec3 v = Gm3CcRecordVector(r[i]);
    EXPECT_NEAR(v.x, n.x, 1e-9) << i;
    EXPECT_NEAR(v.y, n.y, 1e-9) << i;
    EXPECT_NEAR(v.z, n.z, 1e-9) << i;
  };
  for (size_t i = 2; i <= 6; ++i) expectVector(i, {0, 0, -1});
  const TGm3Vec3 centre{20, 15, 5};
  for (size_t i = 9; i <= 13; ++i) EXPECT_NEAR(space::Length(point(i) - centre), 5, 1e-9) << i;
  expectVector(9, {0, 0, -1});
  expectVector(13, {-1, 0, 0});
  const TGm3Vec3 middle = Gm3CcRecordVector(r[11]);
  EXPECT_LT(middle.x, -0.1);
  EXPECT_LT(middle.z, -0.1);
  EXPECT_EQ(std::abs(r.back().Kind), 5);
}

TEST_F(Gm3Cc, PointListsAndTheirErrors) {
  PutPoint(1, 0, 0, 0);
  PutPoint(2, 1, 1, 1);
  PutPoint(3, 2, 2, 2);
  PutPoint(4, 2, 0, 0);
  // Collinear points: the middle one goes, both ends with the upward normal.
  ASSERT_EQ(Run(1, {W(P3D, 1), W(R, 0), W(P3D, 2), W(R, 0), W(P3D, 3), W(M, 0.1)}), 0);
  std::vector<TGpsElement> r = Records(1);
  ASSERT_EQ(r.size(), 2u);
  const TGm3Vec3 up = Gm3CcUpwardNormal({1, 1, 1});
  EXPECT_NEAR(Gm3CcRecordVector(r[0]).x, up.x, 1e-12);
  EXPECT_GT(up.z, 0);
  EXPECT_EQ(Run(2, {W(P3D, 1), W(R, 2), W(P3D, 4), W(M, 0.05)}), 0);
  EXPECT_EQ(Records(2).size(), 2u);
  EXPECT_EQ(Run(2, {W(P3D, 1), W(P3D, 4), W(R, 2), W(M, 0.05)}), 73);
  EXPECT_EQ(Run(2, {W(P3D, 1), W(R, 2)}), 87);  // one point
  EXPECT_EQ(Run(2, {W(P3D, 0), W(R, 2), W(P3D, 1)}), 86);
  EXPECT_EQ(Run(2, {W(P3D, 1), W(R, 2), W(P3D, 9)}), 52);
  // The last P3D belongs to the list, with or without M after it.
  ASSERT_EQ(Run(3, {W(Spline), W(P3D, 1), W(P3D, 4), W(P3D, 3)}), 0);
  r = Records(3);
  EXPECT_NEAR(r.back().X, 2, 1e-12);
  EXPECT_NEAR(r.back().P1, 2, 1e-12);
  ASSERT_EQ(Run(4, {W(P3D, 1), W(R, 0), W(P3D, 4), W(R, 1)}), 0);
  EXPECT_EQ(Copy(Records(4).back().X), 2);
}

TEST_F(Gm3Cc, DerivedCurves) {
  SpatialCurve(1, {{0, 0, -1}, {1, 0, 0}, {2, 0, 1}, {3, 0, 2}});
  SpatialCurve(2, {{3, 0, 2 + 5e-6}, {4, 0, 2}});
  EXPECT_EQ(Run(5, {W(CC, 1)}), 24);
  // Reversed in place: the same records, the file's end unchanged.
  const int32_t end = GpsWritePos;
  ASSERT_EQ(Run(1, {W(-CC, 1)}), 0);
  EXPECT_EQ(GpsWritePos, end);
  std::vector<TGpsElement> r = Records(1);
  EXPECT_EQ(Copy(r.front().X), 3);
  EXPECT_EQ(Copy(r.back().Kind), 5);
  ASSERT_EQ(Run(1, {W(-CC, 1)}), 0);
  // Joined within 1e-5: the junction from the second curve.
  ASSERT_EQ(Run(3, {W(CC, 1), W(CC, 2)}), 0);
  r = Records(3);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(Copy(r[3].P1), 2 + 5e-6);
  Run(6, Contour(1, 5));
  EXPECT_EQ(Run(7, {W(CC, 1), W(CC, 6)}), 71);
  // Plane points: the vertex on z = 0 twice (copied, then as the crossing), nothing else.
  Gm3Statement(PL, 1, {W(XY)});
  ASSERT_EQ(Run(4, {W(CC, 1), W(PL, 1)}), 0);
  r = Records(4);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(Copy(r[0].X), 1);
  EXPECT_EQ(Copy(r[1].X), 1);
  EXPECT_EQ(std::abs(r[1].Kind), 5);
  Gm3Statement(PL, 2, {Gm3Num(0), Gm3Num(0), Gm3Num(50)});
  EXPECT_EQ(Run(4, {W(CC, 1), W(PL, 2)}), 92);
  // Stretches: N 1, N 3 the first three records; N 3, N 1 is empty.
  ASSERT_EQ(Run(8, {W(CC, 1), W(N, 1), W(N, 3)}), 0);
  EXPECT_EQ(Records(8).size(), 3u);
  EXPECT_EQ(Run(8, {W(CC, 1), W(N, 3), W(N, 1)}), 71);
  PutPoint(1, 0, 0, -1);
  PutPoint(2, 2.5, 0, 1.5);
  ASSERT_EQ(Run(9, {W(CC, 1), W(P3D, 1), W(N, 2)}), 0);
  r = Records(9);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(Copy(r[0].X), 0);
  ASSERT_EQ(Run(10, {W(CC, 1), W(N, 2), W(P3D, 2)}), 0);
  r = Records(10);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(Copy(r.back().X), 2.5);
  ASSERT_EQ(Run(11, {W(CC, 1), W(P3D, 1), W(P3D, 2)}), 0);
  EXPECT_EQ(Records(11).size(), 4u);
  EXPECT_EQ(Run(11, {W(CC, 1), W(P3D, 2), W(P3D, 1)}), 71);
  // Transformed, and a second name of a spatial curve.
  Gm3Statement(Matr, 1, {W(Trans, 0), Gm3Num(0), Gm3Num(10)});
  ASSERT_EQ(Run(12, {W(CC, 1), W(Matr, 1)}), 0);
  EXPECT_EQ(Copy(Records(12).front().P1), 9);
  ASSERT_EQ(Run(13, {W(CC, 1), W(M, 0.5)}), 0);
  EXPECT_EQ(Copy(Header(13).First), Copy(Header(1).First));
  EXPECT_EQ(Copy(Header(13).M), 0.5);
  EXPECT_EQ(Run(13, {W(CC, 1), W(M, 1e-5)}), 78);
  EXPECT_EQ(Gm3MaxCoordDistance({0, 0, 0}, {3, -5, 1}), 5);
}

TEST_F(Gm3Cc, PlaneArcAsSpatialPoints) {
  Write(10, {Arc(3, 10, 0, 0, 0, 10), Line(0, 10)});
  ASSERT_EQ(Run(1, Contour(10, 11)), 0);
  ASSERT_EQ(Run(2, {W(CC, 1), W(M, 0.1)}), 0);
  const std::vector<TGpsElement> r = Records(2);
  const double eps = std::atan(std::sqrt(1 - std::pow(10 / 10.1, 2)) / (10 / 10.1));
  EXPECT_NEAR(eps, std::acos(10 / 10.1), 1e-12);
  // The start, the arc's start, its points on the circle 10.1 from the first at eps, the end.
  ASSERT_GE(r.size(), 5u);
  EXPECT_NEAR(std::atan2(r[1].Y, r[1].X), eps, 1e-12);
  for (size_t i = 1; i + 1 < r.size(); ++i) EXPECT_NEAR(std::hypot(r[i].X, r[i].Y), 10.1, 1e-9);
  EXPECT_EQ(Copy(r.back().Kind), 5);
}

// A half circle of radius 20000 at M 0.001 gives runs of thousands of records: every record
// in place, one after the other, and the next run right behind.
TEST_F(Gm3Cc, LongRunsOfPointsStayInOrder) {
  Write(10, {Arc(3, 20000, 0, 0, 0, 20000), Line(-20000, 0)});
  ASSERT_EQ(Run(1, Contour(10, 11)), 0);
  ASSERT_EQ(Run(2, {W(CC, 1), W(M, 0.001)}), 0);
  ASSERT_EQ(Run(3, {W(CC, 1), W(M, 0.001)}), 0);
  EXPECT_EQ(Copy(Header(3).First), Header(2).Last + 1);
  for (int n : {2, 3}) {
    const std::vector<TGpsElement> r = Records(n);
    ASSERT_GT(r.size(), 6000u);
    EXPECT_EQ(Copy(r.front().X), 20000);
    // The arc's points (after its start record) step by one angle.
    const double step = std::atan2(r[3].Y, r[3].X) - std::atan2(r[2].Y, r[2].X);
    ASSERT_GT(step, 0);
    for (size_t i = 2; i + 1 < r.size(); ++i) {
      ASSERT_NEAR(std::hypot(r[i].X, r[i].Y), 20000.001, 1e-9) << i;
      ASSERT_EQ(Copy(r[i].Kind), 4) << i;
      ASSERT_NEAR(std::atan2(r[i].Y, r[i].X) - std::atan2(r[i - 1].Y, r[i - 1].X), step, 1e-9) << i;
    }
    EXPECT_EQ(Copy(r.back().Kind), 5);
    EXPECT_EQ(Copy(r.back().X), -20000);
    // The header's length, completed from the file, is the sum of the chords.
    double length = 0;
    for (size_t i = 1; i < r.size(); ++i) length += std::hypot(r[i].X - r[i - 1].X, r[i].Y - r[i - 1].Y);
    EXPECT_NEAR(Header(n).Length, length, 1e-6);
  }
}

}  // namespace
}  // namespace kv::test
