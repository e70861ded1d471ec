// Lines cast through solids: one point per face crossed, one where the line runs through an
// edge between two triangles, none where it only touches; the inside test with cavities.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/solids/model/line_crossings.h"
#include "geometry/solids/model/mesh_shell.h"
#include "geometry/solids/model/solid_store.h"

namespace kv::test {
namespace {

// An axis-aligned box, faces counter-clockwise from outside, each face cut along the diagonal
// from its first corner.
TKgmMesh BoxMesh(double x0, double y0, double z0, double x1, double y1, double z1) {
  TKgmMesh m;
  for (int k = 0; k < 8; ++k) m.Vertices.push_back({k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1 : z0});
  const uint32_t quads[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
  for (const auto& q : quads) {
    m.Triangles.push_back({q[0], q[1], q[2]});
    m.Triangles.push_back({q[0], q[2], q[3]});
  }
  return m;
}

int32_t MeshNode(const TKgmMesh& mesh, int32_t inner = 0) {
  const uint16_t shell = KgmAllocShell();
  EXPECT_EQ(KgmWriteMeshShell(mesh, shell), TKgmMeshStatus::Ok);
  const int32_t node = KgmNewNode();
  KgmNodeAt(node) = {shell, inner, 0};
  return node;
}

class KgmLineCrossingsTest : public ::testing::Test {
 protected:
  void SetUp() override { KgmCreateStore(); }
  void TearDown() override { KgmFreeStore(); }
  static std::vector<TKgmVertex> Cross(int32_t root, std::vector<double> p, std::vector<double> d) {
    std::vector<TKgmVertex> points;
    KgmLineCrossPoints(root, p.data(), d.data(), points);
    return points;
  }
};

TEST_F(KgmLineCrossingsTest, VerticalLinesThroughAUnitCube) {
  const int32_t cube = MeshNode(BoxMesh(0, 0, 0, 1, 1, 1));
  const std::vector<TKgmVertex> centre = Cross(cube, {0.3, 0.6, 7}, {0, 0, 1});
  ASSERT_EQ(centre.size(), 2u);
  EXPECT_EQ(centre[0].Z, 1);  // from the far end back
  EXPECT_EQ(centre[1].Z, 0);
  EXPECT_EQ(centre[1].X, 0.3);
  // Through the diagonals of the top and bottom faces: one point each.
  EXPECT_EQ(Cross(cube, {0.5, 0.5, 0}, {0, 0, -1}).size(), 2u);
  // Down a vertical edge, along a face: it only touches.
  EXPECT_EQ(Cross(cube, {1, 1, 0}, {0, 0, 1}).size(), 0u);
  EXPECT_EQ(Cross(cube, {0.5, 1, 0}, {0, 0, 1}).size(), 0u);
  EXPECT_EQ(Cross(cube, {2, 0.5, 0}, {0, 0, 1}).size(), 0u);
  // Along X and Y as well.
  const std::vector<TKgmVertex> x = Cross(cube, {5, 0.25, 0.75}, {-1, 0, 0});
  ASSERT_EQ(x.size(), 2u);
  EXPECT_EQ(x[0].X, 1);
  EXPECT_EQ(Cross(cube, {0.25, 0, 0.75}, {0, 1, 0}).size(), 2u);
}

TEST_F(KgmLineCrossingsTest, AGeneralDirectionCastsThroughACopyThatIsDroppedAfter) {
  const int32_t cube = MeshNode(BoxMesh(0, 0, 0, 1, 1, 1));
  const int32_t vertices = KgmNextVertex, shells = KgmNextShell;
  const std::vector<double> p{-1, 0.3, 0.2}, d{1, 0.2, 0.1};
  const std::vector<TKgmVertex> points = Cross(cube, p, d);
  ASSERT_EQ(points.size(), 2u);
  // On the line, at the faces x = 1 then x = 0.
  for (int k = 0; k < 2; ++k) {
    const double t = (points[k].X - p[0]) / d[0];
    EXPECT_NEAR(points[k].Y, p[1] + t * d[1], 1e-12);
    EXPECT_NEAR(points[k].Z, p[2] + t * d[2], 1e-12);
    EXPECT_NEAR(points[k].X, k == 0 ? 1 : 0, 1e-12);
  }
  EXPECT_EQ(KgmNextVertex, vertices);
  EXPECT_EQ(KgmNextShell, shells);
  EXPECT_EQ(Cross(cube, {5, 5, 5}, {1, 1, 0.3}).size(), 0u);
}

TEST_F(KgmLineCrossingsTest, InsideOnAFaceAndInACavity) {
  TKgmMesh hole = BoxMesh(4, 4, 4, 6, 6, 6);
  KgmReverseMesh(hole);
  const int32_t solid = MeshNode(BoxMesh(0, 0, 0, 10, 10, 10), MeshNode(hole));
  struct TCase {
    double p[3];
    bool inside;
  };
  const TCase cases[] = {{{1, 1, 1}, true},   {{5, 5, 5}, false}, {{5, 5, 8}, true},  {{5, 5, 10}, true},
                         {{5, 5, 6}, true},   {{0, 3, 3}, false}, {{11, 5, 5}, false}, {{5, 5, -1}, false},
                         {{4.5, 5, 2}, true}, {{5, 5, 4}, true}};
  // (0, 3, 3) lies on a wall that holds the line's direction: the line only touches the
  // surface there, so the wall's points are not inside (those of a top face are).
  for (const TCase& c : cases) EXPECT_EQ(KgmPointInSolid(solid, c.p), c.inside) << c.p[0] << " " << c.p[1] << " " << c.p[2];
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(KgmLineCrossingsTest, GridsOfLinesAlongAnAxisAndAcrossATurnedPlane) {
  const int32_t box = MeshNode(BoxMesh(0, 0, 0, 4, 2, 1));
  TMat4 xy{};
  Mat4Identity(xy);
  std::vector<TKgmVertex> points;
  // Steps of 1 across 4 x 2: lines at x = 1, 2, 3 and y = 1 (the far sides left out), two
  // points each.
  KgmGridCrossPoints(box, xy, 1, 1, points);
  ASSERT_EQ(points.size(), 6u);
  for (const TKgmVertex& p : points) {
    EXPECT_EQ(p.Y, 1);
    EXPECT_TRUE(p.Z == 0 || p.Z == 1);
  }
  // A plane turned about X by 30 degrees: its normal is no axis, the lines cross a copy.
  TMat4 turned{};
  Mat4Identity(turned);
  const double a = 0.5235987755982988;
  turned[1][1] = std::cos(a), turned[1][2] = std::sin(a), turned[2][1] = -std::sin(a), turned[2][2] = std::cos(a);
  const int32_t vertices = KgmNextVertex;
  KgmGridCrossPoints(box, turned, 0.5, 0.5, points);
  EXPECT_EQ(KgmNextVertex, vertices);
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.size() % 2, 0u);
  for (const TKgmVertex& p : points) {
    // On the box's surface.
    const double d = std::min({p.X, 4 - p.X, p.Y, 2 - p.Y, p.Z, 1 - p.Z});
    EXPECT_NEAR(d, 0, 1e-12);
  }
}

}  // namespace
}  // namespace kv::test
