// The intersection curves of two shells beside CGAL's surface_intersection of the same
// triangle meshes: the same closed loops through the same points.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/intersection.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/solids/boolean/tests/kgm_box_fixture.h"

namespace kv::test {
namespace {

using TKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using TMesh = CGAL::Surface_mesh<TKernel::Point_3>;
using TPolyline = std::vector<TKernel::Point_3>;

// Copies a stored shell into a CGAL mesh. Triangles name their vertices from 1 within the shell,
// so v has an unused slot 0 and the first vertex is at FirstVertex - 1 + 1.
TMesh ShellMesh(uint16_t number) {
  const TKgmShell s = KgmShellAt(number);
  TMesh mesh;
  std::vector<TMesh::Vertex_index> v(s.VertexCount + 1);
  for (int i = 1; i <= s.VertexCount; ++i) {
    const TKgmVertex p = KgmVertexAt(s.FirstVertex - 1 + i);
    v[i] = mesh.add_vertex({p.X, p.Y, p.Z});
  }
  for (int t = 1; t <= s.TriangleCount; ++t) {
    const TKgmTriangle tri = KgmTriangleAt(s.FirstTriangle - 1 + t);
    mesh.add_face(v[tri.V1], v[tri.V2], v[tri.V3]);
  }
  return mesh;
}

// The largest coordinate difference, not the Euclidean distance; the tolerances below apply per
// axis.
double Gap(const double p[3], const TKernel::Point_3& q) {
  return std::max({std::fabs(p[0] - q.x()), std::fabs(p[1] - q.y()), std::fabs(p[2] - q.z())});
}

double Gap(const TKernel::Point_3& p, const TKernel::Point_3& q) {
  return std::max({std::fabs(p.x() - q.x()), std::fabs(p.y() - q.y()), std::fabs(p.z() - q.z())});
}

// Whether our closed curve and CGAL's polyline are one loop: the same points in the same
// cyclic order, in either direction.
bool SameLoop(const TCurve& curve, const TPolyline& line) {
  if (line.size() < 2 || Gap(line.front(), line.back()) > 1e-9) return false;  // open
  // The closing point repeats the first one, so a loop of five stored points has n = 4 different
  // ones.
  const size_t n = curve.Points.size() - 1;
  if (line.size() - 1 != n) return false;
  // n stands for not found, as valid positions end at n - 1.
  size_t start = n;
  for (size_t j = 0; j < n; ++j)
    if (Gap(curve.Points[0].Point, line[j]) < 1e-9) start = j;
  if (start == n) return false;
  for (int direction : {1, -1}) {
    bool same = true;
    for (size_t i = 0; i < n && same; ++i) {
      // Adding n before the signed step keeps the sum from going below zero in unsigned
      // arithmetic. With n 4, start 1 and direction -1, i = 2 gives (1 + 4 - 2) % 4 = 3.
      const size_t j = (start + n + direction * static_cast<long>(i) % static_cast<long>(n)) % n;
      same = Gap(curve.Points[i].Point, line[j]) < 1e-9;
    }
    if (same) return true;
  }
  return false;
}

void ExpectSameLoops(const std::vector<TCurve>& ours, const std::vector<TPolyline>& theirs) {
  ASSERT_EQ(ours.size(), theirs.size());
  // A polyline is used up by its first match, so two equal curves of ours cannot both claim one
  // loop of CGAL's.
  std::vector<bool> used(theirs.size());
  for (size_t c = 0; c < ours.size(); ++c) {
    bool matched = false;
    for (size_t k = 0; k < theirs.size() && !matched; ++k)
      if (!used[k] && SameLoop(ours[c], theirs[k])) used[k] = matched = true;
    EXPECT_TRUE(matched) << "curve " << c << " of " << ours[c].Points.size() << " points";
  }
}

class KgmIntersectShellsCgalTest : public KgmBoxStoreTest {
 protected:
  // `loops` checks our count, and ExpectSameLoops then holds CGAL's to the same number. A failed
  // ASSERT leaves only this method, so the calling test goes on.
  void Compare(uint16_t a, uint16_t b, size_t loops) {
    TKgmPairList contours;
    ASSERT_EQ(KgmIntersectShells(a, b, contours, true, true, 1), 1);
    const std::vector<TCurve> ours = Curves(contours);
    EXPECT_EQ(ours.size(), loops);
    TMesh ma = ShellMesh(a), mb = ShellMesh(b);
    std::vector<TPolyline> theirs;
    CGAL::Polygon_mesh_processing::surface_intersection(ma, mb, std::back_inserter(theirs));
    ExpectSameLoops(ours, theirs);
  }
};

// The second pair passes three different offsets where the first passes 1 three times, so only
// there could a mix-up of the axes show.
TEST_F(KgmIntersectShellsCgalTest, BoxCurvesAreCgalsLoops) {
  Compare(Box(0, 0, 0, 2), Box(1, 1, 1, 2), 1);
  KgmResetCutPoints();
  Compare(Box(0, 0, 0, 2), Box(1.25, 1.5, 1.125, 2), 1);
}

TEST_F(KgmIntersectShellsCgalTest, LinkedToriMeetInTheLoopsCgalFinds) {
  const uint16_t a = BuildShell(TorusMesh(64, 32, 10, 3));
  TTriangleMesh other = TorusMesh(56, 28, 8, 2.5);
  // The right side is evaluated in full before the assignment, so y and z really swap. The swap
  // mirrors the mesh and thereby reverses its triangles' orientation; SameLoop accepts either
  // direction of travel.
  for (auto& v : other.Vertices) v = {v[0] + 2.1, v[2] + 0.05, v[1] + 0.03};
  const uint16_t b = BuildShell(other);
  // The second torus's tube runs through the first one's: CGAL finds three loops.
  Compare(a, b, 3);
}

}  // namespace
}  // namespace kv::test
