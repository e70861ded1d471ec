// Transformed solids: copies keep the volume and leave the source alone, mirrors reverse the
// triangles so that winding and carried planes still agree and face outwards.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/gm3/gm3_vectors.h"
#include "geometry/solids/model/revolution.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/model/solid_transform.h"
#include "geometry/solids/tests/kgm_shell_check.h"

namespace kv::test {
namespace {

class KgmSolidTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KgmCreateStore();
    KgmResetTolerances();
    KgmCircleSegments = 12;
    TMat4 frame{};
    Gm3FrameFromAxis(TGm3Vec3{1, 2, 3}, TGm3Vec3{2, 2, 4}, frame);
    // A ring with a notch, off the world's axes: no symmetry hides a wrong plane.
    const std::vector<TKgmPoint2> profile{{1, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 3}, {1, 3}};
    EXPECT_EQ(KgmRevolveProfile(profile, frame, std::numbers::pi, 4, false, Root), TKgmRevolveStatus::Ok);
    Volume = -CheckShell(KgmShellAt(KgmNodeAt(Root).Shell)).Volume;
  }
  void TearDown() override { KgmFreeStore(); }
  // Faults none, the volume `expected`, every plane through its triangle with its normal on the
  // side the winding gives (the store's triangles run clockwise seen from outside).
  static void ExpectSound(const TKgmShell& s, double expected) {
    const TShellReport r = CheckShell(s);
    EXPECT_TRUE(r.Faults.empty()) << r.Faults.front();
    EXPECT_NEAR(-r.Volume, expected, 1e-9 * std::fabs(expected));
    for (int t = 0; t < s.TriangleCount; ++t) {
      const TKgmTriangle tr = KgmTriangleAt(s.FirstTriangle + t);
      const TKgmPlane pl = KgmPlaneAt(s.FirstPlane + tr.Plane - 1);
      const TKgmVertex a = KgmVertexAt(s.FirstVertex + tr.V1 - 1), b = KgmVertexAt(s.FirstVertex + tr.V2 - 1),
                       c = KgmVertexAt(s.FirstVertex + tr.V3 - 1);
      const double u[3] = {c.X - a.X, c.Y - a.Y, c.Z - a.Z}, w[3] = {b.X - a.X, b.Y - a.Y, b.Z - a.Z};
      const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      EXPECT_GT(n[0] * pl.A + n[1] * pl.B + n[2] * pl.C, 0) << "triangle " << t;
      for (const TKgmVertex& p : {a, b, c}) EXPECT_NEAR(pl.A * p.X + pl.B * p.Y + pl.C * p.Z + pl.D, 0, 1e-9);
    }
  }
  int32_t Root = 0;
  double Volume = 0;
};

TEST_F(KgmSolidTransformTest, CopiesUnderRigidMirrorAndScalingMatricesStayOutward) {
  const TKgmShell before = KgmShellAt(KgmNodeAt(Root).Shell);
  const TKgmVertex first = KgmVertexAt(before.FirstVertex);
  TMat4 rotate{};
  Mat4Identity(rotate);
  const double a = 0.7;
  rotate[0][0] = std::cos(a), rotate[0][1] = std::sin(a), rotate[1][0] = -std::sin(a), rotate[1][1] = std::cos(a);
  rotate[3][0] = 5, rotate[3][1] = -2, rotate[3][2] = 1;
  TMat4 mirror{};
  Mat4Identity(mirror);
  mirror[1][1] = -1;
  TMat4 scale{};
  const double c[3] = {1, 2, 3}, f[3] = {2, 1, -1};
  KgmScaleAbout(c, f, scale);
  struct TCase {
    const char* name;
    const TMat4* m;
    double factor;
  };
  for (const TCase& k : {TCase{"rigid", &rotate, 1}, TCase{"mirror", &mirror, 1}, TCase{"scale 2 1 -1", &scale, 2}}) {
    SCOPED_TRACE(k.name);
    const int32_t copy = KgmCopyNodeTreeTransformed(Root, *k.m);
    ASSERT_NE(copy, 0);
    EXPECT_NE(int{KgmNodeAt(copy).Shell}, int{KgmNodeAt(Root).Shell});
    ExpectSound(KgmShellAt(KgmNodeAt(copy).Shell), Volume * k.factor);
    // The source is as it was.
    const TKgmVertex again = KgmVertexAt(before.FirstVertex);
    EXPECT_EQ(again.X, first.X);
    EXPECT_EQ(again.Z, first.Z);
    ExpectSound(KgmShellAt(KgmNodeAt(Root).Shell), Volume);
  }
}

TEST_F(KgmSolidTransformTest, InPlaceKeepsTheShellAndNodeNumbers) {
  const uint16_t shell = KgmNodeAt(Root).Shell;
  const int32_t nodes = KgmNodeCount;
  TMat4 scale{};
  const double c[3] = {0, 0, 0}, f[3] = {-1, 3, 1};
  KgmScaleAbout(c, f, scale);
  KgmTransformNodeTree(Root, scale);
  EXPECT_EQ(int{KgmNodeAt(Root).Shell}, int{shell});
  EXPECT_EQ(KgmNodeCount, nodes);
  ExpectSound(KgmShellAt(shell), 3 * Volume);
}

}  // namespace
}  // namespace kv::test
