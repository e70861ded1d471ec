// Extruded solids: closed shells with the ring counts of the layout, the volume of the region
// times the height also along an oblique axis, islands as shells of their own built first.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/solids/model/builder_helpers.h"
#include "geometry/solids/model/extrusion.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_shell_check.h"
#include "geometry/solids/tests/kgm_test_contours.h"

namespace kv::test {
namespace {

class KgmExtrusionTest : public ::testing::Test {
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
  // The region of the polygons, its tree built; the solid's root node.
  int32_t Extrude(const std::vector<TPoly>& polys, const double a[3], const double b[3],
                  TKgmExtrudeStatus expected = TKgmExtrudeStatus::Ok) {
    TKgmRegion r;
    EXPECT_TRUE(KgmNewRegion(r, static_cast<int>(polys.size()), 0));
    for (size_t i = 0; i < polys.size(); ++i) {
      const auto k = WriteContour(polys[i]);
      r[static_cast<int>(i) + 1].First = k[0];
      r[static_cast<int>(i) + 1].Last = k[1];
    }
    KgmRegionBoxes(r);
    KgmBuildRegionTree(r);
    int32_t root = 0;
    EXPECT_EQ(KgmExtrudeRegion(r, a, b, root), expected);
    KgmFreeRegion(r);
    return root;
  }
  static std::vector<TKgmShell> Shells(int32_t root) {
    std::vector<TKgmShell> shells;
    for (int32_t n = root; n != 0; n = KgmNodeAt(n).Next) {
      const int32_t inner = KgmNodeAt(n).Inner;  // packed: read by value
      EXPECT_EQ(inner, 0);
      shells.push_back(KgmShellAt(KgmNodeAt(n).Shell));
    }
    return shells;
  }
  static void ExpectClosed(const TKgmShell& s, int euler) {
    const TShellReport report = CheckShell(s);
    EXPECT_TRUE(report.Faults.empty()) << report.Faults.front();
    EXPECT_EQ(report.Euler, euler);  // 2 - 2 x the through-holes
  }
};

TEST_F(KgmExtrusionTest, SquareWithAHoleAlongAnObliqueAxis) {
  const double a[3] = {1, 2, 3};
  const double d[3] = {1, 2, 2};  // length 3
  const double h = 5.0 / 3;
  const double b[3] = {a[0] + d[0] * h, a[1] + d[1] * h, a[2] + d[2] * h};
  const int32_t root = Extrude({Square(0, 0, 10), Square(3, 3, 4, true)}, a, b);
  ASSERT_NE(root, 0);
  const std::vector<TKgmShell> shells = Shells(root);
  ASSERT_EQ(shells.size(), 1u);
  const TKgmShell& s = shells[0];
  // 8 ring points: 16 vertices, 32 ring edges, 16 side triangles on 8 side planes; each end
  // face 8 + 2 - 2 = 8 triangles with 8 diagonals, on one plane.
  // Packed fields compared by value.
  EXPECT_EQ(int{s.VertexCount}, 16);
  EXPECT_EQ(int{s.TriangleCount}, 16 + 2 * 8);
  EXPECT_EQ(int{s.EdgeCount}, 32 + 2 * 8);
  EXPECT_EQ(int{s.PlaneCount}, 8 + 2);
  const TShellReport report = CheckShell(s);
  EXPECT_TRUE(report.Faults.empty()) << report.Faults.front();
  EXPECT_EQ(report.Euler, 0);  // a torus: one through-hole
  // The triangles run clockwise seen from outside (their planes' normals point outwards).
  EXPECT_NEAR(-report.Volume, 420, 1e-9 * 420);
  // Every triangle lies in its plane.
  for (int t = 1; t <= s.TriangleCount; ++t) {
    const TKgmTriangle tr = KgmTriangleAt(s.FirstTriangle + t - 1);
    const TKgmPlane pl = KgmPlaneAt(s.FirstPlane + tr.Plane - 1);
    for (uint16_t v : {tr.V1, tr.V2, tr.V3}) {
      const TKgmVertex p = KgmVertexAt(s.FirstVertex + v - 1);
      EXPECT_NEAR(pl.A * p.X + pl.B * p.Y + pl.C * p.Z + pl.D, 0, 1e-9) << "triangle " << t;
    }
  }
}

TEST_F(KgmExtrusionTest, AnIslandInTheHoleIsAShellOfItsOwnBuiltFirst) {
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 2};
  const int32_t root = Extrude({Square(0, 0, 10), Square(2, 2, 6, false), Square(4, 4, 2)}, a, b);
  const std::vector<TKgmShell> shells = Shells(root);
  ASSERT_EQ(shells.size(), 2u);
  // The root is the outer shell; the island's shell, built first, follows it.
  EXPECT_LT(shells[1].FirstVertex, shells[0].FirstVertex);
  EXPECT_NEAR(-CheckShell(shells[0]).Volume, (100 - 36) * 2, 1e-9);
  EXPECT_NEAR(-CheckShell(shells[1]).Volume, 4 * 2, 1e-9);
  ExpectClosed(shells[0], 0);
  ExpectClosed(shells[1], 2);
}

TEST_F(KgmExtrusionTest, SiblingsAndPolygonalCirclesGiveClosedShells) {
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, -3};  // towards -z: the frame turns round
  const TPoly circle = RegularPolygon(20, 0, 4, 40);
  const int32_t root = Extrude({Square(0, 0, 10), circle, RegularPolygon(5, 5, 3, 17)}, a, b);
  const std::vector<TKgmShell> shells = Shells(root);
  ASSERT_EQ(shells.size(), 2u);
  double area40 = 0, area17 = 0;
  for (int i = 0; i < 40; ++i) area40 += 0.5 * 16 * std::sin(2 * std::acos(-1.0) / 40);
  for (int i = 0; i < 17; ++i) area17 += 0.5 * 9 * std::sin(2 * std::acos(-1.0) / 17);
  double total = 0;
  // The circle, built after the square, is the root.
  ExpectClosed(shells[0], 2);
  ExpectClosed(shells[1], 0);
  for (const TKgmShell& s : shells) total += -CheckShell(s).Volume;
  EXPECT_NEAR(total, 3 * (100 - area17 + area40), 1e-9 * total);
}

TEST_F(KgmExtrusionTest, ArcsAreDividedByTheSettings) {
  struct TCase {
    bool Absolute;
    double Chord;
    int Segments;
    double Radius, SweepDegrees;
    size_t Points;  // the start point and the inner points
  };
  const TCase cases[] = {
      {false, 0, 20, 5, 100, 6},    // 18-degree steps: 5 inner points, 6 parts
      {false, 0, 20, -5, 100, 6},   // clockwise the same
      {false, 0, 6, 5, 200, 4},     // 60-degree steps: 3 inner points
      {true, 2.5, 20, 1, 180, 4},   // radius within the chord: 1.0300303782261617, 7 to the circle
      {true, 0.1, 20, 10, 100, 9},  // arccos(9.9 / 10.1) = 0.1993: 31, then 32 to the circle
      {true, 0.1, 20, 10, 360, 33}, // start and end in one place: exactly 32 steps, 33 parts
  };
  for (const TCase& c : cases) {
    KgmAbsoluteTolerance = c.Absolute;
    KgmChordTolerance = c.Chord;
    KgmCircleSegments = c.Segments;
    const double sweep = c.SweepDegrees * std::acos(-1.0) / 180;
    const double r = std::fabs(c.Radius), end = c.Radius > 0 ? sweep : -sweep;
    std::vector<TKgmPoint2> points;
    KgmArcPoints(c.Radius, {r * std::cos(end), r * std::sin(end)}, {r, 0}, {0, 0}, points);
    EXPECT_EQ(points.size(), c.Points) << c.Radius << " " << c.SweepDegrees;
    for (const TKgmPoint2& p : points) EXPECT_NEAR(std::hypot(p.X, p.Y), r, 1e-12);
    // Evenly spaced, the way the arc runs.
    if (points.size() > 2) {
      const double a1 = std::atan2(points[1].Y, points[1].X), a2 = std::atan2(points[2].Y, points[2].X);
      EXPECT_NEAR(a2 - a1, a1, 1e-9);
      EXPECT_EQ(a1 > 0, c.Radius > 0);
    }
  }
}

TEST_F(KgmExtrusionTest, ACircleOfOneArcBecomesAClosedCylinder) {
  // One arc from (5, 0) round to (5, 0): the full circle, 20 parts under the default settings.
  GpsWritePos = GpsHighWater;
  const int32_t first = GpsWritePos;
  GpsWriteElement(TGpsElement{3, 0, 5, 0, 0, 0, 5}, GpsWritePos);
  GpsWriteElement(TGpsElement{1, 0, 5, 0, 0, 0, 0}, GpsWritePos);
  TKgmRegion r;
  ASSERT_TRUE(KgmNewRegion(r, 1, 0));
  r[1].First = first, r[1].Last = first + 1;
  KgmRegionBoxes(r);
  KgmBuildRegionTree(r);
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 4};
  int32_t root = 0;
  ASSERT_EQ(KgmExtrudeRegion(r, a, b, root), TKgmExtrudeStatus::Ok);
  KgmFreeRegion(r);
  const TKgmShell s = KgmShellAt(KgmNodeAt(root).Shell);
  const int n = s.VertexCount / 2;
  EXPECT_GE(n, 20);
  EXPECT_LE(n, 21);
  const TShellReport report = CheckShell(s);
  EXPECT_TRUE(report.Faults.empty()) << report.Faults.front();
  EXPECT_EQ(report.Euler, 2);
  const double polygon = 0.5 * n * 25 * std::sin(2 * std::acos(-1.0) / n);
  EXPECT_NEAR(-report.Volume, 4 * polygon, 1e-9 * polygon);
}

TEST_F(KgmExtrusionTest, ToleranceOperandsOfTheRevolutionBuilders) {
  struct TCase {
    const char* Operand;  // M, TOLPROC or the two-profile M
    bool AbsoluteBefore;
    double Value;
    bool Absolute;
    double Chord;
    int Segments;
  };
  const TCase cases[] = {
      {"M", false, 0.005, true, 1.0, 33},    {"M", false, 0.5, true, 0.5, 33},
      {"TOLPROC", true, 1e-5, false, 2.5, 33}, {"TOLPROC", true, 0.005, false, 2.5, 20},
      {"TOLPROC", true, 1, false, 2.5, 16},  {"TOLPROC", true, 50, false, 2.5, 6},
      {"2M", true, 0.3, true, 0.3, 33},      {"2M", false, 1e-5, false, 2.5, 20},
      {"2M", false, 5, false, 2.5, 8},
  };
  for (const TCase& c : cases) {
    KgmAbsoluteTolerance = c.AbsoluteBefore;
    KgmChordTolerance = 2.5;
    KgmCircleSegments = 33;
    const std::string op = c.Operand;
    if (op == "M") KgmToleranceOperandM(c.Value);
    else if (op == "TOLPROC") KgmToleranceOperandTolproc(c.Value);
    else KgmTwoProfileOperandM(c.Value);
    EXPECT_EQ(KgmAbsoluteTolerance, c.Absolute) << op << " " << c.Value;
    EXPECT_NEAR(KgmChordTolerance, c.Chord, 1e-11) << op << " " << c.Value;
    EXPECT_EQ(KgmCircleSegments, c.Segments) << op << " " << c.Value;
  }
  std::vector<TKgmPoint2> profile{{1, 2}, {5e-8, 3}, {-4, 5}};
  KgmMirrorProfile(profile);
  EXPECT_EQ(profile[0].X, -1);
  EXPECT_EQ(profile[1].X, 0);
  EXPECT_EQ(profile[2].X, 4);
  KgmReverseProfile(profile);
  EXPECT_EQ(profile[0].Y, 5);
  EXPECT_EQ(profile[2].Y, 2);
  TKgmShell shell{};
  KgmInitShell(shell);
  KgmWidenShellBox(shell, {1, -2, 3});
  KgmWidenShellBox(shell, {-1, 2, 3});
  EXPECT_EQ(double{shell.BoxMin[0]}, -1);
  EXPECT_EQ(double{shell.BoxMax[1]}, 2);
  EXPECT_EQ(double{shell.BoxMax[2]}, 3);
}

}  // namespace
}  // namespace kv::test
