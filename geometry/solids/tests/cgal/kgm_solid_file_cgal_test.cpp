// Solid files as another program reads them: a reader of the file layout of its own hands each
// shell to CGAL, which finds it closed, outward oriented (once the builder's clockwise
// triangles are turned) and of the volume the region and height give.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Surface_mesh.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/solids/model/extrusion.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/solid_file.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_test_contours.h"

namespace kv::test {
namespace {

using TKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using TMesh = CGAL::Surface_mesh<TKernel::Point_3>;

// The shells of a solid file in the order of its tree code.
std::vector<TMesh> ReadSolidFile(const std::string& bytes) {
  std::vector<TMesh> shells;
  int ones = 0;
  for (int i = 0; i < 100; ++i) ones += bytes[static_cast<size_t>(i)] == 1;
  size_t at = 100;
  auto take = [&](void* to, size_t n) {
    if (at + n > bytes.size()) throw std::runtime_error("short file");
    std::memcpy(to, bytes.data() + at, n);
    at += n;
  };
  for (int s = 0; s < ones; ++s) {
    uint16_t counts[3];
    take(counts, 6);
    at += 48;
    TMesh mesh;
    std::vector<TMesh::Vertex_index> v;
    for (int i = 0; i < counts[0]; ++i) {
      double p[3];
      take(p, 24);
      v.push_back(mesh.add_vertex({p[0], p[1], p[2]}));
    }
    for (int t = 0; t < counts[1]; ++t) {
      unsigned char r[15];
      take(r, 15);
      uint16_t a, b, c;
      std::memcpy(&a, r + 1, 2), std::memcpy(&b, r + 3, 2), std::memcpy(&c, r + 5, 2);
      // Clockwise seen from outside in the file: turned for CGAL.
      mesh.add_face(v[b - 1u], v[a - 1u], v[c - 1u]);
    }
    at += 32 * size_t{counts[2]};
    shells.push_back(std::move(mesh));
  }
  EXPECT_EQ(at, bytes.size());
  return shells;
}

TEST(KgmSolidFileCgal, ExtrudedShellsAreClosedOutwardAndOfTheirVolume) {
  GpsCreateStore();
  KgmObjectHeap = std::make_unique<VMObjects>();
  KgmCreateStore();
  KgmResetTolerances();
  // A square with a hole, an island in the hole and a polygonal circle beside, on a slant.
  const TPoly polys[4] = {Square(0, 0, 10), Square(2, 2, 6), Square(4, 4, 2), RegularPolygon(20, 5, 3, 60)};
  TKgmRegion r;
  ASSERT_TRUE(KgmNewRegion(r, 4, 0));
  for (int i = 0; i < 4; ++i) {
    const auto k = WriteContour(polys[i]);
    r[i + 1].First = k[0], r[i + 1].Last = k[1];
  }
  KgmRegionBoxes(r);
  KgmBuildRegionTree(r);
  const double a[3] = {0, 0, 0}, b[3] = {2, -1, 4};
  int32_t root = 0;
  ASSERT_EQ(KgmExtrudeRegion(r, a, b, root), TKgmExtrudeStatus::Ok);
  KgmFreeRegion(r);
  ASSERT_EQ(KgmSetSolidRoot(1, root), TKgmStoreStatus::Ok);
  std::string bytes;
  ASSERT_EQ(KgmSaveSolid(1, bytes), TKgmSolidFileStatus::Ok);
  const std::vector<TMesh> shells = ReadSolidFile(bytes);
  ASSERT_EQ(shells.size(), 3u);
  const double height = std::sqrt(21.0);
  double polygon = 0;
  for (int i = 0; i < 60; ++i) polygon += 0.5 * 9 * std::sin(2 * std::acos(-1.0) / 60);
  double total = 0;
  for (const TMesh& m : shells) {
    EXPECT_TRUE(CGAL::is_closed(m));
    EXPECT_TRUE(CGAL::Polygon_mesh_processing::is_outward_oriented(m));
    total += CGAL::to_double(CGAL::Polygon_mesh_processing::volume(m));
  }
  const double expected = height * (100 - 36 + 4 + polygon);
  EXPECT_NEAR(total, expected, 1e-9 * expected);
  KgmFreeStore();
  KgmObjectHeap.reset();
  GpsCloseStore();
}

}  // namespace
}  // namespace kv::test
