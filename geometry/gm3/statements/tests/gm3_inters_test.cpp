// INTERS of a point-grid surface with a plane or a plane system into a curve list, and
// LISTCURV reading the list back: the curves' points, the list records and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_scratch.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/gm3/statements/gm3_curve_lists.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/tests/gm3_grid_fixture.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;

// A spherical cap of radius 10 over the square [-10, 10]^2 (z = 0 outside the circle).
void Cap(double u, double v, double p[3]) {
  p[0] = 20 * u - 10, p[1] = 20 * v - 10;
  p[2] = std::sqrt(std::max(0.0, 100 - p[0] * p[0] - p[1] * p[1]));
}
// A half cylinder of radius 5 about the x axis, 0 <= x <= 10.
void HalfCylinder(double u, double v, double p[3]) {
  const double a = M_PI * v;
  p[0] = 10 * u, p[1] = 5 * std::cos(a), p[2] = 5 * std::sin(a);
}

class Gm3Inters : public Gm3SurfaceFixture {
 protected:
  void SetUp() override {
    Gm3SurfaceFixture::SetUp();
    Gm3InstallStatements();
  }
  static void PutPlane(int n, double a, double b, double c, double d) {
    const TGm3Plane p{a, b, c, d};
    Gm3PutObject(gm3kind::Plane, static_cast<uint16_t>(n), &p);
  }
  // The list record, its fields taken out of the packed record.
  struct TListRecord {
    int State;
    int32_t Number;
  };
  static TListRecord List(int n) {
    TGm3IndexEntry e{};
    Gm3GetObject(gm3kind::ListIndex, static_cast<uint16_t>(n), &e);
    return {e.State, e.Number};
  }
  static int32_t Entry(int32_t n) {
    int32_t v = 0;
    Gm3GetObject(gm3kind::ListEntry, static_cast<uint16_t>(n), &v);
    return v;
  }
  // Elements first .. past - 1 of the GPS file, their fields taken out of the packed record.
  struct TPoint {
    int Kind;
    double X, Y, P1, P2, P3;
  };
  static std::vector<TPoint> Elements(int32_t first, int32_t past) {
    std::vector<TPoint> out;
    for (int32_t i = first; i < past; ++i) {
      TGpsElement e{};
      GpsReadElement(e, i);
      out.push_back({e.Kind, e.X, e.Y, e.P1, e.P2, e.P3});
    }
    return out;
  }
  // Curve k of list n.
  static std::vector<TPoint> Curve(int n, int k) {
    const int32_t head = List(n).Number;
    return Elements(Entry(head + k), Entry(head + k + 1));
  }
};

TEST_F(Gm3Inters, APlaneThroughACapGivesOneClosedCurveOnTheCircle) {
  PutGrid(1, 41, 41, Cap);
  PutPlane(2, 0, 0, 1, -5);
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(PL, 2), W(Listcurv, 3), Gm3Num(7)}), 0);
  const TListRecord list = List(3);
  EXPECT_EQ(list.State, kGm3ListSpatial);
  ASSERT_EQ(Entry(list.Number), 1);
  const std::vector<TPoint> c = Curve(3, 1);
  ASSERT_GT(c.size(), 100u);
  // The grid's chords lie inside the sphere: 41 points over 20 units, by the cap's curvature.
  const double chord = 0.5 * 0.5 / (2 * 10) * 2;
  for (const TPoint& e : c) {
    EXPECT_NEAR(e.P1, 5, 5e-4);  // the root stops at a parameter span of 1e-5 on a steep slope
    EXPECT_NEAR(std::hypot(e.X, e.Y), std::sqrt(75.0), chord);
    EXPECT_EQ(std::abs(e.Kind), &e == &c.back() ? 5 : 4);
    EXPECT_EQ(e.P2, 0);  // the plane's a and b without SHADE
  }
  EXPECT_NEAR(c.front().X, c.back().X, 1e-9);
  EXPECT_NEAR(c.front().Y, c.back().Y, 1e-9);
}

TEST_F(Gm3Inters, APlaneAcrossACylinderGivesAnOpenCurveBorderToBorder) {
  PutGrid(1, 17, 33, HalfCylinder);
  PutPlane(2, 1, 0, 0, -4);  // x = 4 cuts the cylinder in a half circle
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(PL, 2), W(Listcurv, 1), W(Shade)}), 0);
  ASSERT_EQ(Entry(List(1).Number), 1);
  const std::vector<TPoint> c = Curve(1, 1);
  ASSERT_GT(c.size(), 10u);
  const double chord = 5 * (1 - std::cos(M_PI / 32 / 2));
  for (const TPoint& e : c) {
    EXPECT_NEAR(e.X, 4, 1e-5);
    EXPECT_NEAR(std::hypot(e.Y, e.P1), 5, chord);
  }
  // The ends lie on the cylinder's edges z = 0, one at y = 5, the other at y = -5.
  EXPECT_NEAR(std::fabs(c.front().Y), 5, 1e-6);
  EXPECT_NEAR(std::fabs(c.back().Y), 5, 1e-6);
  EXPECT_NEAR(c.front().Y, -c.back().Y, 1e-6);
  // SHADE: the normal lies in the plane x = 4, across the axis.
  for (const TPoint& e : c) EXPECT_NEAR(e.P2, 0, 0.05);
}

TEST_F(Gm3Inters, AMissingPlaneWritesAnEmptyListAndRepeatsAppend) {
  PutGrid(1, 9, 9, Cap);
  PutPlane(2, 0, 0, 1, -50);
  PutPlane(4, 0, 0, 1, -5);
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(PL, 4), W(Listcurv, 1)}), 0);
  const int32_t entries = Gm3ObjectCount(gm3kind::ListEntry);
  ASSERT_GE(entries, 3);
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(PL, 2), W(Listcurv, 3)}), 0);
  EXPECT_EQ(List(3).State, kGm3ListEmpty);
  EXPECT_EQ(List(3).Number, entries + 1);
  EXPECT_EQ(Gm3ObjectCount(gm3kind::ListEntry), entries);  // no head entry
  // A second section appends after the first's entries, which stay.
  const int32_t firstHead = List(1).Number;
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(PL, 4), W(Listcurv, 1)}), 0);
  EXPECT_EQ(List(1).Number, entries + 1);
  EXPECT_EQ(Entry(firstHead), 1);
  EXPECT_EQ(Entry(List(1).Number), 1);
}

TEST_F(Gm3Inters, Refusals) {
  PutGrid(1, 9, 9, Cap);
  PutPlane(2, 0, 0, 1, -5);
  PutPlane(3, 0, 0, 0, 4);
  const struct {
    std::vector<TCell> Cells;
    int Error;
  } cases[] = {
      {{W(SS, 0), W(PL, 2), W(Listcurv, 1)}, 35},
      {{W(SS, 251), W(PL, 2), W(Listcurv, 1)}, 35},
      {{W(SS, 9), W(PL, 2), W(Listcurv, 1)}, 35},
      {{W(SS, 1), W(PL, 3), W(Listcurv, 1)}, 32},
      {{W(SS, 1), W(PL, 0), W(Listcurv, 1)}, 32},
      {{W(SS, 1), W(Listcurv, 1)}, 3},
      {{W(SS, 1), W(PL, 2)}, 15},
      {{W(PL, 2), W(Listcurv, 1)}, 34},
      {{W(SS, 1), W(SS, 1), W(SS, 1), W(Listcurv, 1)}, 34},
      {{W(SS, 1), W(PL, 2), W(Listcurv, 1), Gm3Num(1)}, 13},
      {{W(SS, 1), W(PL, 2), W(Listcurv, 1), Gm3Num(10)}, 13},
      {{W(SS, 1), W(PL, 2), W(Listcurv, 1), Gm3Num(-3)}, 13},
      {{W(SS, 1), W(PL, 2), W(Listcurv, 257)}, 13},
      {{W(SS, 1), W(PL, 2), W(Listcurv, 1), Gm3Num(9), W(M, 0.5)}, 0},
      {{W(SS, 1), W(PL, 2), W(Listcurv, 1), Gm3Num(2)}, 0},
  };
  for (const auto& k : cases) {
    Gm3PutObject(gm3kind::ListIndex, 1, std::array<uint8_t, 5>{}.data());
    EXPECT_EQ(Gm3Words(Inters, k.Cells), k.Error) << k.Cells.size() << " cells, " << k.Cells.back().second;
    if (k.Error != 0) {
      EXPECT_EQ(List(1).State, 0);  // nothing written on an error
    }
  }
}

TEST_F(Gm3Inters, ListCurvMakesCurvesAndRefusesWrongItemsAndTargets) {
  PutGrid(1, 33, 33, Cap);
  PutPlane(2, 0, 0, 1, -5);
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(PL, 2), W(Listcurv, 4)}), 0);
  const int32_t head = List(4).Number;
  EXPECT_EQ(Gm3Words(Listcurv, {Gm3Num(4), Gm3Num(1), W(CC, 7)}), 0);
  TGm3CurveHeader h{};
  Gm3GetCurve(7, h);
  EXPECT_EQ(h.First, Entry(head + 1));
  EXPECT_EQ(h.Last, Entry(head + 2) - 1);
  EXPECT_DOUBLE_EQ(h.M, 0.1);
  const struct {
    std::vector<TCell> Cells;
    int Error;
  } cases[] = {
      {{Gm3Num(4), Gm3Num(2), W(CC, 8)}, 78},
      {{Gm3Num(4), Gm3Num(256), W(CC, 8)}, 78},  // never taken modulo 255
      {{Gm3Num(4), Gm3Num(0), W(CC, 8)}, 78},
      {{Gm3Num(4), Gm3Num(1), W(K, 8)}, 81},
      {{Gm3Num(5), Gm3Num(1), W(CC, 8)}, 77},
      {{Gm3Num(4), W(CC, 8)}, 79},
  };
  for (const auto& k : cases) EXPECT_EQ(Gm3Words(Listcurv, k.Cells), k.Error) << k.Cells[1].second;
}

TEST_F(Gm3Inters, APlaneSystemSectionIsOneLineAndAContour) {
  PutGrid(1, 9, 9, Plane);  // z = 0 over [0, 10] x [0, 20]
  TGm3PlaneSystem pls{};
  pls.Plane = {1, 0, 0, -5};
  const TGm3Vec3 pts[3] = {{5, 0, 0}, {5, 1, 0}, {5, 0, 1}};
  Gm3FrameFromPoints(pts, pls.Frame);
  Gm3PutObject(gm3kind::PlaneSystem, 2, &pls);
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(PLS, 2), W(Listcurv, 6), Gm3Num(5)}), 0);
  const TListRecord list = List(6);
  EXPECT_EQ(list.State, kGm3ListContours);
  ASSERT_EQ(Entry(list.Number), 1);
  const std::vector<TPoint> c = Curve(6, 1);
  // The collinear points of the straight section merge into one line element.
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].Kind, 2);
  EXPECT_EQ(c[1].Kind, 1);
  // In the system's frame the line runs along its x axis (y of the frame is z = 0).
  EXPECT_NEAR(c[0].Y, 0, 1e-6);
  EXPECT_NEAR(c[1].Y, 0, 1e-6);
  EXPECT_NEAR(std::fabs(c[1].X - c[0].X), 20, 1e-6);
  EXPECT_NEAR(std::fabs(c[0].P2), 1, 1e-9);
  // A CC target is refused on a contour list; a K target leaves the contour cells.
  EXPECT_EQ(Gm3Words(Listcurv, {Gm3Num(6), Gm3Num(1), W(CC, 8)}), 80);
  const int32_t head = list.Number;
  EXPECT_EQ(Gm3Words(Listcurv, {Gm3Num(6), Gm3Num(1), W(K, 3)}), 0);
  EXPECT_EQ(OperandBus.Cells[1].Tag, 12);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 3);
  EXPECT_EQ(OperandBus.Cells[2].Number(), Entry(head + 1));
  EXPECT_EQ(OperandBus.Cells[3].Number(), Entry(head + 2) - 1);
  EXPECT_EQ(OperandBus.Cells[5].Tag, 92);
  EXPECT_EQ(OperandBus.ArgEnd(), 5);
}

// Two surfaces: x = 5.3 standing across the plane z = 0 over [0, 10] x [0, 20].
void Upright(double u, double v, double p[3]) { p[0] = 5.3, p[1] = 20 * u, p[2] = 10 * v - 4.7; }
void Flat(double u, double v, double p[3]) { p[0] = 10 * u, p[1] = 20 * v, p[2] = 0; }
void Tube(double u, double v, double p[3]) {
  const double a = 2 * M_PI * u;
  p[0] = 5 + 3 * std::cos(a), p[1] = 10 + 3 * std::sin(a), p[2] = 10 * v - 5;
}
void Far(double u, double v, double p[3]) { p[0] = 100 + u, p[1] = v, p[2] = 50; }

TEST_F(Gm3Inters, TwoCrossingPlanarGridsGiveOneStraightCurve) {
  for (auto upright : {Upright, +[](double u, double v, double p[3]) { p[0] = 5, p[1] = 20 * u, p[2] = 10 * v - 5; }}) {
    Gm3CreateObjectStore();
    Gm3SurfaceCacheReset();
    PutGrid(1, 9, 9, Flat);
    PutGrid(2, 9, 9, upright);
    ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(SS, 2), W(Listcurv, 2), Gm3Num(4)}), 0);
    const TListRecord list = List(2);
    EXPECT_EQ(list.State, kGm3ListSpatial);
    ASSERT_EQ(Entry(list.Number), 1);
    const std::vector<TPoint> c = Curve(2, 1);
    ASSERT_GE(c.size(), 2u);
    double lo = 1e9, hi = -1e9;
    for (const TPoint& e : c) {
      EXPECT_NEAR(e.P1, 0, 1e-9);
      EXPECT_NEAR(e.X, upright == Upright ? 5.3 : 5, 1e-9);
      lo = std::min(lo, e.Y), hi = std::max(hi, e.Y);
      EXPECT_EQ(std::abs(e.Kind), &e == &c.back() ? 5 : 4);
    }
    EXPECT_NEAR(lo, 0, 1e-9);
    EXPECT_NEAR(hi, 20, 1e-9);
    // One run from end to end: y never turns back.
    const double dir = c.back().Y - c.front().Y;
    for (size_t k = 1; k < c.size(); ++k) EXPECT_GE((c[k].Y - c[k - 1].Y) * dir, 0) << k;
  }
}

TEST_F(Gm3Inters, ATubeThroughAPlaneGivesOneClosedChain) {
  PutGrid(1, 9, 9, Flat);
  PutGrid(2, 33, 5, Tube);
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(SS, 2), W(Listcurv, 1), Gm3Num(6), W(Shade)}), 0);
  ASSERT_EQ(Entry(List(1).Number), 1);
  const std::vector<TPoint> c = Curve(1, 1);
  ASSERT_GT(c.size(), 32u);
  for (const TPoint& e : c) {
    EXPECT_NEAR(e.P1, 0, 1e-9);
    EXPECT_NEAR(std::hypot(e.X - 5, e.Y - 10), 3, 3 * (1 - std::cos(M_PI / 32)) + 1e-9);
    EXPECT_NEAR(std::hypot(e.P2, e.P3), 0, 1e-9);  // the plane's normal is z
  }
  EXPECT_NEAR(c.front().X, c.back().X, 1e-7);
  EXPECT_NEAR(c.front().Y, c.back().Y, 1e-7);
  // The chain stores held the pieces for the statement alone.
  EXPECT_FALSE(std::filesystem::exists(Gm3ScratchPath("gm3.vr1")));
  EXPECT_FALSE(std::filesystem::exists(Gm3ScratchPath("gm3.vr2")));
  // The finest grids are taken as exponent 7: 8 and 9 give the same curve.
  const size_t at7 = [&] {
    EXPECT_EQ(Gm3Words(Inters, {W(SS, 1), W(SS, 2), W(Listcurv, 2), Gm3Num(7)}), 0);
    return Curve(2, 1).size();
  }();
  EXPECT_EQ(Gm3Words(Inters, {W(SS, 1), W(SS, 2), W(Listcurv, 3), Gm3Num(9)}), 0);
  EXPECT_EQ(Curve(3, 1).size(), at7);
}

TEST_F(Gm3Inters, SurfacesApartOrUnopenedGiveNoCurves) {
  PutGrid(1, 9, 9, Flat);
  PutGrid(2, 5, 5, Far);
  PutGrid(3, 1, 1, Far);  // one point: no grid to open
  const int32_t before = Gm3ObjectCount(gm3kind::ListEntry);
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(SS, 2), W(Listcurv, 4)}), 0);
  EXPECT_EQ(List(4).State, kGm3ListSpatial);
  EXPECT_EQ(List(4).Number, before + 1);
  EXPECT_EQ(Entry(before + 1), 0);
  EXPECT_EQ(Gm3ObjectCount(gm3kind::ListEntry), before + 1);  // no entry after the head
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(SS, 3), W(Listcurv, 5)}), 0);
  EXPECT_EQ(List(5).State, kGm3ListEmpty);
  EXPECT_EQ(Gm3Words(Listcurv, {Gm3Num(5), Gm3Num(1), W(CC, 1)}), 77);
  // The chain stores are the statement's alone: none is left in the scratch folder.
  EXPECT_FALSE(std::filesystem::exists(Gm3ScratchPath("gm3.vr1")));
  EXPECT_FALSE(std::filesystem::exists(Gm3ScratchPath("gm3.vr2")));
  EXPECT_FALSE(std::filesystem::exists("gm3.vr1"));
}

void Waves(double u, double v, double p[3]) {
  p[0] = 40 * u, p[1] = 40 * v, p[2] = std::sin(p[0]) * std::sin(p[1]);
}
void Ramp(double u, double v, double p[3]) { p[0] = u, p[1] = v, p[2] = u + v; }

TEST_F(Gm3Inters, SectionEdgeCases) {
  PutGrid(1, 161, 161, Waves);
  PutGrid(2, 9, 9, Flat);
  PutGrid(3, 17, 17, Ramp);
  PutPlane(1, 0, 0, 1, -0.5);
  PutPlane(2, 0, 0, 1, 0);
  PutPlane(3, 0, 0, 1, -0.001);
  // Far more than 256 coarse crossings at exponent 9: every bump's ring is found.
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(PL, 1), W(Listcurv, 1), Gm3Num(9)}), 0);
  const int32_t rings = Entry(List(1).Number);
  EXPECT_EQ(rings, 85);  // 13 x 13 half periods (the last ones cut short), a bump in every other one
  for (int k = 1; k <= rings; ++k) {
    const std::vector<TPoint> c = Curve(1, k);
    ASSERT_GE(c.size(), 3u) << k;
    for (const TPoint& e : c) ASSERT_NEAR(e.P1, 0.5, 1e-3) << k;
  }
  // Nodes exactly on the plane are not positive: a grid in the plane has no crossing.
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 2), W(PL, 2), W(Listcurv, 2)}), 0);
  EXPECT_EQ(List(2).State, kGm3ListEmpty);
  // A cut at a corner yields a curve of two points, which is dropped, the write position restored.
  const int32_t before = GpsWritePos, entries = Gm3ObjectCount(gm3kind::ListEntry);
  ASSERT_EQ(Gm3Words(Inters, {W(SS, 3), W(PL, 3), W(Listcurv, 3)}), 0);
  EXPECT_EQ(List(3).State, kGm3ListEmpty);
  EXPECT_EQ(GpsWritePos, before);
  EXPECT_EQ(Gm3ObjectCount(gm3kind::ListEntry), entries + 2);  // crossings were found: the start entry
}

}  // namespace
}  // namespace kv::test
