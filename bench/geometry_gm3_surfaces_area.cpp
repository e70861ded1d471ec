// The area of a stored 500 x 500 point grid (SURFAREA's sampling net through the access cache),
// beside OCCT's surface properties of the same grid as a triangulated face.
#include <benchmark/benchmark.h>

#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS_Face.hxx>

#include <cmath>

#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/surfaces/gm3_surface_area.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

// Times the area of one wavy surface, sampled at whole x and y from 0 to 499, through the gm3
// store and as an OCCT face made of triangles alone. Both sides take their heights from Height, so
// they measure the same points. The grids are built before the timed loops.
constexpr int kSide = 500;

double Height(double x, double y) { return 20 * std::sin(x / 23) * std::cos(y / 31); }

void BM_SurfaceArea(benchmark::State& state) {
  GpsCreateStore();
  Gm3ModuleStart();
  // Emptied once, not between rounds: what one area call leaves in the cache is there for the
  // next.
  Gm3SurfaceCacheReset();
  TGm3SurfaceHeader h{};
  h.GridKind = 'w';
  h.FirstRecord = Gm3PointCount();
  // Rows run along x, the last point of each flagged as the end of its run.
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i)
      Gm3EmitPoint({static_cast<uint8_t>(i + 1 == kSide ? kGm3EndOfRun : 0), double(i), double(j), Height(i, j)}, 1);
  h.LastRecord = Gm3PointCount() - 1;
  Gm3PutSurface(1, h);
  for (auto _ : state) benchmark::DoNotOptimize(Gm3SurfaceArea(1));
  Gm3ModuleEnd();
  GpsCloseStore();
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_SurfaceArea)->Unit(benchmark::kMillisecond);

void BM_OcctTriangulatedFaceArea(benchmark::State& state) {
  Handle(Poly_Triangulation) t = new Poly_Triangulation(kSide * kSide, 2 * (kSide - 1) * (kSide - 1), false);
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) t->SetNode(j * kSide + i + 1, gp_Pnt(i, j, Height(i, j)));
  int k = 1;
  for (int j = 0; j + 1 < kSide; ++j)
    for (int i = 0; i + 1 < kSide; ++i) {
      // Nodes count from 1: the first cell has a = 1, b = 2, c = 501, d = 502. Both triangles wind
      // counter-clockwise seen from above, so their normals agree.
      const int a = j * kSide + i + 1, b = a + 1, c = a + kSide, d = c + 1;
      t->SetTriangle(k++, Poly_Triangle(a, b, c));
      t->SetTriangle(k++, Poly_Triangle(b, d, c));
    }
  TopoDS_Face face;
  BRep_Builder().MakeFace(face, t);
  for (auto _ : state) {
    GProp_GProps props;
    // The last argument selects the triangulation, as the face has no surface.
    BRepGProp::SurfaceProperties(face, props, false, true);
    benchmark::DoNotOptimize(props.Mass());
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_OcctTriangulatedFaceArea)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
