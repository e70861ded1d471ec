// Where lines cross a cylinder, a hemisphere and a torus, beside OCCT's curve-surface intersection of
// the same line with the same (sphere) surface.
#include <gtest/gtest.h>

#include <GeomAPI_IntCS.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Line.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <vector>

#include "geometry/gm3/surfaces/gm3_primitive_crossings.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"

namespace kv {
namespace {

gp_Ax3 CrossingFrame(const TMat4& m) {
  return gp_Ax3(gp_Pnt(m[3][0], m[3][1], m[3][2]), gp_Dir(m[2][0], m[2][1], m[2][2]), gp_Dir(m[0][0], m[0][1], m[0][2]));
}

TGm3Line Through(TGm3Vec3 a, TGm3Vec3 b) {
  const TGm3Vec3 d = b - a;
  const double l = space::Length(d);
  return {{a.x, a.y, a.z}, {d.x / l, d.y / l, d.z / l}, 0};
}

// OCCT's crossings of the line, each nearest to one of ours.
std::vector<gp_Pnt> Theirs(const TGm3Line& l, const Handle(Geom_Surface) & s) {
  Handle(Geom_Line) line = new Geom_Line(gp_Pnt(l.P[0], l.P[1], l.P[2]), gp_Dir(l.D[0], l.D[1], l.D[2]));
  GeomAPI_IntCS cs(line, s);
  std::vector<gp_Pnt> out;
  for (int i = 1; cs.IsDone() && i <= cs.NbPoints(); ++i) out.push_back(cs.Point(i));
  return out;
}

double Nearest(const TGm3Vec3& p, const std::vector<gp_Pnt>& q) {
  double best = 1e30;
  for (const gp_Pnt& x : q) best = std::min(best, x.Distance(gp_Pnt(p.x, p.y, p.z)));
  return best;
}

TEST(Gm3CrossingsBesideOcct, LinesThroughATiltedCylinder) {
  alignas(8) TGm3CylinderRecord c{};
  Gm3CylinderSetup({1, 2, 0}, {2, 1, 20}, c, 4);
  Handle(Geom_CylindricalSurface) s = new Geom_CylindricalSurface(CrossingFrame(c.Frame), c.R);
  const TGm3Line lines[] = {Through({-10, 2, 5}, {10, 3, 6}), Through({1, -9, 9}, {3, 12, 12}),
                            Through({-6, -6, 2}, {8, 9, 16})};
  for (const TGm3Line& l : lines) {
    const std::vector<gp_Pnt> theirs = Theirs(l, s);
    ASSERT_EQ(theirs.size(), 2u);
    TGm3Vec3 a, b;
    ASSERT_EQ(Gm3LineCylinderPoint(l, c, 1, a), TGm3CrossingStatus::Ok);
    ASSERT_EQ(Gm3LineCylinderPoint(l, c, 2, b), TGm3CrossingStatus::Ok);
    EXPECT_LT(Nearest(a, theirs), 1e-9);
    EXPECT_LT(Nearest(b, theirs), 1e-9);
    EXPECT_GT(space::Length(b - a), 1);  // two different crossings, 1 before 2 along the line
    EXPECT_GT(space::Dot(b - a, {l.D[0], l.D[1], l.D[2]}), 0);
  }
  TGm3Vec3 p;
  EXPECT_EQ(Gm3LineCylinderPoint(Through({1, 2, 0}, {2, 1, 20}), c, 1, p), TGm3CrossingStatus::ParallelToAxis);
  EXPECT_EQ(Gm3LineCylinderPoint(Through({-10, 40, 5}, {10, 40, 6}), c, 1, p), TGm3CrossingStatus::Misses);
}

TEST(Gm3CrossingsBesideOcct, LinesThroughATruncatedCone) {
  alignas(8) TGm3ConeRecord c{};
  Gm3ConeSetup({0, 1, 0}, {1, 1, 12}, c, 5, 2);
  Handle(Geom_ConicalSurface) s = new Geom_ConicalSurface(CrossingFrame(c.Frame), -std::atan2(c.D, c.H), c.R1);
  const TGm3Line lines[] = {Through({-10, 1, 3}, {10, 2, 4}), Through({-3, -8, 1}, {4, 9, 10})};
  for (const TGm3Line& l : lines) {
    const std::vector<gp_Pnt> theirs = Theirs(l, s);  // the unbounded cone: both nappes
    TGm3Vec3 a, b;
    ASSERT_EQ(Gm3LineConePoint(l, c, 1, a), TGm3CrossingStatus::Ok);
    ASSERT_EQ(Gm3LineConePoint(l, c, 2, b), TGm3CrossingStatus::Ok);
    EXPECT_LT(Nearest(a, theirs), 1e-9);
    EXPECT_LT(Nearest(b, theirs), 1e-9);
    EXPECT_GT(space::Dot(b - a, {l.D[0], l.D[1], l.D[2]}), 0);
    // The normal there is OCCT's, outwards.
    for (const TGm3Vec3& p : {a, b}) {
      TGm3Vec3 n;
      ASSERT_EQ(Gm3ConeNormal(c, p, n), TGm3CrossingStatus::Ok);
      GeomAPI_ProjectPointOnSurf on(gp_Pnt(p.x, p.y, p.z), s);
      double U, V;
      on.LowerDistanceParameters(U, V);
      GeomLProp_SLProps props(s, U, V, 1, 1e-9);
      gp_Dir m = props.Normal();
      if (m.X() * n.x + m.Y() * n.y + m.Z() * n.z < 0) m.Reverse();
      EXPECT_NEAR(n.x, m.X(), 1e-9);
      EXPECT_NEAR(n.y, m.Y(), 1e-9);
      EXPECT_NEAR(n.z, m.Z(), 1e-9);
    }
  }
  TGm3Vec3 p;
  EXPECT_EQ(Gm3LineConePoint(Through({-10, 40, 3}, {10, 40, 4}), c, 1, p), TGm3CrossingStatus::NoCrossing);
}

TEST(Gm3CrossingsBesideOcct, ALineThroughAHemisphere) {
  alignas(8) TGm3HemisphereRecord h{};
  Gm3HemisphereSetup({0, 0, 0}, {0, 1, 1}, h, 3);
  Handle(Geom_SphericalSurface) s = new Geom_SphericalSurface(CrossingFrame(h.Frame), h.R);
  const TGm3Line l = Through({-5, 1, 1.5}, {5, 1.5, 2});
  const std::vector<gp_Pnt> theirs = Theirs(l, s);
  ASSERT_EQ(theirs.size(), 2u);
  for (int k : {1, 2}) {
    TGm3Vec3 p;
    ASSERT_EQ(Gm3LineHemispherePoint(l, h, k, p), TGm3CrossingStatus::Ok);
    EXPECT_LT(Nearest(p, theirs), 1e-9);
  }
  // A line whose second crossing lies on the cut-off side.
  const TGm3Line low = Through({0, 5, 0.5}, {0, -5, -0.5});
  TGm3Vec3 p;
  int ok = 0;
  for (int k : {1, 2}) ok += Gm3LineHemispherePoint(low, h, k, p) == TGm3CrossingStatus::Ok;
  EXPECT_EQ(ok, 1);
}

TEST(Gm3CrossingsBesideOcct, SkewLinesThroughATiltedTorus) {
  alignas(8) TGm3TorusRecord t{};
  Gm3TorusSetup({1, -2, 3}, {2, 1, 8}, t, 5, 1.5);
  Handle(Geom_ToroidalSurface) s = new Geom_ToroidalSurface(CrossingFrame(t.Frame), t.A, t.B);
  // Lines given in the torus's own frame: across both sides of the tube, across one side, and
  // a steep one through the hole.
  const auto placed = [&t](TGm3Vec3 p) {
    const TMat4& m = t.Frame;
    return TGm3Vec3{p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0], p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                    p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
  };
  const TGm3Line lines[] = {Through(placed({-8, 0.5, 0.2}), placed({8, 1, 0.9})),
                            Through(placed({-3, 5.5, -0.4}), placed({3, 4.5, 0.3})),
                            Through(placed({-5.5, 0.3, 3}), placed({-4, 0.2, -3}))};
  for (const TGm3Line& l : lines) {
    const std::vector<gp_Pnt> theirs = Theirs(l, s);
    std::vector<TGm3Vec3> ours;
    for (int k = 1; k <= 4; ++k) {
      TGm3Vec3 p;
      if (Gm3LineTorusPoint(l, t, k, p) == TGm3CrossingStatus::Ok) ours.push_back(p);
    }
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_GE(ours.size(), 2u);
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_LT(Nearest(ours[i], theirs), 1e-9);
      if (i > 0) EXPECT_GT(space::Dot(ours[i] - ours[i - 1], {l.D[0], l.D[1], l.D[2]}), 0);  // the line's order
    }
  }
}

}  // namespace
}  // namespace kv
