// CONIC from its element groups as the translator lays them on the bus, the copy, reverse
// and join forms, and the conic queries PNT, CRV, DISC and NUMBR read back from the bus.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_conic_construction.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "runtime/io/gps_file.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;

std::vector<TCell> Pt(double x, double y) { return {W(1), V(x), V(y), V(0)}; }
std::vector<TCell> Ln(double a, double b, double c) { return {W(2), V(a), V(b), V(c)}; }
std::vector<TCell> Ci(double x, double y, double r) { return {W(3), V(x), V(y), V(r)}; }
std::vector<TCell> ConicCells(std::initializer_list<std::vector<TCell>> parts) {
  std::vector<TCell> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// The line through p with unit direction d, as a x + b y + c = 0.
std::vector<TCell> LineThrough(TGm3P2 p, TGm3P2 d) {
  const double l = std::hypot(d.x, d.y), a = d.y / l, b = -d.x / l;
  return Ln(a, b, -(a * p.x + b * p.y));
}

class Gm3ConicStatement : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallSurfaceCacheHooks();
    Gm3InstallStatements();
    Gm3Fixture::SetUp();
  }
  static int Conic(double n, const std::vector<TCell>& operands) { return Gm3Statement(gm3word::Conic, n, operands); }
  static TGm3IndexEntry Index(int n) {
    TGm3IndexEntry e{};
    Gm3GetObject(gm3kind::ConicIndex, static_cast<uint16_t>(n), &e);
    return e;
  }
  static TGm3ConicSegment First(int n) {
    TGm3ConicSegment s{};
    Gm3GetObject(gm3kind::ConicSegment, static_cast<uint16_t>(Index(n).Number), &s);
    return s;
  }
  // A query's value cells (after the result's word cell) and its error.
  static int Query(int op, const std::vector<TCell>& cells, double out[3]) {
    const int error = Gm3Words(op, cells);
    for (int i = 0; i < 3; ++i) out[i] = OperandBus.Cells[2 + i].Number();
    return error;
  }
  // The smallest distance of q from the first piece of conic n, to 1e-10 in t.
  static double DistanceFrom(int n, TGm3P2 q) {
    const TGm3Arc2 arc = Gm3ArcOf(First(n));
    const auto d = [&](double t) {
      const TGm3P2 p = Gm3ConicPointAt(arc, t);
      return std::hypot(p.x - q.x, p.y - q.y);
    };
    double best = 0;
    for (int i = 0; i <= 4000; ++i)
      if (d(i / 4000.0) < d(best)) best = i / 4000.0;
    double lo = std::max(0.0, best - 1 / 4000.0), hi = std::min(1.0, best + 1 / 4000.0);
    while (hi - lo > 1e-12) {
      const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      (d(m1) < d(m2) ? hi : lo) = d(m1) < d(m2) ? m2 : m1;
    }
    return d((lo + hi) / 2);
  }
};

TEST_F(Gm3ConicStatement, ParabolaFromShapeNumberAndItsValues) {
  ASSERT_EQ(Conic(1, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), {Gm3Num(0.5)}})), 0);
  const TGm3ConicSegment s = First(1);
  EXPECT_EQ(Index(1).State, 1);
  EXPECT_DOUBLE_EQ(Copy(s.W0), 1);
  EXPECT_DOUBLE_EQ(Copy(s.W2), 1);
  EXPECT_EQ(s.Coords, 2);
  double v[3];
  ASSERT_EQ(Query(Pnt, {W(gm3word::Conic, 1), Gm3Num(0.5)}, v), 0);
  EXPECT_EQ(OperandBus.Cells[1].Tag, 1);
  EXPECT_DOUBLE_EQ(v[0], 1);
  EXPECT_DOUBLE_EQ(v[1], 0.5);
  EXPECT_EQ(OperandBus.ArgEnd(), 5);
  // y = x - x^2 / 4 ... at the apex (1, 0.5): curvature 1 (turning clockwise), centre below.
  ASSERT_EQ(Query(Crv, {W(gm3word::Conic, 1), Gm3Num(0.5)}, v), 0);
  EXPECT_EQ(OperandBus.Cells[1].Tag, 3);
  EXPECT_NEAR(v[0], 1, 1e-9);
  EXPECT_NEAR(v[1], -0.5, 1e-9);
  EXPECT_NEAR(v[2], 1, 1e-9);
  ASSERT_EQ(Query(Op159, {W(gm3word::Conic, 1)}, v), 0);
  EXPECT_DOUBLE_EQ(OperandBus.Cells[1].Number(), 0.5);
  ASSERT_EQ(Query(Numbr, {W(gm3word::Conic, 1)}, v), 0);
  EXPECT_DOUBLE_EQ(OperandBus.Cells[1].Number(), 1);
}

TEST_F(Gm3ConicStatement, StraightSegmentsFromZeroShapeAndParallelTangents) {
  ASSERT_EQ(Conic(2, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), {Gm3Num(0)}})), 0);
  EXPECT_EQ(Copy(First(2).W0), 0);
  EXPECT_EQ(Copy(First(2).W2), 0);
  ASSERT_EQ(Conic(3, ConicCells({Pt(0, 0), Ln(0, 1, 0), Pt(5, 0), Ln(0, 1, -1), {Gm3Num(0.3)}})), 0);
  EXPECT_EQ(Copy(First(3).W0), 0);
  double v[3];
  // A straight piece's point runs along its chord; its shape value is 1.
  ASSERT_EQ(Query(Pnt, {W(gm3word::Conic, 3), Gm3Num(0.2)}, v), 0);
  EXPECT_DOUBLE_EQ(v[0], 1);
  EXPECT_DOUBLE_EQ(v[1], 0);
  ASSERT_EQ(Query(Op159, {W(gm3word::Conic, 3)}, v), 0);
  EXPECT_DOUBLE_EQ(OperandBus.Cells[1].Number(), 1);
  EXPECT_EQ(Query(Crv, {W(gm3word::Conic, 3), Gm3Num(0.2)}, v), 73);
}

TEST_F(Gm3ConicStatement, ErrorsLeaveTheConicAsItWas) {
  ASSERT_EQ(Conic(5, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), {Gm3Num(0.5)}})), 0);
  const struct {
    double N;
    std::vector<TCell> Operands;
    int Error;
  } cases[] = {
      {251, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), {Gm3Num(0.5)}}), 86},
      {5, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), {Gm3Num(1)}}), 87},           // lambda 1
      {5, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), {Gm3Num(0.9999999)}}), 0},    // its bound
      {5, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0)}), 23},                        // 12 cells
      {5, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), Pt(1, 3)}), 87},              // S outside the triangle
      {5, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), Pt(1, 0.4)}), 0},             // S inside
      {5, ConicCells({Pt(0, 0), Pt(1, 1), Pt(0, 0), {Gm3Num(0.5)}}), 87},         // coincident ends
      {5, ConicCells({Ln(0, 1, 0), Pt(1, 1), Pt(2, 0), {Gm3Num(0.5)}}), 87},      // start not a point
      {5, ConicCells({Pt(0, 0), Ci(0, 2, 2), Pt(2, 2), Ln(1, 0, -2)}), 0},        // circle and tangent
      {5, ConicCells({Pt(0, 2e-5), Ci(0, 2, 2), Pt(2, 2), Ln(1, 0, -2)}), 87},    // 2e-5 off the circle
      {5, ConicCells({Pt(0, 5e-6), Ci(0, 2, 2), Pt(2, 2), Ln(1, 0, -2)}), 0},     // 5e-6 off
      {5, ConicCells({Pt(0, 0), Ci(0, -2, 2), Pt(2, 2), Ln(1, 0, -2)}), 87},      // end on the wrong side
      {5, ConicCells({Pt(0, 0), Ln(0, 1, 0), Pt(2, 2), {Gm3Num(0.5)}}), 87},      // a start tangent alone
      {5, ConicCells({Pt(0, 0), Ci(0, 2, 2), Pt(2, 2), Pt(9, 9), {W(1), V(0), V(0), V(1e37)}}), 87},
      {5, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), {W(1), V(0), V(0), V(1e37)}}), 73},  // no lambda
      {5, ConicCells({Pt(0, 0), {W(7), V(), V(), V()}, Pt(2, 0), {Gm3Num(0.5)}}), 73},
  };
  for (const auto& c : cases) {
    const TGm3ConicSegment before = First(5);
    EXPECT_EQ(Conic(c.N, c.Operands), c.Error) << &c - cases;
    if (c.Error == 0) continue;
    const TGm3ConicSegment after = First(5);
    EXPECT_EQ(Copy(after.W0), Copy(before.W0)) << &c - cases;
    EXPECT_EQ(Copy(after.P1[1]), Copy(before.P1[1])) << &c - cases;
  }
  EXPECT_EQ(Gm3Words(gm3word::Conic, {Gm3Num(5), Gm3Num(1), W(gm3word::Conic, 1)}), 23);
  EXPECT_EQ(Conic(250, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), {Gm3Num(0.5)}})), 0);
}

TEST_F(Gm3ConicStatement, ConstructionsMeetTheirConditions) {
  double v[3];
  // Circle of radius 2 at the start (centre (0, 2)), tangent x = 2 at the end: the radius of
  // curvature at t = 0 is the circle's.
  ASSERT_EQ(Conic(1, ConicCells({Pt(0, 0), Ci(0, 2, 2), Pt(2, 2), Ln(1, 0, -2)})), 0);
  ASSERT_EQ(Query(Crv, {W(gm3word::Conic, 1), Gm3Num(0)}, v), 0);
  EXPECT_NEAR(std::fabs(v[2]), 2, 1e-9);
  EXPECT_NEAR(v[0], 0, 1e-9);
  EXPECT_NEAR(v[1], 2, 1e-9);
  // A circle at the start with a shape number: same radius at the start.
  ASSERT_EQ(Conic(2, ConicCells({Pt(0, 0), Ci(0, 3, 3), Pt(4, 3), {Gm3Num(0.4)}})), 0);
  ASSERT_EQ(Query(Crv, {W(gm3word::Conic, 2), Gm3Num(0)}, v), 0);
  EXPECT_NEAR(std::fabs(v[2]), 3, 1e-9);
  EXPECT_NEAR(Copy(First(2).W0) * Copy(First(2).W2), 1.5 * 1.5, 1e-12);
  // Osculating circle at the start and a passing point.
  ASSERT_EQ(Conic(3, ConicCells({Pt(0, 0), Ci(0, 3, 3), Pt(4, 3), Pt(2, 1)})), 0);
  ASSERT_EQ(Query(Crv, {W(gm3word::Conic, 3), Gm3Num(0)}, v), 0);
  EXPECT_NEAR(std::fabs(v[2]), 3, 1e-9);
  EXPECT_LT(DistanceFrom(3, {2, 1}), 1e-8);
  // The same at the end (the point first).
  ASSERT_EQ(Conic(4, ConicCells({Pt(4, 3), Pt(2, 1), Pt(0, 0), Ci(0, 3, 3)})), 0);
  ASSERT_EQ(Query(Crv, {W(gm3word::Conic, 4), Gm3Num(1)}, v), 0);
  EXPECT_NEAR(std::fabs(v[2]), 3, 1e-9);
  EXPECT_LT(DistanceFrom(4, {2, 1}), 1e-8);
  // A start tangent along x, a passing point and a shape number.
  ASSERT_EQ(Conic(5, ConicCells({Pt(0, 0), LineThrough({0, 0}, {1, 0}), Pt(4, 3), Pt(2, 0.8), {Gm3Num(0.3)}})), 0);
  EXPECT_NEAR(Copy(First(5).P1[1]), 0, 1e-12);
  EXPECT_NEAR(std::sqrt(Copy(First(5).W0) * Copy(First(5).W2)), 0.7 / 0.3, 1e-9);
  EXPECT_LT(DistanceFrom(5, {2, 0.8}), 1e-8);
  // A start tangent and two passing points; an end tangent and two passing points.
  ASSERT_EQ(Conic(6, ConicCells({Pt(0, 0), LineThrough({0, 0}, {1, 0}), Pt(4, 3), Pt(2, 0.7), Pt(3, 1.6)})), 0);
  EXPECT_NEAR(Copy(First(6).P1[1]), 0, 1e-12);
  EXPECT_LT(DistanceFrom(6, {2, 0.7}), 1e-8);
  EXPECT_LT(DistanceFrom(6, {3, 1.6}), 1e-8);
  ASSERT_EQ(Conic(7, ConicCells({Pt(4, 3), Pt(2, 0.7), Pt(0, 0), LineThrough({0, 0}, {1, 0}), Pt(3, 1.6)})), 0);
  EXPECT_LT(DistanceFrom(7, {2, 0.7}), 1e-8);
  EXPECT_LT(DistanceFrom(7, {3, 1.6}), 1e-8);
  // Five points of the ellipse x^2/16 + y^2/9 = 1 (a quarter from (4, 0) to (0, 3)): P1 where
  // its tangents meet, (4, 3), and the quarter's weights product 2 (a quarter circle's).
  const auto e = [](double a) { return Pt(4 * std::cos(a), 3 * std::sin(a)); };
  ASSERT_EQ(Conic(8, ConicCells({Pt(4, 0), e(0.3), Pt(0, 3), e(0.8), e(1.2)})), 0);
  EXPECT_NEAR(Copy(First(8).P1[0]), 4, 1e-9);
  EXPECT_NEAR(Copy(First(8).P1[1]), 3, 1e-9);
  EXPECT_NEAR(Copy(First(8).W0) * Copy(First(8).W2), 2, 1e-9);
  // Two tangents and a passing point.
  ASSERT_EQ(Conic(9, ConicCells({Pt(0, 0), LineThrough({0, 0}, {1, 1}), Pt(4, 0), LineThrough({4, 0}, {1, -1}), Pt(2, 1)})), 0);
  EXPECT_NEAR(Copy(First(9).P1[0]), 2, 1e-12);
  EXPECT_NEAR(Copy(First(9).P1[1]), 2, 1e-12);
  EXPECT_LT(DistanceFrom(9, {2, 1}), 1e-9);
}

TEST_F(Gm3ConicStatement, CopyReverseAndJoin) {
  ASSERT_EQ(Conic(1, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), {Gm3Num(0.3)}})), 0);
  ASSERT_EQ(Conic(2, ConicCells({Pt(2, 0), Pt(3, -1), Pt(4, 0), {Gm3Num(0.6)}})), 0);
  ASSERT_EQ(Conic(3, ConicCells({Pt(2.0001, 0), Pt(3, -1), Pt(4, 0), {Gm3Num(0.6)}})), 0);
  EXPECT_EQ(Conic(4, {W(gm3word::Conic, 1), W(gm3word::Conic, 2)}), 0);
  EXPECT_EQ(Index(4).State, 2);
  double v[3];
  ASSERT_EQ(Query(Pnt, {W(gm3word::Conic, 4), Gm3Num(0.5), W(N, 2)}, v), 0);
  EXPECT_DOUBLE_EQ(v[0], 3);
  EXPECT_EQ(Query(Pnt, {W(gm3word::Conic, 4), Gm3Num(0.5), W(N, 3)}, v), 73);
  EXPECT_EQ(Query(Pnt, {W(gm3word::Conic, 4), Gm3Num(1.5)}, v), 73);
  ASSERT_EQ(Query(Numbr, {W(gm3word::Conic, 4)}, v), 0);
  EXPECT_DOUBLE_EQ(OperandBus.Cells[1].Number(), 2);
  EXPECT_EQ(Conic(5, {W(gm3word::Conic, 1), W(gm3word::Conic, 3)}), 88);  // 1e-4 apart
  EXPECT_EQ(Index(5).State, 0);
  EXPECT_EQ(Conic(5, {W(-gm3word::Conic, 1), W(gm3word::Conic, 2)}), 86);
  EXPECT_EQ(Conic(5, {W(gm3word::Conic, 1), W(P3D, 2)}), 73);
  EXPECT_EQ(Conic(5, {W(gm3word::Conic, 9)}), 87);
  EXPECT_EQ(Conic(5, {W(gm3word::Conic, 251)}), 86);
  // Reversed: the point at t is the original's at 1 - t.
  ASSERT_EQ(Conic(6, {W(-gm3word::Conic, 1)}), 0);
  double a[3];
  ASSERT_EQ(Query(Pnt, {W(gm3word::Conic, 6), Gm3Num(0.3)}, v), 0);
  ASSERT_EQ(Query(Pnt, {W(gm3word::Conic, 1), Gm3Num(0.7)}, a), 0);
  EXPECT_NEAR(v[0], a[0], 1e-12);
  EXPECT_NEAR(v[1], a[1], 1e-12);
  EXPECT_EQ(Query(Pnt, {W(gm3word::Conic, 7), Gm3Num(0.3)}, v), 87);
}

TEST_F(Gm3ConicStatement, KontWritesAContourWithinTheTolerance) {
  ASSERT_EQ(Conic(1, ConicCells({Pt(0, 0), Pt(2, 4), Pt(4, 0), {Gm3Num(0.4)}})), 0);
  double v[3];
  const int32_t before = GpsWritePos;
  EXPECT_EQ(Query(Kont, {W(gm3word::Conic, 1), W(M, 0)}, v), 73);
  EXPECT_EQ(Query(Kont, {W(gm3word::Conic, 1)}, v), 73);
  EXPECT_EQ(GpsWritePos, before);
  ASSERT_EQ(Query(Kont, {W(gm3word::Conic, 1), W(M, 0.001)}, v), 0);
  EXPECT_EQ(OperandBus.Cells[1].Tag, 12);
  const int first = static_cast<int>(v[0]), last = static_cast<int>(v[1]);
  EXPECT_EQ(first, before);
  EXPECT_EQ(last, GpsWritePos - 1);
  ASSERT_GT(last - first, 8);
  std::vector<TGm3P2> points;
  for (int i = first; i <= last; ++i) {
    TGpsElement el{};
    ASSERT_TRUE(GpsReadElement(el, i));
    EXPECT_EQ(el.Kind, i == last ? 1 : 2);
    points.push_back({el.X, el.Y});
  }
  EXPECT_DOUBLE_EQ(points.front().x, 0);
  EXPECT_DOUBLE_EQ(points.back().x, 4);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_LT(DistanceFrom(1, points[i]), 1e-9);
    if (i + 1 < points.size()) {
      const TGm3P2 mid{(points[i].x + points[i + 1].x) / 2, (points[i].y + points[i + 1].y) / 2};
      EXPECT_LT(DistanceFrom(1, mid), 0.001 + 1e-9);
    }
  }
  // Two straight pieces on one line give one line element and the closing point.
  ASSERT_EQ(Conic(2, ConicCells({Pt(0, 0), Pt(1, 1), Pt(2, 0), {Gm3Num(0)}})), 0);
  ASSERT_EQ(Conic(3, ConicCells({Pt(2, 0), Pt(3, 1), Pt(5, 0), {Gm3Num(0)}})), 0);
  ASSERT_EQ(Conic(4, {W(gm3word::Conic, 2), W(gm3word::Conic, 3)}), 0);
  ASSERT_EQ(Query(Kont, {W(gm3word::Conic, 4), W(M, 0.01)}, v), 0);
  EXPECT_EQ(v[1] - v[0], 1);
  TGpsElement close{};
  ASSERT_TRUE(GpsReadElement(close, static_cast<int32_t>(v[1])));
  EXPECT_DOUBLE_EQ(close.X, 5);
}

TEST_F(Gm3ConicStatement, NumbrOfASurfaceGridAndItsErrors) {
  PutPoint(1, 0, 0, 0);
  PutPoint(2, 0, 0, 10);
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(5)}), 0);
  ASSERT_EQ(Gm3Statement(SS, 3, {W(Cyl, 1), W(M, 0.1), W(Step, 2.5)}), 0);
  int32_t rows = 0, columns = 0;
  ASSERT_TRUE(Gm3SurfaceHooks.GridSize(3, rows, columns));
  double v[3];
  ASSERT_EQ(Query(Numbr, {W(SS, 3)}, v), 0);
  EXPECT_DOUBLE_EQ(OperandBus.Cells[1].Number(), rows * columns);
  EXPECT_EQ(Query(Numbr, {W(SS, 4)}, v), 35);
  EXPECT_EQ(Query(Numbr, {W(CC, 4)}, v), 87);
  EXPECT_EQ(Query(Numbr, {W(gm3word::Conic, 251)}, v), 86);
  EXPECT_EQ(Query(Numbr, {W(P3D, 1)}, v), 73);
  // CRV, PNT and DISC of a surface leave no result and no error.
  EXPECT_EQ(Query(Op159, {W(SS, 3)}, v), 0);
}

}  // namespace
}  // namespace kv::test
