// Curves on a point-grid surface from a contour in its parameter square: a point at every
// grid line crossed, on the surface, with its normal; the grid read through the access cache.
#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "geometry/gm3/tests/gm3_surface_grid.h"

namespace kv::test {
namespace {

using namespace gm3word;
constexpr int kSurfaceCc = gm3word::CC;

// The saddle z = x y / 4 over [0, 4] x [0, 4]: bilinear in every cell, so the grid holds it
// exactly.
void Saddle(double u, double v, double& x, double& y, double& z) {
  x = 4 * u, y = 4 * v, z = x * y / 4;
}

class Gm3SurfaceCurves : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallSurfaceCacheHooks();
    Gm3Fixture::SetUp();
    PutGridSurface(1, 5, 5, Saddle);
  }
  // CC n = SS s, PROFILE, K of the elements.
  static int OnSurface(int n, int s, const std::vector<TGpsElement>& elements) {
    const int32_t first = GpsWritePos;
    const int32_t last = Write(first, elements);
    return Gm3Statement(kSurfaceCc, n, {W(SS, s), W(Profile), V(), W(K, 1), V(first), V(last), V(0)});
  }
  static std::vector<TGpsElement> Records(int n) {
    TGm3CurveHeader h{};
    Gm3GetCurve(static_cast<uint16_t>(n), h);
    std::vector<TGpsElement> r(static_cast<size_t>(h.Last - h.First + 1));
    GpsReadElements(r.data(), h.First, h.Last - h.First + 1);
    return r;
  }
  static TGm3CurveHeader Header(int n) {
    TGm3CurveHeader h{};
    Gm3GetCurve(static_cast<uint16_t>(n), h);
    return h;
  }
  // The point lies on the saddle and its vector is the grid's unit normal there: dP/dv x dP/du,
  // which on this grid (u along x, v along y) points down.
  static void ExpectOnSaddle(const TGpsElement& e) {
    EXPECT_NEAR(e.P1, e.X * e.Y / 4, 1e-9);
    const TGm3Vec3 n = Gm3CcRecordVector(e);
    const double nx = e.Y / 4, ny = e.X / 4, l = std::sqrt(nx * nx + ny * ny + 1);
    EXPECT_NEAR(n.x, nx / l, 1e-9);
    EXPECT_NEAR(n.y, ny / l, 1e-9);
    EXPECT_NEAR(n.z, -1 / l, 1e-6);
  }
};

TEST_F(Gm3SurfaceCurves, ALineCrossesTheColumns) {
  ASSERT_EQ(OnSurface(10, 1, {Line(0.1, 0.1), Line(0.9, 0.1)}), 0);
  const std::vector<TGpsElement> r = Records(10);
  const double us[] = {0.1, 0.25, 0.5, 0.75, 0.9};
  ASSERT_EQ(r.size(), 5u);
  double length = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_NEAR(r[i].X, 4 * us[i], 1e-9);
    EXPECT_NEAR(r[i].Y, 0.4, 1e-9);
    EXPECT_EQ(Copy(r[i].Kind), i + 1 == r.size() ? -5 : -4);  // negative: the normal points down
    ExpectOnSaddle(r[i]);
    if (i > 0) length += std::sqrt(std::pow(r[i].X - r[i - 1].X, 2) + std::pow(r[i].Y - r[i - 1].Y, 2) +
                                   std::pow(r[i].P1 - r[i - 1].P1, 2));
  }
  EXPECT_NEAR(Header(10).Length, length, 1e-12);
  // Starting on a grid line makes no step of length 0 there.
  ASSERT_EQ(OnSurface(11, 1, {Line(0.25, 0.1), Line(0.9, 0.1)}), 0);
  EXPECT_EQ(Records(11).size(), 4u);
}

TEST_F(Gm3SurfaceCurves, DiagonalsAndArcsCrossRowsAndColumns) {
  // A diagonal through the grid's nodes, then back along a different slope.
  ASSERT_EQ(OnSurface(10, 1, {Line(0, 0), Line(1, 0.6), Line(0.2, 0.9)}), 0);
  const std::vector<TGpsElement> r = Records(10);
  for (size_t i = 1; i + 1 < r.size(); ++i) {
    const double u = r[i].X / 4, v = r[i].Y / 4;
    const bool onGrid = std::fabs(u * 4 - std::round(u * 4)) < 1e-9 || std::fabs(v * 4 - std::round(v * 4)) < 1e-9;
    EXPECT_TRUE(onGrid || (std::fabs(u - 1) < 1e-9 && std::fabs(v - 0.6) < 1e-9)) << u << " " << v;
    ExpectOnSaddle(r[i]);
  }
  // A half circle about the centre, counter-clockwise from (0.8, 0.5) to (0.2, 0.5).
  ASSERT_EQ(OnSurface(11, 1, {Arc(3, 0.8, 0.5, 0.5, 0.5, 0.3), Line(0.2, 0.5)}), 0);
  const std::vector<TGpsElement> a = Records(11);
  // Crossings of u = 0.75, 0.5 and 0.25, of v = 0.75 twice, and the two ends.
  ASSERT_EQ(a.size(), 7u);
  double previous = -1;
  for (const TGpsElement& e : a) {
    const double u = e.X / 4, v = e.Y / 4;
    EXPECT_NEAR(std::hypot(u - 0.5, v - 0.5), 0.3, 1e-9);
    EXPECT_GE(v, 0.5 - 1e-12);
    const double angle = std::atan2(v - 0.5, u - 0.5);
    EXPECT_GT(angle, previous);
    previous = angle;
    ExpectOnSaddle(e);
  }
}

TEST_F(Gm3SurfaceCurves, ErrorsAndTheReversedSurface) {
  // A point outside the unit square: nothing is stored.
  EXPECT_EQ(OnSurface(10, 1, {Line(0.1, 0.1), Line(1.2, 0.1)}), 106);
  TGm3IndexEntry e{};
  Gm3GetObject(gm3kind::CurveIndex, 10, &e);
  EXPECT_EQ(e.State, 0);
  // No such surface; a surface that is no grid (rows of different lengths).
  EXPECT_EQ(OnSurface(10, 2, {Line(0.1, 0.1), Line(0.9, 0.1)}), 35);
  TGm3SurfaceHeader h{};
  h.FirstRecord = Gm3PointCount();
  for (int i = 0; i < 5; ++i) Gm3EmitPoint({static_cast<uint8_t>(i == 1 || i == 4 ? kGm3EndOfRun : 0), 1.0 * i, 0, 0}, 1);
  h.LastRecord = Gm3PointCount() - 1;
  Gm3PutSurface(2, h);
  EXPECT_EQ(OnSurface(10, 2, {Line(0.1, 0.1), Line(0.9, 0.1)}), 54);
  // The reversed flag turns the normals over.
  Gm3GetSurface(1, h);
  h.Reversed = 1;
  Gm3PutSurface(1, h);
  ASSERT_EQ(OnSurface(11, 1, {Line(0.1, 0.1), Line(0.9, 0.1)}), 0);
  for (const TGpsElement& r : Records(11)) EXPECT_LT(Gm3CcRecordVector(r).z, 0);
}

}  // namespace
}  // namespace kv::test
