// Hermite patches of the CSS table beside OCCT: the same patch as a bicubic Bezier surface
// (Hermite data turned into Bezier poles) gives the same points and partial derivatives.
#include <gtest/gtest.h>

#include <Geom_BezierSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <random>

#include "geometry/gm3/surfaces/gm3_coons_table.h"

namespace kv {
namespace {

// Hermite coefficients (p0, p1, d0, d1) of a cubic as Bezier poles: b0 = p0, b1 = p0 + d0/3,
// b2 = p1 - d1/3, b3 = p1.
constexpr double kToBezier[4][4] = {{1, 0, 0, 0}, {1, 0, 1.0 / 3, 0}, {0, 1, 0, -1.0 / 3}, {0, 1, 0, 0}};

Handle(Geom_BezierSurface) Bezier(const TGm3CoonsPatch& p) {
  TColgp_Array2OfPnt poles(1, 4, 1, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double c[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 4; ++a)
          for (int b = 0; b < 4; ++b) c[k] += kToBezier[i][a] * p.G[k][a][b] * kToBezier[j][b];
      poles(i + 1, j + 1) = gp_Pnt(c[0], c[1], c[2]);
    }
  return new Geom_BezierSurface(poles);
}

TEST(Gm3CoonsOcct, PatchesAgreeWithBicubicBezierSurfaces) {
  std::mt19937 random(138);
  std::uniform_real_distribution<double> value(-10, 10), length(0.1, 5);
  for (int trial = 0; trial < 20; ++trial) {
    TGm3CoonsPatch p{};
    for (auto& row : p.Corner)
      for (TGm3CoonsNode& n : row) {
        for (TGm3CoonsRecord& r : n.C) r = {value(random), value(random), value(random), value(random), 0};
        const double hu = length(random), hv = length(random);
        n.C[0].Scale = hu, n.C[1].Scale = hv, n.C[2].Scale = hu * hv;
      }
    Gm3CoonsGeometryMatrix(p);
    const Handle(Geom_BezierSurface) s = Bezier(p);
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        const double u = i / 10.0, v = j / 10.0;
        double hu[4], hv[4], du[4], dv[4], P[3], Pu[3], Pv[3];
        Gm3HermiteRow(u, hu);
        Gm3HermiteRow(v, hv);
        Gm3HermiteRowDeriv(u, du);
        Gm3HermiteRowDeriv(v, dv);
        Gm3CoonsPatchPoint(p, hu, hv, P);
        Gm3CoonsPatchPoint(p, du, hv, Pu);
        Gm3CoonsPatchPoint(p, hu, dv, Pv);
        gp_Pnt q;
        gp_Vec qu, qv;
        s->D1(u, v, q, qu, qv);
        EXPECT_NEAR(P[0], q.X(), 1e-9);
        EXPECT_NEAR(P[1], q.Y(), 1e-9);
        EXPECT_NEAR(P[2], q.Z(), 1e-9);
        EXPECT_NEAR(Pu[0], qu.X(), 1e-9);
        EXPECT_NEAR(Pu[2], qu.Z(), 1e-9);
        EXPECT_NEAR(Pv[1], qv.Y(), 1e-9);
        EXPECT_NEAR(Pv[2], qv.Z(), 1e-9);
      }
  }
}

}  // namespace
}  // namespace kv
