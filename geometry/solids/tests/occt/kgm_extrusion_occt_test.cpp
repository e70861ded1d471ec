// The extruded square with a hole along an oblique axis measures as OCCT's prism of the same
// face: volume, area, first moments, moments about the axes and about a line.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/gm3/gm3_vectors.h"
#include "geometry/solids/model/extrusion.h"
#include "geometry/solids/model/mass_properties.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_test_contours.h"

namespace kv::test {
namespace {

// The stores, the object heap and the tolerances are globals, so they are made anew for each test
// and released in the reverse order of their making.
class KgmExtrusionOcctTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    KgmObjectHeap = std::make_unique<VMObjects>();
    KgmCreateStore();
    KgmResetTolerances();
  }
  void TearDown() override {
    KgmFreeStore();
    KgmObjectHeap.reset();
    GpsCloseStore();
  }
};

// The polygon's points in the frame of the axis a -> b (the plane through a).
gp_Pnt World(const TMat4& f, double x, double y) {
  // Points are row vectors: rows 0 and 1 of the frame are the in-plane axes and row 3 is the
  // origin. Row 2 drops out because the polygon has z = 0.
  return {x * f[0][0] + y * f[1][0] + f[3][0], x * f[0][1] + y * f[1][1] + f[3][1], x * f[0][2] + y * f[1][2] + f[3][2]};
}

TopoDS_Wire Wire(const TMat4& f, const TPoly& p) {
  BRepBuilderAPI_MakePolygon poly;
  for (const auto& q : p) poly.Add(World(f, q[0], q[1]));
  poly.Close();
  return poly.Wire();
}

void ExpectRelative(double ours, double theirs, const char* what) {
  // The tolerance is relative above 1 and absolute below it, so an expected value near zero does
  // not demand an exact match. For 420 it is 4.2e-7.
  EXPECT_NEAR(ours, theirs, 1e-9 * std::fmax(1.0, std::fabs(theirs))) << what;
}

TEST_F(KgmExtrusionOcctTest, SquareWithAHoleMeasuresAsOcctsPrism) {
  const double a[3] = {1, 2, 3};
  const double h = 5.0 / 3;
  const double b[3] = {1 + h, 2 + 2 * h, 3 + 2 * h};  // 5 along (1, 2, 2) / 3
  // The hole is written clockwise, against the outer square. OCCT also needs an inner wire to run
  // opposite to the outer one to count as a hole.
  const TPoly outer = Square(0, 0, 10), hole = Square(3, 3, 4, false);
  TKgmRegion r;
  ASSERT_TRUE(KgmNewRegion(r, 2, 0));
  const auto k1 = WriteContour(outer), k2 = WriteContour(hole);
  // Region entries count from 1: the outer square is 1 and the hole 2, each given by its first and
  // last GPS record.
  r[1].First = k1[0], r[1].Last = k1[1], r[2].First = k2[0], r[2].Last = k2[1];
  KgmRegionBoxes(r);
  KgmBuildRegionTree(r);
  int32_t root = 0;
  ASSERT_EQ(KgmExtrudeRegion(r, a, b, root), TKgmExtrudeStatus::Ok);
  KgmFreeRegion(r);
  ASSERT_EQ(KgmSetSolidRoot(1, root), TKgmStoreStatus::Ok);

  // First and second moments depend on how the square is turned about the axis, so OCCT's face
  // must lie in the same frame as the extrusion. Volume and area alone would not show a wrong
  // turn.
  TMat4 frame{};
  Gm3FrameFromAxis(TGm3Vec3{a[0], a[1], a[2]}, TGm3Vec3{b[0], b[1], b[2]}, frame);
  BRepBuilderAPI_MakeFace face(Wire(frame, outer), true);
  TopoDS_Wire inner = Wire(frame, hole);
  face.Add(inner);
  ASSERT_TRUE(face.IsDone());
  BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(b[0] - a[0], b[1] - a[1], b[2] - a[2]));
  GProp_GProps volume, surface;
  BRepGProp::VolumeProperties(prism.Shape(), volume);
  BRepGProp::SurfaceProperties(prism.Shape(), surface);

  TKgmVolume v;
  ASSERT_EQ(v.Run(1), TKgmMassStatus::Ok);
  // By hand: (10 * 10 - 4 * 4) * 5 = 420. This checks the volume without relying on OCCT.
  ExpectRelative(v.Sum, 420, "volume");
  ExpectRelative(v.Sum, volume.Mass(), "volume against OCCT");
  TKgmArea s;
  s.Run(1);
  ExpectRelative(s.Sum, surface.Mass(), "area");
  TKgmCentre c;
  c.Run(1);
  const gp_Pnt g = volume.CentreOfMass();
  const double m = volume.Mass();
  // OCCT gives the centre already divided by the mass, while Result holds the undivided integrals,
  // so the centre is multiplied back.
  ExpectRelative(c.Result[0], g.X() * m, "first moment x");
  ExpectRelative(c.Result[1], g.Y() * m, "first moment y");
  ExpectRelative(c.Result[2], g.Z() * m, "first moment z");
  // OCCT's matrix is about the centre of mass: moved to the origin's axes.
  TKgmInertia in;
  in.Run(1);
  const gp_Mat I = volume.MatrixOfInertia();
  ExpectRelative(in.Result[0], I(1, 1) + m * (g.Y() * g.Y() + g.Z() * g.Z()), "Ix");
  ExpectRelative(in.Result[1], I(2, 2) + m * (g.Z() * g.Z() + g.X() * g.X()), "Iy");
  ExpectRelative(in.Result[2], I(3, 3) + m * (g.X() * g.X() + g.Y() * g.Y()), "Iz");
  // About an oblique line and about an axis-parallel one.
  const double n = std::sqrt(14.0);
  // Each row is a point and a unit direction; 1 / sqrt(14) normalises (1, 2, 3). The second line
  // passes through (0, 5, 0) along y, so it is the y axis itself.
  const std::array<std::array<double, 6>, 2> lines = {{{2, -1, 4, 1 / n, 2 / n, 3 / n}, {0, 5, 0, 0, 1, 0}}};
  for (const auto& l : lines) {
    TKgmAxisInertia axis({l[0], l[1], l[2]}, {l[3], l[4], l[5]});
    axis.Run(1);
    const double theirs = volume.MomentOfInertia(gp_Ax1(gp_Pnt(l[0], l[1], l[2]), gp_Dir(l[3], l[4], l[5])));
    ExpectRelative(axis.Sum, theirs, "about a line");
  }
}

}  // namespace
}  // namespace kv::test
