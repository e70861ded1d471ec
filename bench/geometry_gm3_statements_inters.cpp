// INTERS on 200 x 200 point grids of smooth bumps: the plane section at grid exponent 9 beside
// OCCT's BRepAlgoAPI_Section of the same plane with a face on a B-spline surface through the
// same grid points, and the two-surface intersection at exponent 7 of two such grids beside
// GeomAPI_IntSS on their two B-spline surfaces. The B-splines are made once, outside the
// timing, as the grids are stored once.
#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <functional>

#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/statements/gm3_curve_lists.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gm3/surfaces/gm3_surface_intersection.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

constexpr int kSide = 200;
using TBump = std::function<double(double x, double y)>;

// Height 10 at (100, 100), fading to under 0.5 at the grid's border. It falls to 5 at 40 * sqrt(2
// ln 2), about 47.1, from the centre, so the section at z = 5 is a closed ring well inside the
// grid.
double Bump(double x, double y) { return 10 * std::exp(-((x - 100) * (x - 100) + (y - 100) * (y - 100)) / (2 * 40.0 * 40)); }
// A floor near 8 sinking to 2 at (80, 120). Bump lies above it at (100, 100), about 10 against
// 2.9, and below it all along the border, so the two surfaces cross inside the grid.
double Dent(double x, double y) { return 8 - 6 * std::exp(-((x - 80) * (x - 80) + (y - 120) * (y - 120)) / (2 * 50.0 * 50)); }

// Has to be constructed before any surface is stored and must outlive the loop; the destructor
// closes in the reverse order, the module before the store it was started on.
struct TModule {
  TModule() {
    GpsCreateStore();
    Gm3ModuleStart();
  }
  ~TModule() {
    Gm3ModuleEnd();
    GpsCloseStore();
  }
};

void PutBump(uint8_t s, const TBump& z) {
  TGm3SurfaceHeader h{};
  // Surfaces share one point stream, so each notes its own inclusive range: if the first starts at
  // index c, the second starts at c + 40000.
  h.GridKind = 'w';
  h.FirstRecord = Gm3PointCount();
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i)
      Gm3EmitPoint({static_cast<uint8_t>(i + 1 == kSide ? kGm3EndOfRun : 0), double(i), double(j), z(i, j)}, 1);
  h.LastRecord = Gm3PointCount() - 1;
  Gm3PutSurface(s, h);
}

Handle(Geom_BSplineSurface) BSplineBump(const TBump& z) {
  TColgp_Array2OfPnt points(1, kSide, 1, kSide);
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j) points(i + 1, j + 1) = gp_Pnt(i, j, z(i, j));
  // Degree 3 in both directions with C2 continuity, fitted to the points within 1e-3. The first
  // index follows x and the second y.
  return GeomAPI_PointsToBSplineSurface(points, 3, 3, GeomAbs_C2, 1e-3).Surface();
}

void BM_Gm3IntersPlaneExponent9(benchmark::State& state) {
  TModule module;
  PutBump(1, Bump);
  TGm3SectionCut cut;
  // Coefficients of 0x + 0y + 1z - 5 = 0, the plane z = 5 that the OCCT section uses too.
  cut.Record.Plane = {0, 0, 1, -5};
  int64_t points = 0;
  for (auto _ : state) {
    // Empties the element file in each pass, so that GpsWritePos - 1 is the number of elements
    // this pass has written. The surface is stored once, outside the loop.
    TruncGpsFile(0);
    Gm3IntersPlane(1, 1, 9, cut, TGm3SectionMode::Plane, false);
    // Summed over the passes, so the total is handed to SetItemsProcessed without multiplying by
    // the iterations.
    points += GpsWritePos - 1;
  }
  state.SetItemsProcessed(points);
}

void BM_OcctSectionPlaneFace(benchmark::State& state) {
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(BSplineBump(Bump), 1e-6);
  const gp_Pln plane(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1));
  // The items here are edges, not points, so the times of the two section benchmarks can be
  // compared but not their item rates.
  int64_t edges = 0;
  for (auto _ : state) {
    // The constructor computes the section at once; the explorer then walks the edges of the
    // finished shape.
    BRepAlgoAPI_Section section(face, plane);
    for (TopExp_Explorer e(section.Shape(), TopAbs_EDGE); e.More(); e.Next()) ++edges;
  }
  state.SetItemsProcessed(edges);
}

void BM_Gm3IntersSurfacesExponent7(benchmark::State& state) {
  TModule module;
  PutBump(1, Bump);
  PutBump(2, Dent);
  int64_t points = 0;
  for (auto _ : state) {
    TruncGpsFile(0);
    // Surfaces 1 and 2 must both be stored by now, since they are named here by number only.
    Gm3SurfaceSurfaceIntersect(1, 2, 7, 1, false);
    points += GpsWritePos - 1;
  }
  state.SetItemsProcessed(points);
}

void BM_OcctIntSSBSplines(benchmark::State& state) {
  const Handle(Geom_BSplineSurface) a = BSplineBump(Bump), b = BSplineBump(Dent);
  int64_t lines = 0;
  for (auto _ : state) {
    GeomAPI_IntSS inter(a, b, 1e-7);
    // The number of lines may be asked only of a finished intersection, so a failed one adds 0.
    // The items are whole intersection lines.
    lines += inter.IsDone() ? inter.NbLines() : 0;
  }
  state.SetItemsProcessed(lines);
}

BENCHMARK(BM_Gm3IntersPlaneExponent9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctSectionPlaneFace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gm3IntersSurfacesExponent7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctIntSSBSplines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
