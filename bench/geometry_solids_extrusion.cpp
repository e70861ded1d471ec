// Extrusion of a 2000-element contour with 50 holes beside OCCT's prism of the same face
// meshed by BRepMesh; volume and area of 10^5 triangles (four shells) beside CGAL's volume and area of the
// same mesh; a solid file of 5 x 10^4 triangles (two shells) written and read back.
#include <benchmark/benchmark.h>

// CGAL before OCCT: OCCT's Handle macro breaks CGAL's headers.
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/gps/geo48.h"
#include "geometry/solids/model/extrusion.h"
#include "geometry/solids/model/mass_properties.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/solid_file.h"
#include "geometry/solids/model/solid_store.h"
#include "runtime/io/gps_file.h"

namespace {

using TLoop = std::vector<std::array<double, 2>>;

// The angle runs from 0.1 in steps of 2π/n, negated for a clockwise loop, so both directions start
// at the same point. The last point is not a repeat of the first; whoever uses the loop has to
// close it.
TLoop Circle(double cx, double cy, double r, int n, bool clockwise) {
  TLoop l;
  for (int i = 0; i < n; ++i) {
    const double a = (clockwise ? -1 : 1) * 2 * std::numbers::pi * i / n + 0.1;
    l.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return l;
}

std::vector<TLoop> Profile() {
  // The outer loop comes first and runs counter-clockwise, the holes after it run clockwise. The
  // OCCT benchmark relies on this order and takes loops[0] as the boundary.
  std::vector<TLoop> loops{Circle(0, 0, 100, 2000, false)};
  // Ten holes a row at a pitch of 14, centres from (-63, -30) to (63, 26). Neighbours in a row or
  // column have radii of at most 5 + 6 = 11, so they stay apart, and the farthest corner centre
  // lies about 70 from the origin, well inside radius 100. With 10 to 16 sides each the holes add
  // 647 points to the outer 2000.
  for (int i = 0; i < 50; ++i)
    loops.push_back(Circle(-63 + 14 * (i % 10), -30 + 14 * (i / 10), 4 + (i % 3), 10 + i % 7, true));
  return loops;
}

// Appends one closed loop to the GPS store and returns its first and last positions, both
// inclusive. A store must be open, and the loop must have at least one point, since p[0] is read
// for the final element.
std::array<int32_t, 2> WriteLoop(const TLoop& p) {
  // Writing starts at the high-water mark, so a loop lands behind the ones already stored instead
  // of over them.
  kv::GpsWritePos = kv::GpsHighWater;
  const int32_t first = kv::GpsWritePos;
  for (size_t i = 0; i < p.size(); ++i) {
    kv::TGpsElement e{2, 0, p[i][0], p[i][1], 0, 0, 0};
    // The modulo closes the loop: with 10 points, the element that starts at p[9] ends at p[0].
    const auto& q = p[(i + 1) % p.size()];
    kv::Geo48MakeLineElement(e, q[0], q[1]);
    kv::GpsWriteElement(e, kv::GpsWritePos);
  }
  // After the lines comes one more element that holds only the loop's first point; the returned
  // range takes it in.
  kv::GpsWriteElement(kv::TGpsElement{1, 0, p[0][0], p[0][1], 0, 0, 0}, kv::GpsWritePos);
  return {first, kv::GpsWritePos - 1};
}

void BM_KgmExtrudeProfile(benchmark::State& state) {
  const std::vector<TLoop> loops = Profile();
  kv::GpsCreateStore();
  kv::KgmObjectHeap = std::make_unique<kv::VMObjects>();
  std::vector<std::array<int32_t, 2>> records;
  // The contours are written once, ahead of the timing. The loop below reads them again through
  // their stored ranges, so only the modeller's work is measured.
  for (const TLoop& l : loops) records.push_back(WriteLoop(l));
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 30};
  int64_t triangles = 0;
  for (auto _ : state) {
    // The solid store is made and freed within the timed pass, so every extrusion starts on a
    // fresh store and its setup counts in the result.
    kv::KgmCreateStore();
    kv::TKgmRegion region;
    kv::KgmNewRegion(region, static_cast<int>(records.size()), 0);
    for (size_t i = 0; i < records.size(); ++i) {
      // Region entries are numbered from 1 while the records count from 0, hence the + 1 on both
      // lines.
      region[static_cast<int>(i) + 1].First = records[i][0];
      region[static_cast<int>(i) + 1].Last = records[i][1];
    }
    kv::KgmRegionBoxes(region);
    kv::KgmBuildRegionTree(region);
    int32_t root = 0;
    if (kv::KgmExtrudeRegion(region, a, b, root) != kv::TKgmExtrudeStatus::Ok) state.SkipWithError("extrusion failed");
    kv::KgmFreeRegion(region);
    // The count has to be read here, because root and its shell number refer to the store that is
    // freed next.
    triangles = kv::KgmShellAt(kv::KgmNodeAt(root).Shell).TriangleCount;
    kv::KgmFreeStore();
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  kv::KgmObjectHeap.reset();
  kv::GpsCloseStore();
}
BENCHMARK(BM_KgmExtrudeProfile)->Unit(benchmark::kMillisecond);

// Close() adds the edge from the last point back to the first, which the loop itself leaves out.
TopoDS_Wire Wire(const TLoop& loop) {
  BRepBuilderAPI_MakePolygon poly;
  for (const auto& p : loop) poly.Add(gp_Pnt(p[0], p[1], 0));
  poly.Close();
  return poly.Wire();
}

// Wires, face, prism and mesh are all built inside the timed loop, as the modeller's region is in
// its own benchmark.
void BM_OcctPrismAndBRepMesh(benchmark::State& state) {
  const std::vector<TLoop> loops = Profile();
  int64_t triangles = 0;
  for (auto _ : state) {
    BRepBuilderAPI_MakeFace face(Wire(loops[0]), true);
    // The holes can be added as they are: they already run against the outer loop, which is what
    // makes them openings in the face.
    for (size_t i = 1; i < loops.size(); ++i) face.Add(Wire(loops[i]));
    BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(0, 0, 30));
    BRepMesh_IncrementalMesh mesh(prism.Shape(), 1.0);
    triangles = 0;
    // The mesh is kept per face, so the total is summed over the prism's faces. A face without a
    // triangulation counts as zero, and the location is ignored because only the number matters.
    for (TopExp_Explorer x(prism.Shape(), TopAbs_FACE); x.More(); x.Next()) {
      TopLoc_Location where;
      const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(x.Current()), where);
      if (!t.IsNull()) triangles += t->NbTriangles();
    }
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_OcctPrismAndBRepMesh)->Unit(benchmark::kMillisecond);

// A torus of n x m quads as triangles (1-based vertex numbers).
struct TTorus {
  // Ordered ring by ring: the point at steps i and j has index i * m + j, counted from 0.
  std::vector<std::array<double, 3>> Vertices;
  std::vector<std::array<int, 3>> Triangles;
};
// The ring has radius 10 and the tube radius 3, moved along x by shift. It gives n * m vertices
// and 2 * n * m triangles: 125 x 100 makes 12500 and 25000.
TTorus Torus(int n, int m, double shift) {
  TTorus t;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      const double u = 2 * std::numbers::pi * i / n, v = 2 * std::numbers::pi * j / m;
      t.Vertices.push_back({(10 + 3 * std::cos(v)) * std::cos(u) + shift, (10 + 3 * std::cos(v)) * std::sin(u),
                            3 * std::sin(v)});
    }
  // Both indices wrap, so the last band joins the first and the surface is closed. For 125 x 100,
  // at(124, 99) is 12500 and at(125, 0) is 1 again.
  auto at = [&](int i, int j) { return (i % n) * m + (j % m) + 1; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      // The two halves of a quad run along their shared diagonal in opposite directions, so the
      // winding is consistent over the whole torus: clockwise seen from outside.
      t.Triangles.push_back({at(i + 1, j), at(i, j), at(i + 1, j + 1)});
      t.Triangles.push_back({at(i + 1, j + 1), at(i, j), at(i, j + 1)});
    }
  return t;
}

// The torus as a shell of the store, edges found and linked; its shell number.
uint16_t StoreShell(const TTorus& mesh) {
  const uint16_t number = kv::KgmAllocShell();
  kv::TKgmShell shell{};
  kv::KgmInitShell(shell);
  for (size_t i = 0; i < mesh.Vertices.size(); ++i)
    kv::KgmVertexAt(shell.FirstVertex + static_cast<int32_t>(i)) = {mesh.Vertices[i][0], mesh.Vertices[i][1],
                                                                      mesh.Vertices[i][2]};
  // Keyed by the smaller and larger vertex number, so two triangles that run along an edge in
  // opposite directions find the same entry. The value is the edge's number within the shell, from
  // 1, which is why store positions subtract 1.
  std::map<std::pair<int, int>, uint16_t> edges;
  uint16_t edgeCount = 0;
  for (size_t k = 0; k < mesh.Triangles.size(); ++k) {
    const auto t = static_cast<uint16_t>(k + 1);
    const auto& v = mesh.Triangles[k];
    uint16_t e[3];
    for (int s = 0; s < 3; ++s) {
      const int p = v[s], q = v[(s + 1) % 3];
      auto found = edges.find(std::minmax(p, q));
      if (found == edges.end()) {
        found = edges.emplace(std::minmax(p, q), ++edgeCount).first;
        // The first triangle to reach an edge creates it in its own direction and becomes T1; on
        // this closed mesh the second one finds it and becomes T2.
        kv::KgmEdgeAt(shell.FirstEdge + edgeCount - 1) = {static_cast<uint16_t>(q), static_cast<uint16_t>(p), 0, 0, t, 0, 1};
      } else {
        kv::KgmEdgeAt(shell.FirstEdge + found->second - 1).T2 = t;
      }
      e[s] = found->second;
    }
    // The links need a second pass, since a side's successor may not have a number until all three
    // sides are looked up. Edges 7, 8, 9 are linked 7 to 8, 8 to 9 and 9 to 7.
    for (int s = 0; s < 3; ++s) {
      kv::TKgmEdge& edge = kv::KgmEdgeAt(shell.FirstEdge + e[s] - 1);
      // An edge carries one link for each of its two triangles; T1 tells which of them belongs to
      // this one.
      if (edge.T1 == t) edge.Next1 = e[(s + 1) % 3];
      else edge.Next2 = e[(s + 1) % 3];
    }
    kv::KgmPlaneAt(shell.FirstPlane + t - 1) = {0, 0, 1, 0};
    // The triangle names just its first edge; the other two are reached through the links set
    // above.
    kv::KgmTriangleAt(shell.FirstTriangle + t - 1) = {e[0], t, static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                                                       static_cast<uint16_t>(v[2])};
  }
  shell.VertexCount = static_cast<uint16_t>(mesh.Vertices.size());
  shell.EdgeCount = edgeCount;
  shell.TriangleCount = shell.PlaneCount = static_cast<uint16_t>(mesh.Triangles.size());
  kv::KgmNextVertex += shell.VertexCount;
  kv::KgmNextEdge += shell.EdgeCount;
  kv::KgmNextTriangle += shell.TriangleCount;
  kv::KgmNextPlane += shell.PlaneCount;
  kv::KgmShellBox(shell);
  // The local record is copied into the store last, when its counts and box are filled in.
  kv::KgmShellAt(number) = shell;
  return number;
}

// Tori of 25000 triangles each (a shell's 37500 edges stay within its 16-bit numbers), shells
// chained through Next as solid 1.
void StoreTori(int count) {
  // Built from the last torus to the first, so each node can point to one that already exists. The
  // chain ends in 0 and its head is the unshifted torus. A shift of 40 leaves a gap of 14 between
  // tori 26 wide.
  int32_t next = 0;
  for (int i = count - 1; i >= 0; --i) {
    const int32_t node = kv::KgmNewNode();
    kv::KgmNodeAt(node) = {StoreShell(Torus(125, 100, 40.0 * i)), 0, next};
    next = node;
  }
  kv::KgmSetSolidRoot(1, next);
}

void BM_KgmVolumeAndArea(benchmark::State& state) {
  kv::KgmCreateStore();
  StoreTori(4);
  double volume = 0, area = 0;
  for (auto _ : state) {
    // Both accumulators are constructed anew in each pass, so no sum carries over from the
    // previous one.
    kv::TKgmVolume v;
    kv::TKgmArea a;
    v.Run(1);
    a.Run(1);
    volume = v.Sum, area = a.Sum;
    benchmark::DoNotOptimize(volume + area);
  }
  state.counters["volume"] = volume;
  state.counters["area"] = area;
  kv::KgmFreeStore();
}
BENCHMARK(BM_KgmVolumeAndArea)->Unit(benchmark::kMillisecond);

void BM_CgalVolumeAndArea(benchmark::State& state) {
  using TMesh = CGAL::Surface_mesh<CGAL::Exact_predicates_inexact_constructions_kernel::Point_3>;
  TMesh mesh;
  for (double shift : {0.0, 40.0, 80.0, 120.0}) {
    const TTorus t = Torus(125, 100, shift);
    // Starts empty for each torus, because triangle numbers count from 1 within their own torus,
    // not within the joint mesh.
    std::vector<TMesh::Vertex_index> v;
    for (const auto& p : t.Vertices) v.push_back(mesh.add_vertex({p[0], p[1], p[2]}));
    // Counter-clockwise seen from outside, as CGAL's orientation goes.
    for (const auto& f : t.Triangles) mesh.add_face(v[f[1] - 1u], v[f[0] - 1u], v[f[2] - 1u]);
  }
  double volume = 0, area = 0;
  for (auto _ : state) {
    volume = CGAL::to_double(CGAL::Polygon_mesh_processing::volume(mesh));
    area = CGAL::to_double(CGAL::Polygon_mesh_processing::area(mesh));
    benchmark::DoNotOptimize(volume + area);
  }
  // Four smooth tori would have volume 4 * 2π² * 10 * 9, about 7106, and area 4 * 4π² * 10 * 3,
  // about 4737; the triangulated ones come close to that.
  state.counters["volume"] = volume;
  state.counters["area"] = area;
}
BENCHMARK(BM_CgalVolumeAndArea)->Unit(benchmark::kMillisecond);

void BM_KgmSaveAndLoadSolid(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    // Each load takes new runs: the store starts again from the two stored tori.
    state.PauseTiming();
    kv::KgmCreateStore();
    StoreTori(2);
    state.ResumeTiming();
    std::string file;
    // The solid is saved to a string and loaded from it, so the time holds no disk access.
    if (kv::KgmSaveSolid(1, file) != kv::TKgmSolidFileStatus::Ok) state.SkipWithError("save failed");
    int32_t root = 0;
    if (kv::KgmLoadSolid(file, root) != kv::TKgmSolidFileStatus::Ok) state.SkipWithError("load failed");
    bytes = file.size();
    state.PauseTiming();
    kv::KgmFreeStore();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KgmSaveAndLoadSolid)->Unit(benchmark::kMillisecond);

}  // namespace
