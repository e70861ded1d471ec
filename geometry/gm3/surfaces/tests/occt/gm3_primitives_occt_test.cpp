// The primitives' points and offset normals beside OCCT's elementary surfaces on the same
// frames: u is the turn around the axis, v the axis, the meridian or the tube.
#include <gtest/gtest.h>

#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <functional>

#include "geometry/gm3/surfaces/gm3_primitives.h"

namespace kv {
namespace {

gp_Ax3 Frame(const TMat4& m) {
  return gp_Ax3(gp_Pnt(m[3][0], m[3][1], m[3][2]), gp_Dir(m[2][0], m[2][1], m[2][2]), gp_Dir(m[0][0], m[0][1], m[0][2]));
}

// Our point and offset point at (u, v) beside OCCT's point and unit normal at (U, V).
void ExpectSame(const std::function<void(double*, double, double, double)>& ours, const Handle(Geom_Surface) & theirs,
                const std::function<void(double, double, double&, double&)>& parameters, double u, double v) {
  double U, V;
  parameters(u, v, U, V);
  gp_Pnt p;
  gp_Vec du, dv;
  theirs->D1(U, V, p, du, dv);
  const gp_Dir n(du.Crossed(dv));
  double a[3], b[3];
  ours(a, 0, u, v);
  ours(b, 0.75, u, v);
  const double want[3] = {p.X(), p.Y(), p.Z()}, normal[3] = {n.X(), n.Y(), n.Z()};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a[k], want[k], 1e-9) << "u " << u << " v " << v << " axis " << k;
    EXPECT_NEAR((b[k] - a[k]) / 0.75, normal[k], 1e-9) << "u " << u << " v " << v << " axis " << k;
  }
}

const double kParameters[] = {0, 0.0625, 0.25, 0.3, 0.5, 0.71, 0.875, 1};

TEST(Gm3PrimitivesBesideOcct, Cylinder) {
  alignas(8) TGm3CylinderRecord r{};
  Gm3CylinderSetup({1, -2, 3}, {4, 2, 15}, r, -2.5);
  EXPECT_EQ(r.R, 2.5);
  Handle(Geom_CylindricalSurface) s = new Geom_CylindricalSurface(Frame(r.Frame), r.R);
  for (double u : kParameters)
    for (double v : kParameters)
      ExpectSame([&](double* p, double d, double a, double b) { Gm3CylinderPointOf(r, p, d, a, b); }, s,
                 [&](double a, double b, double& U, double& V) { U = 2 * M_PI * a, V = b * r.H; }, u, v);
}

TEST(Gm3PrimitivesBesideOcct, ConeNarrowingAndWidening) {
  for (const auto& [r1, r2] : {std::pair{5.0, 2.0}, std::pair{1.5, 4.0}}) {
    alignas(8) TGm3ConeRecord r{};
    Gm3ConeSetup({0, 1, -1}, {-3, 5, 6}, r, r1, r2);
    const double l = std::hypot(r.H, r.D);
    Handle(Geom_ConicalSurface) s = new Geom_ConicalSurface(Frame(r.Frame), -std::atan2(r.D, r.H), r.R1);
    for (double u : kParameters)
      for (double v : kParameters)
        ExpectSame([&](double* p, double d, double a, double b) { Gm3ConePointOf(r, p, d, a, b); }, s,
                   [&](double a, double b, double& U, double& V) { U = 2 * M_PI * a, V = b * l; }, u, v);
  }
}

TEST(Gm3PrimitivesBesideOcct, SphereAndHemisphereAwayFromThePoles) {
  alignas(8) TGm3SphereRecord sphere{};
  Gm3SphereSetup({2, 3, -4}, sphere, 6);
  Handle(Geom_SphericalSurface) s = new Geom_SphericalSurface(Frame(sphere.Frame), 6);
  const double vs[] = {0.01, 0.1, 0.3, 0.5, 0.62, 0.9, 0.99};  // outside the last degree
  for (double u : kParameters)
    for (double v : vs)
      ExpectSame([&](double* p, double d, double a, double b) { Gm3SpherePointOf(sphere, p, d, a, b); }, s,
                 [](double a, double b, double& U, double& V) { U = 2 * M_PI * a, V = (2 * b - 1) * M_PI / 2; }, u, v);
  alignas(8) TGm3HemisphereRecord hemi{};
  Gm3HemisphereSetup({1, 1, 1}, {2, -1, 3}, hemi, 4);
  Handle(Geom_SphericalSurface) h = new Geom_SphericalSurface(Frame(hemi.Frame), 4);
  for (double u : kParameters)
    for (double v : {0.0, 0.2, 0.5, 0.8, 0.98})
      ExpectSame([&](double* p, double d, double a, double b) { Gm3HemispherePointOf(hemi, p, d, a, b); }, h,
                 [](double a, double b, double& U, double& V) { U = 2 * M_PI * a, V = b * M_PI / 2; }, u, v);
}

TEST(Gm3PrimitivesBesideOcct, Torus) {
  alignas(8) TGm3TorusRecord r{};
  Gm3TorusSetup({0, 0, 2}, {1, 1, 3}, r, 7, -2);
  Handle(Geom_ToroidalSurface) s = new Geom_ToroidalSurface(Frame(r.Frame), 7, 2);
  for (double u : kParameters)
    for (double v : kParameters)
      ExpectSame([&](double* p, double d, double a, double b) { Gm3TorusPointOf(r, p, d, a, b); }, s,
                 [](double a, double b, double& U, double& V) { U = 2 * M_PI * a, V = 2 * M_PI * b; }, u, v);
}

}  // namespace
}  // namespace kv
