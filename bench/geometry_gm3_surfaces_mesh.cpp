// Outlines of 10^3 and 10^4 vertices (a star, a comb, a random blob) cut into the convex nodes
// of a mesh cell, and the difference of two such cells, beside GEOS on the same polygons: its
// constrained Delaunay triangulation and its difference.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geometry/gm3/surfaces/gm3_mesh.h"

namespace kv {
namespace {

// Times cutting an outline into a mesh cell and taking one cell from another, each beside GEOS on
// the same vertices. Make yields the same outline for the same arguments, which keeps the two
// sides comparable. MeshCell loads it into the mesh store, which all mesh calls share, so each
// round starts with an untimed Gm3MeshCreate and the store is freed after the loop. The GEOS
// polygons are built once, before timing.
struct TUV {
  double U, V;
};
using Outline = std::vector<TUV>;

// Outline kinds: 0 a star of five lobes, 1 a comb of even teeth, 2 a blob of random radii
// (smoothed: a level meets it a few times, so that its crossings fit the store's 65535).
Outline Make(int kind, int n, double cu = 0.5, double cv = 0.5, double scale = 0.45) {
  Outline p;
  std::mt19937 rng(n + kind);
  std::uniform_real_distribution<double> unit(0, 1);
  if (kind == 1) {
    // Each tooth takes four vertices and the base two more, so n = 1000 gives 250 teeth and 1002
    // vertices. A tooth and its gap share a pitch of 2w, here 0.0036.
    const int teeth = n / 4;
    const double w = 2 * scale / (2 * teeth);
    const double u0 = cu - scale, v0 = cv - scale;
    p.push_back({u0, v0});
    p.push_back({u0 + 2 * scale, v0});
    // Right to left, so that the outline runs counter-clockwise from the base line.
    for (int t = teeth - 1; t >= 0; --t) {
      const double x = u0 + 2 * t * w;
      p.push_back({x + 2 * w, v0 + 0.2 * scale});
      p.push_back({x + 1.7 * w, v0 + 1.9 * scale});
      p.push_back({x + 1.3 * w, v0 + 1.9 * scale});
      p.push_back({x + w, v0 + 0.2 * scale});
    }
    // The last vertex of the leftmost tooth moves from u0 + w to u0, so the closing edge to the
    // first vertex is upright.
    p.back() = {u0, v0 + 0.2 * scale};
    return p;
  }
  double phase[4];
  for (double& f : phase) f = 2 * std::numbers::pi * unit(rng);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * (i + 0.5) / n;
    double r = 0.7 + 0.25 * std::sin(5 * a) + 0.001 * unit(rng);
    if (kind == 2) {
      r = 0.85 + 1e-5 * unit(rng);
      // Four waves of 0.03 keep the radius between 0.73 and about 0.97 of scale, so at scale 0.45
      // the blob stays inside the unit square.
      for (int k = 0; k < 4; ++k) r += 0.03 * std::sin((k + 2) * a + phase[k]);
    }
    p.push_back({cu + scale * r * std::cos(a), cv + scale * r * std::sin(a)});
  }
  return p;
}

// Samples are numbered from 1 and each call writes from 1 again, so a cell must be built before
// the next outline is loaded. Returns 0 if the sort fails.
int32_t MeshCell(const Outline& p) {
  for (size_t i = 0; i < p.size(); ++i)
    Gm3Mesh().Put(gm3mesh::Sample, static_cast<int32_t>(i + 1), TGm3MeshSample{p[i].U, p[i].V});
  TGm3MeshOutline o;
  o.Count = static_cast<int32_t>(p.size());
  if (!Gm3MeshSortSamples(o)) return 0;
  return Gm3MeshBuildCells(o);
}

GEOSGeometry* GeosPolygon(GEOSContextHandle_t h, const Outline& p) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, static_cast<unsigned>(p.size() + 1), 2);
  // The index wraps at i = p.size() to repeat the first vertex, since a GEOS ring must be closed.
  // The ring takes over the sequence and the polygon the ring, so the caller destroys only the
  // polygon.
  for (size_t i = 0; i <= p.size(); ++i) GEOSCoordSeq_setXY_r(h, s, static_cast<unsigned>(i), p[i % p.size()].U, p[i % p.size()].V);
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
}

void MeshDecompose(benchmark::State& state) {
  const Outline p = Make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  int32_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Gm3MeshCreate();
    state.ResumeTiming();
    // Loading and sorting the samples count towards the time, as well as the cutting.
    const int32_t cell = MeshCell(p);
    if (cell == 0) {
      state.SkipWithError(("the store refused the outline: error " + std::to_string(Gm3MeshError()) + ", " +
                           std::to_string(Gm3MeshCount(gm3mesh::Crossing)) + " crossings")
                              .c_str());
      break;
    }
    nodes = Gm3MeshCount(gm3mesh::Node);
  }
  state.counters["nodes"] = nodes;
  Gm3MeshFree();
}

void GeosTriangulate(benchmark::State& state) {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry* g = GeosPolygon(h, Make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  for (auto _ : state) {
    GEOSGeometry* t = GEOSConstrainedDelaunayTriangulation_r(h, g);
    benchmark::DoNotOptimize(t);
    GEOSGeom_destroy_r(h, t);
  }
  GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
}

// A minus a smaller outline inside it, of at most 10^3 vertices: the pieces of 10^4 less 10^4
// vertices outgrow the store's 65535 spans. Both cells are made beforehand.
int HoleVertices(int n) { return std::min(n, 1000); }

void MeshDifference(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  // A star or blob lies wholly around its smaller copy: the star's radius never drops below
  // 0.2025, while the hole's stays under 0.191. The comb gets a blob instead, spanning at most v =
  // 0.306 to 0.694, across teeth that stand from 0.14 to 0.905.
  const Outline a = Make(kind, n), b = Make(kind == 1 ? 2 : kind, HoleVertices(n), 0.5, 0.5, 0.2);
  int32_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Gm3MeshCreate();
    const int32_t ca = MeshCell(a), cb = MeshCell(b);
    state.ResumeTiming();
    // A cell number of 0 means a failed build and is not passed on; it ends the run through the
    // same error as a failed difference.
    const int32_t out = ca && cb ? Gm3MeshIntersect(ca, cb) : 0;
    if (out == 0) {
      state.SkipWithError(("no difference: error " + std::to_string(Gm3MeshError()) + ", " +
                           std::to_string(Gm3MeshCount(gm3mesh::Node)) + " nodes, " +
                           std::to_string(Gm3MeshCount(gm3mesh::Span)) + " spans")
                              .c_str());
      break;
    }
    nodes = Gm3MeshCount(gm3mesh::Node);
  }
  state.counters["nodes"] = nodes;
  Gm3MeshFree();
}

void GeosDifference(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry* a = GeosPolygon(h, Make(kind, n));
  GEOSGeometry* b = GeosPolygon(h, Make(kind == 1 ? 2 : kind, HoleVertices(n), 0.5, 0.5, 0.2));
  for (auto _ : state) {
    GEOSGeometry* d = GEOSDifference_r(h, a, b);
    benchmark::DoNotOptimize(d);
    GEOSGeom_destroy_r(h, d);
  }
  GEOSGeom_destroy_r(h, a);
  GEOSGeom_destroy_r(h, b);
  GEOS_finish_r(h);
}

void Outlines(benchmark::internal::Benchmark* b) {
  // Six runs per benchmark; the order kind, then vertices, is the one that range(0) and range(1)
  // read.
  for (const int n : {1000, 10000})
    for (const int kind : {0, 1, 2}) b->Args({kind, n});
  b->ArgNames({"kind", "vertices"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(MeshDecompose)->Apply(Outlines);
BENCHMARK(GeosTriangulate)->Apply(Outlines);
BENCHMARK(MeshDifference)->Apply(Outlines);
BENCHMARK(GeosDifference)->Apply(Outlines);

}  // namespace
}  // namespace kv
