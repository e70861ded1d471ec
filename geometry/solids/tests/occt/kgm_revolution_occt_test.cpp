// Solids of revolution beside OCCT's revolved faces of the same profiles: every horizontal
// section of the polygonal solid is the circumscribed polygon of the true section, so its
// volume is OCCT's times tan(h) / h, h half the angular step.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax1.hxx>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/gm3/gm3_vectors.h"
#include "geometry/solids/model/mass_properties.h"
#include "geometry/solids/model/revolution.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_shell_check.h"

namespace kv::test {
namespace {

constexpr double kPi = std::numbers::pi;

class KgmRevolutionOcctTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KgmCreateStore();
    KgmResetTolerances();
  }
  void TearDown() override { KgmFreeStore(); }
};

// OCCT's solid of the profile in the plane y = 0 (X radial, profile Y along z) turned about
// the z axis by `angle`.
double OcctRevolvedVolume(const std::vector<TKgmPoint2>& profile, double angle) {
  BRepBuilderAPI_MakePolygon poly;
  for (const TKgmPoint2& p : profile) poly.Add(gp_Pnt(p.X, 0, p.Y));
  poly.Close();
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  BRepPrimAPI_MakeRevol revol(face, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), angle);
  GProp_GProps props;
  BRepGProp::VolumeProperties(revol.Shape(), props, 1e-13);
  return std::fabs(props.Mass());
}

TEST_F(KgmRevolutionOcctTest, VolumesAreOcctsRevolvedSolidsScaledByTheCircumscription) {
  struct TCase {
    const char* name;
    std::vector<TKgmPoint2> profile;
    double angle;
    int segments;
  };
  const TCase cases[] = {
      {"ring of an L", {{1, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 3}, {1, 3}}, 2 * kPi, 16},
      {"cone and cylinder on the axis", {{0, 0}, {3, 0}, {3, 2}, {1, 4}, {0, 4}}, 2 * kPi, 40},
      {"slanted ring, fine", {{2, 0}, {5, 1}, {4, 4}, {2.5, 3}}, 2 * kPi, 360},
      {"quarter turn on the axis", {{0, -1}, {2, -1}, {2, 1}, {0, 1}}, kPi / 2, 24},
      {"third of a turn of a ring", {{1, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 3}, {1, 3}}, 2 * kPi / 3, 24},
  };
  TMat4 frame{};
  Gm3FrameFromAxis(TGm3Vec3{0, 0, 0}, TGm3Vec3{0, 0, 1}, frame);
  for (const TCase& c : cases) {
    KgmCircleSegments = c.segments;
    int32_t node = 0;
    ASSERT_EQ(KgmRevolveProfile(c.profile, frame, c.angle, KgmProfileRadius(c.profile), false, node),
              TKgmRevolveStatus::Ok)
        << c.name;
    const TKgmShell shell = KgmShellAt(KgmNodeAt(node).Shell);
    const int32_t next = KgmNodeAt(node).Next;
    EXPECT_EQ(next, 0) << c.name;
    const TShellReport report = CheckShell(shell);
    EXPECT_TRUE(report.Faults.empty()) << c.name << ": " << report.Faults.front();
    const int turns = static_cast<int>(std::lround(c.segments * c.angle / (2 * kPi)));
    const double h = c.angle / turns / 2;
    const double expected = OcctRevolvedVolume(c.profile, c.angle) * std::tan(h) / h;
    EXPECT_NEAR(-report.Volume, expected, 1e-9 * expected) << c.name;
  }
}

}  // namespace
}  // namespace kv::test
