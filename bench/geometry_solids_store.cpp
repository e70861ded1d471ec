// The solid store beside CGAL's Surface_mesh on the same triangles: a solid number defined
// anew 10^4 times by shell copies (the store keeps every old copy: its growth is reported), and
// 10^5 triangles turned inside out (two shells of 50,000: a shell holds at most 65,535).
#include <benchmark/benchmark.h>

#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>

#include <vector>

#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_shell_check.h"

namespace {

using TKernel = CGAL::Simple_cartesian<double>;
using TMesh = CGAL::Surface_mesh<TKernel::Point_3>;

// The mesh numbers its corners from 1 while v is filled from 0, so each corner takes a - 1: corner
// 1 is v[0]. The vertices all go in first, since add_face needs the handles that add_vertex
// returned.
TMesh MeshOf(const kv::test::TTriangleMesh& m) {
  TMesh mesh;
  std::vector<TMesh::Vertex_index> v;
  for (const auto& p : m.Vertices) v.push_back(mesh.add_vertex(TKernel::Point_3(p[0], p[1], p[2])));
  for (const auto& t : m.Triangles) mesh.add_face(v[t[0] - 1], v[t[1] - 1], v[t[2] - 1]);
  return mesh;
}

constexpr int kRedefinitions = 10000;

// A pass starts from a new store and ends by freeing it, so both of these and the building of the
// first shell are timed along with the copies. The torus itself is made once, before the loop.
void BM_SolidStoreRedefineByShellCopy(benchmark::State& state) {
  const kv::test::TTriangleMesh torus = kv::test::TorusMesh(20, 12);  // 480 triangles
  double bytes = 0;
  for (auto _ : state) {
    kv::KgmCreateStore();
    // Held by value, so the source of the copies does not depend on where the table keeps its
    // records while KgmAllocShell adds more of them.
    const kv::TKgmShell first = kv::KgmShellAt(kv::test::BuildShell(torus));
    for (int i = 0; i < kRedefinitions; ++i) {
      // Shell numbers are 16 bits wide; the first shell and its 10,000 copies stay well below the
      // 65,535 such a number can hold.
      const uint16_t number = kv::KgmAllocShell();
      kv::TKgmShell copy{};
      kv::KgmCopyShell(first, copy);
      kv::KgmShellAt(number) = copy;
      const int32_t node = kv::KgmNewNode();
      kv::KgmNodeAt(node) = {number, 0, 0};
      // Solid 1 is pointed at the new node each time. Nothing in this loop releases the earlier
      // node or shell, which is why the tables grow with i.
      kv::KgmSetSolidRoot(1, node);
    }
    const kv::TKgmTables& t = *kv::KgmTables;
    // Set back to zero in every pass, so the counter shows the store of the last pass and not a
    // sum over the passes. The tables have to be read before KgmFreeStore below.
    bytes = 0;
    for (const kv::TDMA* table : {&t.Solid, &t.Node, &t.Shell, &t.Vertex, &t.ViewPoint, &t.Edge, &t.Triangle, &t.Plane})
      bytes += table->CapacityBytes;
    benchmark::DoNotOptimize(kv::KgmSolidRoot(1));
    kv::KgmFreeStore();
  }
  state.counters["store_MB"] = bytes / 1e6;
  // The first shell counts as well as its copies: 480 * 10,001 = 4,800,480 triangles.
  state.counters["triangles"] = 480.0 * (kRedefinitions + 1);
}
BENCHMARK(BM_SolidStoreRedefineByShellCopy)->Unit(benchmark::kMillisecond);

void BM_CgalSurfaceMeshRedefineByCopy(benchmark::State& state) {
  const TMesh torus = MeshOf(kv::test::TorusMesh(20, 12));
  for (auto _ : state) {
    std::vector<TMesh> kept;  // the store keeps its old copies too
    // With the room reserved, push_back never moves the meshes already kept, so the time is that
    // of the copies and of freeing them when kept goes out of scope at the end of the pass.
    kept.reserve(kRedefinitions);
    for (int i = 0; i < kRedefinitions; ++i) kept.push_back(torus);
    benchmark::DoNotOptimize(kept.back().number_of_faces());
  }
}
BENCHMARK(BM_CgalSurfaceMeshRedefineByCopy)->Unit(benchmark::kMillisecond);

// Two shells of 50,000 triangles each, reversed into a second pair of the same size.
void BM_SolidStoreReverse100kTriangles(benchmark::State& state) {
  kv::KgmCreateStore();
  const kv::test::TTriangleMesh torus = kv::test::TorusMesh(250, 100);
  kv::TKgmShell a[2], b[2];
  for (int k = 0; k < 2; ++k) {
    a[k] = kv::KgmShellAt(kv::test::BuildShell(torus));
    b[k] = kv::KgmShellAt(kv::test::BuildShell(torus));
  }
  // The direction swaps after each pass: a into b, then b into a. Each pass thus works on what the
  // last one wrote, and no fresh input has to be prepared inside the timing.
  bool forward = true;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      if (forward) kv::KgmReverseShellInto(a[k], b[k]);
      else kv::KgmReverseShellInto(b[k], a[k]);
    }
    forward = !forward;
    benchmark::ClobberMemory();
  }
  state.counters["triangles"] = 2.0 * a[0].TriangleCount;
  kv::KgmFreeStore();
}
BENCHMARK(BM_SolidStoreReverse100kTriangles)->Unit(benchmark::kMillisecond);

void BM_CgalReverseFaceOrientations100k(benchmark::State& state) {
  // 500 x 100 cells of two triangles give 100,000 faces in one mesh, as many as the two shells
  // hold together. The reversal is done in place, so every second pass brings back the first
  // orientation.
  TMesh mesh = MeshOf(kv::test::TorusMesh(500, 100));
  for (auto _ : state) {
    CGAL::Polygon_mesh_processing::reverse_face_orientations(mesh);
    benchmark::ClobberMemory();
  }
  state.counters["triangles"] = static_cast<double>(mesh.number_of_faces());
}
BENCHMARK(BM_CgalReverseFaceOrientations100k)->Unit(benchmark::kMillisecond);

}  // namespace
