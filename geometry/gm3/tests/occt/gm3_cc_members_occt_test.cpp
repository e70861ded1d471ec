// The CC constructions beside OCCT's surfaces: RADIAL's points on OCCT's surface of revolution
// of the drive, their vectors its normals; PROJEC's points on OCCT's intersection of the two
// projecting surfaces (a cylinder and a plane).
#include <gtest/gtest.h>

#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <vector>

#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;

class Gm3MembersOcct : public Gm3Fixture {
 protected:
  // Stores the elements and defines CC n over their run, with any axis words placed ahead of the K
  // cells. A failed assertion here returns from this helper only, and the calling test goes on.
  static void Plane(int n, const std::vector<TGpsElement>& elements, std::vector<TCell> axes = {}) {
    const int32_t first = GpsWritePos;
    const int32_t last = Write(first, elements);
    axes.insert(axes.end(), {W(K, 1), V(first), V(last), V(0)});
    ASSERT_EQ(Gm3Statement(CC, n, axes), 0);
  }
  // Reads back the whole run of CC n; Last belongs to the run, hence the + 1 in both counts.
  static std::vector<TGpsElement> Records(int n) {
    TGm3CurveHeader h{};
    Gm3GetCurve(static_cast<uint16_t>(n), h);
    std::vector<TGpsElement> r(static_cast<size_t>(h.Last - h.First + 1));
    GpsReadElements(r.data(), h.First, h.Last - h.First + 1);
    return r;
  }
};

TEST_F(Gm3MembersOcct, RadialLiesOnTheSurfaceOfRevolution) {
  Plane(1, {Arc(3, 10, 0, 0, 0, 10), Line(10, 0)});
  // The drive starts 2 outside the base circle of radius 10, so the meridian below starts at x =
  // 12 and runs along (2, 0, 3).
  Plane(2, {Line(2, 0), Line(4, 3)});  // the drive's x out from the base, its y up
  Plane(3, {Line(0, 0), Line(1, 1)});
  ASSERT_EQ(Gm3Statement(CC, 10, {W(Radial), W(Bases), V(), W(CC, 1), W(Drives), V(), W(CC, 2), W(Profile), V(),
                                   W(CC, 3), W(Step, 0.02)}),
            0);
  // The drive set out from the base circle in the plane y = 0, turned about z.
  Handle(Geom_Line) meridian = new Geom_Line(gp_Pnt(12, 0, 0), gp_Dir(2, 0, 3));
  // The line is endless, so it is trimmed to 10 either side of its start. That covers the drive's
  // length of about 3.6, and with x no lower than about 6.5 the meridian stays clear of the axis.
  Handle(Geom_SurfaceOfRevolution) surface =
      new Geom_SurfaceOfRevolution(new Geom_TrimmedCurve(meridian, -10, 10), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
  const std::vector<TGpsElement> r = Records(10);
  // Without enough records the loop below would prove little.
  ASSERT_GT(r.size(), 40u);
  for (const TGpsElement& e : r) {
    const gp_Pnt p(e.X, e.Y, e.P1);
    GeomAPI_ProjectPointOnSurf foot(p, surface);
    // OCCT raises an exception when the nearest distance is asked for and there is no projection,
    // so the count comes first.
    ASSERT_GT(foot.NbPoints(), 0);
    EXPECT_LT(foot.LowerDistance(), 1e-7);
    double u, v;
    foot.LowerDistanceParameters(u, v);
    GeomLProp_SLProps props(surface, u, v, 1, 1e-9);
    ASSERT_TRUE(props.IsNormalDefined());
    const TGm3Vec3 n = Gm3CcRecordVector(e);
    const gp_Dir m = props.Normal();
    // The two normals may point to opposite sides, hence the absolute value. A product of 1 also
    // requires the record's vector to have unit length.
    EXPECT_NEAR(std::fabs(n.x * m.X() + n.y * m.Y() + n.z * m.Z()), 1, 1e-6);
  }
}

TEST_F(Gm3MembersOcct, ProjecLiesOnTheIntersectionOfItsProjectingSurfaces) {
  Plane(1, {Arc(3, 10, 0, 0, 0, 10), Line(10, 0)});
  // Drawn in x and z, this line is z = x / 2, so its projecting plane has the normal (-0.5, 0, 1).
  // It reaches from x = -20 to 20, well past the circle on both sides.
  Plane(2, {Line(-20, -10), Line(20, 10)}, {W(X), W(Z)});
  ASSERT_EQ(Gm3Statement(CC, 10, {W(Projec), W(Bases), V(), W(CC, 1), W(CC, 2), W(Step, 0.5)}), 0);
  Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(gp_Ax3(gp::Origin(), gp::DZ()), 10);
  Handle(Geom_Plane) plane = new Geom_Plane(gp::Origin(), gp_Dir(-0.5, 0, 1));
  GeomAPI_IntSS section(cylinder, plane, 1e-9);
  ASSERT_TRUE(section.IsDone());
  ASSERT_GE(section.NbLines(), 1);
  for (const TGpsElement& e : Records(10)) {
    // A start value far above the tolerance, so a record with no projection on any of the curves
    // fails the check.
    double best = 1e9;
    // OCCT numbers the section's curves from 1 and may return the section in several pieces; a
    // record need only lie on the nearest.
    for (int k = 1; k <= section.NbLines(); ++k) {
      GeomAPI_ProjectPointOnCurve foot(gp_Pnt(e.X, e.Y, e.P1), section.Line(k));
      if (foot.NbPoints() > 0) best = std::min(best, foot.LowerDistance());
    }
    EXPECT_LT(best, 1e-7);
  }
}

}  // namespace
}  // namespace kv::test
