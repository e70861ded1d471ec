// One planar face (a 2000-vertex outer loop with 50 holes) cut into triangles by the solid
// modeller's triangulator, beside CGAL's constrained Delaunay triangulation of the same loops
// and OCCT's BRepMesh of the same face made from wires.
#include <benchmark/benchmark.h>

// CGAL before OCCT: OCCT's Handle macro breaks CGAL's headers.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/solids/model/bad_triangles.h"
#include "geometry/solids/model/face_frame.h"
#include "geometry/solids/model/face_triangulator.h"
#include "geometry/solids/model/solid_store.h"

namespace {

using TLoop = std::vector<std::array<double, 2>>;

// Returns an open loop of n points; the edge from the last point back to the first is left to the
// caller.
TLoop Circle(double cx, double cy, double r, int n, bool clockwise) {
  TLoop l;
  for (int i = 0; i < n; ++i) {
    const double a = (clockwise ? -1 : 1) * 2 * std::numbers::pi * i / n + 0.1;
    l.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return l;
}

// The outer loop clockwise, the holes counter-clockwise: the side the triangulator fills with
// orientation 1 in the frame of the plane z = 0.
std::vector<TLoop> Face() {
  std::vector<TLoop> loops{Circle(0, 0, 100, 2000, true)};
  for (int i = 0; i < 50; ++i)
    loops.push_back(Circle(-63 + 14 * (i % 10), -30 + 14 * (i / 10), 4 + (i % 3), 10 + i % 7, false));
  return loops;
}

void BM_KgmTriangulatePlanarFace(benchmark::State& state) {
  const std::vector<TLoop> loops = Face();
  int64_t triangles = 0;
  for (auto _ : state) {
    kv::KgmCreateStore();
    kv::KgmBadTriangles = std::make_unique<kv::BadEdges_Obj>();
    kv::KgmPlaneAt(1) = {0, 0, 1, 0};
    // Plane 1 is now taken by z = 0, so the next free number moves past it.
    kv::KgmNextPlane = 2;
    kv::KgmSetEdgeBase(1);
    kv::KgmFaceFrame = std::make_unique<kv::LstPLV_OBJ>(1, 1, 1);
    // The frame of z = 0 may turn the plane over: each loop runs the way the frame needs.
    int v = 0, e = 0;
    // Number of each loop's first edge, kept for the projection after all loops are stored.
    std::vector<uint16_t> starts;
    for (size_t l = 0; l < loops.size(); ++l) {
      // v and e hold the last vertex and edge numbers used so far. A loop has as many edges as
      // points, so both grow by n and its numbers begin right after the previous loop's.
      const int first = v + 1, n = static_cast<int>(loops[l].size());
      for (const auto& p : loops[l]) kv::KgmVertexAt(++v) = {p[0], p[1], 0};
      kv::TKgmPoint2 lo{1e37, 1e37}, hi{-1e37, -1e37}, q;
      double area = 0;
      std::vector<kv::TKgmPoint2> pts;
      for (int i = first; i <= v; ++i) {
        kv::KgmFaceFrame->ProjectVertex(static_cast<uint16_t>(i), lo, hi, q);
        pts.push_back(q);
      }
      // Shoelace sum over the projected points: twice the signed area. Only its sign is used.
      for (int i = 0; i < n; ++i) area += pts[i].X * pts[(i + 1) % n].Y - pts[(i + 1) % n].X * pts[i].Y;
      // In frame coordinates the outer loop has to come out negative and a hole positive; a loop
      // with the other sign is walked backwards.
      const bool reverse = (area < 0) != (l == 0);
      for (int i = 0; i < n; ++i) {
        // Edge i goes from point a to point b. Reversed with n = 10, i = 0 gives 9 to 8 and i = 9
        // gives 0 to 9, so the end of one edge is still the start of the next and the loop closes.
        const int a = reverse ? n - 1 - i : i, b = reverse ? (2 * n - 2 - i) % n : (i + 1) % n;
        kv::TKgmEdge edge{};
        // V2 is the start and V1 the end of the edge in walking direction. Next1 follows the same
        // order and wraps from the loop's last edge to its first.
        edge.V2 = static_cast<uint16_t>(first + a);
        edge.V1 = static_cast<uint16_t>(first + b);
        edge.Next1 = static_cast<uint16_t>(e + 1 + (i + 1) % n);
        // The same number is passed to ProjectLoop below, so the two must be changed together. It
        // lies far above the triangle numbers of this face: 2647 points and 50 holes cut without
        // extra points give 2647 + 2 * 50 - 2 = 2745.
        edge.T1 = 60000;
        kv::KgmEdgeAt(e + 1 + i) = edge;
      }
      starts.push_back(static_cast<uint16_t>(e + 1));
      e += n;
    }
    // Moved past the boundary edges before the sweep, so that edges numbered from here do not
    // overwrite them.
    kv::KgmNextEdge = e + 1;
    kv::TKgmPoint2 lo, hi;
    for (uint16_t s : starts) kv::KgmFaceFrame->ProjectLoop(60000, s, hi, lo);
    kv::TKgmFrontList front;
    // The front starts with the edges of all loops, outer and holes together.
    for (int i = 1; i <= e; ++i) kv::KgmFrontInsert(front, static_cast<uint16_t>(i));
    if (kv::KgmTriangulateLoops(front, 1, 1) != kv::TKgmSweepStatus::Ok) state.SkipWithError("sweep failed");
    // Triangle numbers begin at 1 in the fresh store, so the next free one less 1 is the count. It
    // is read before the store goes.
    triangles = kv::KgmNextTriangle - 1;
    kv::KgmFaceFrame.reset();
    kv::KgmBadTriangles.reset();
    kv::KgmFreeStore();
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_KgmTriangulatePlanarFace)->Unit(benchmark::kMillisecond);

void BM_CgalConstrainedDelaunay(benchmark::State& state) {
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  using CDT = CGAL::Constrained_Delaunay_triangulation_2<K>;
  const std::vector<TLoop> loops = Face();
  size_t faces = 0;
  for (auto _ : state) {
    CDT cdt;
    for (const TLoop& l : loops) {
      std::vector<K::Point_2> pts;
      for (const auto& p : l) pts.emplace_back(p[0], p[1]);
      // The last argument closes the polygon, which the open point list needs.
      cdt.insert_constraint(pts.begin(), pts.end(), true);
    }
    // Counts the triangles of the whole convex hull, hole interiors included: 2 * 2647 - 2 - 2000
    // = 3292. The holes hold 547 of them, which leaves the 2745 of the face itself.
    faces = cdt.number_of_faces();
    benchmark::DoNotOptimize(faces);
  }
  state.counters["triangles (hull)"] = static_cast<double>(faces);
}
BENCHMARK(BM_CgalConstrainedDelaunay)->Unit(benchmark::kMillisecond);

void BM_OcctBRepMeshPlanarFace(benchmark::State& state) {
  const std::vector<TLoop> loops = Face();
  int triangles = 0;
  for (auto _ : state) {
    TopoDS_Face face;
    {
      std::vector<TopoDS_Wire> wires;
      for (const TLoop& l : loops) {
        BRepBuilderAPI_MakePolygon poly;
        for (const auto& p : l) poly.Add(gp_Pnt(p[0], p[1], 0));
        poly.Close();
        wires.push_back(poly.Wire());
      }
      BRepBuilderAPI_MakeFace make(gp_Pln(), wires[0]);
      // Face() gives the holes counter-clockwise, so they are reversed to bound the material
      // around them on the plane z = 0. Reversed() returns a general shape, hence the cast back to
      // a wire.
      for (size_t i = 1; i < wires.size(); ++i) make.Add(TopoDS::Wire(wires[i].Reversed()));
      face = make.Face();
    }
    BRepMesh_IncrementalMesh mesh(face, 1.0);
    TopLoc_Location loc;
    const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, loc);
    // A face that got no mesh reports 0 instead of dereferencing a null handle.
    triangles = t.IsNull() ? 0 : t->NbTriangles();
  }
  state.counters["triangles"] = triangles;
}
BENCHMARK(BM_OcctBRepMeshPlanarFace)->Unit(benchmark::kMillisecond);

}  // namespace
