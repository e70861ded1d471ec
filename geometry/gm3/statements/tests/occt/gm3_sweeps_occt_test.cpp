// Sweeps beside OCCT's surfaces of the same curves: a circle moved along a line is OCCT's
// extrusion of that circle, a circle turned about the z axis round a circle is its torus; the
// grids lie on them, and their offsets at the offset's distance from them.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Circle.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>

#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_sweeps.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;

class Gm3SweepsOcct : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallStatements();
    Gm3Fixture::SetUp();
  }
  static void Plane(int n, const std::vector<TGpsElement>& elements, std::vector<TCell> axes = {}) {
    const int32_t first = GpsWritePos;
    const int32_t last = Write(first, elements);
    axes.insert(axes.end(), {W(K, 1), V(first), V(last), V(0)});
    ASSERT_EQ(Gm3Statement(CC, n, axes), 0);
  }
  // The largest and smallest distance of the points emitted from `first` on to the surface.
  static void Distances(int32_t first, const Handle(Geom_Surface) & s, double& lo, double& hi) {
    lo = 1e30, hi = 0;
    for (int32_t r = first; r < Gm3PointCount(); ++r) {
      TGm3StreamPoint p{};
      Gm3StreamRead(r, p);
      GeomAPI_ProjectPointOnSurf proj(gp_Pnt(p.X, p.Y, p.Z), s);
      ASSERT_GT(proj.NbPoints(), 0);
      lo = std::min(lo, proj.LowerDistance());
      hi = std::max(hi, proj.LowerDistance());
    }
  }
};

TEST_F(Gm3SweepsOcct, ACircleAlongALineIsTheExtrusionAndARadialCircleTheTorus) {
  Plane(1, {Line(0, 0), Line(0, 10)}, {W(X), W(Z)});  // base up the z axis
  Plane(2, {Arc(3, 2, 0, 0, 0, 2), Line(2, 0)});      // circle of radius 2 in xy
  Plane(3, {Arc(3, 10, 0, 0, 0, 10), Line(10, 0)});   // circle of radius 10 in xy
  Plane(4, {Arc(3, 1, 0, 0, 0, 1), Line(1, 0)});      // the tube's section
  Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2);
  const Handle(Geom_Surface) cylinder = new Geom_SurfaceOfLinearExtrusion(circle, gp_Dir(0, 0, 1));
  const Handle(Geom_Surface) torus = new Geom_ToroidalSurface(gp_Ax3(), 10, 1);
  for (const double offset : {0.0, 0.3}) {
    TGm3SurfaceHeader h{};
    h.GridKind = 'p', h.Offset = offset, h.Step1 = 1, h.Step2 = 0.5;
    double lo = 0, hi = 0;
    int32_t first = Gm3PointCount();
    ASSERT_EQ(Gm3SweepParall(h, 1, 2, false), TGm3SweepStatus::Ok);
    Distances(first, cylinder, lo, hi);
    EXPECT_NEAR(lo, offset, 1e-9);
    EXPECT_NEAR(hi, offset, 1e-9);
    first = Gm3PointCount();
    ASSERT_EQ(Gm3SweepRadial(h, 3, 4), TGm3SweepStatus::Ok);
    Distances(first, torus, lo, hi);
    EXPECT_NEAR(lo, offset, 1e-9);
    EXPECT_NEAR(hi, offset, 1e-9);
    first = Gm3PointCount();
    ASSERT_EQ(Gm3SweepNormal(h, 3, 4), TGm3SweepStatus::Ok);
    Distances(first, torus, lo, hi);
    // The normal-plane sweep takes Su along the chord to half a spacing ahead: its normal
    // leans by half that chord's angle (0.025 here), which shortens the offset a little.
    EXPECT_NEAR(lo, offset, 1e-9 + offset * 1e-3);
    EXPECT_NEAR(hi, offset, 1e-9 + offset * 1e-3);
  }
}

}  // namespace
}  // namespace kv::test
