// A closed contour of 1000 lines projected onto a surface of 500 x 500 points (the NC module's
// boxes bound, as in the run-time library); beside it GEOS intersecting the same contour with
// the plan view of the same grid's row and column edges.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_cc_surface.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/nc/tps_module.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

// Points lie at whole coordinates 0 .. 499, which puts the middle of the grid at 249.5.
constexpr int kSide = 500;
constexpr int kElements = 1000;

struct TXY {
  double X, Y;
};

double Height(double x, double y) { return 20 * std::sin(x / 40) * std::cos(y / 55); }

// A wavy ring about the grid's middle, crossing a few thousand grid edges.
std::vector<TXY> Contour() {
  std::vector<TXY> v;
  for (int i = 0; i <= kElements; ++i) {
    // The remainder brings the last point back to t = 0, so it equals the first bit for bit. Sines
    // and cosines of 2 pi would leave a tiny gap in the ring.
    const double t = 2 * std::numbers::pi * (i % kElements) / kElements;
    // The radius stays within 140 .. 220, so the ring keeps to 29.5 .. 469.5 and never leaves the
    // grid.
    const double r = 180 + 40 * std::sin(7 * t);
    v.push_back({249.5 + r * std::cos(t), 249.5 + r * std::sin(t)});
  }
  return v;
}

void BM_ProjectContour(benchmark::State& state) {
  GpsCreateStore();
  Gm3ModuleStart();
  InstallTpsModule();
  TGm3SurfaceHeader h{};
  h.GridKind = 'l';
  // The count before emission is the index of the first new point, and the count less one
  // afterwards that of the last: an inclusive range of 250000 points.
  h.FirstRecord = Gm3PointCount();
  // Each row runs along x, and its last point carries the end-of-run mark that separates it from
  // the next row.
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i)
      Gm3EmitPoint({static_cast<uint8_t>(i + 1 == kSide ? kGm3EndOfRun : 0), double(i), double(j), Height(i, j)}, 1);
  h.LastRecord = Gm3PointCount() - 1;
  Gm3PutSurface(1, h);
  const std::vector<TXY> v = Contour();
  const int32_t first = GpsWritePos;
  for (const TXY& p : v) GpsWriteElement({2, 0, p.X, p.Y, 0, 0, 0}, GpsWritePos);
  // The contour fills first .. last, 1001 elements; after is where each pass begins to write its
  // result.
  const int32_t last = GpsWritePos - 1, after = GpsWritePos;
  int32_t points = 0;
  for (auto _ : state) {
    // Winding the write position back makes each pass write over the result of the one before, so
    // the store does not grow and the contour in front stays intact.
    GpsWritePos = after;
    // Cleared before the call, so that a value found afterwards comes from this projection.
    ErrorByte = 0;
    int32_t fw = 0, lw = 0;
    Gm3CcProjectContour(first, last, fw, h, lw);
    if (ErrorByte != 0) state.SkipWithError("projection failed");
    points = lw - fw + 1;
  }
  state.counters["points"] = points;
  Gm3ModuleEnd();
  GpsCloseStore();
}
BENCHMARK(BM_ProjectContour)->Unit(benchmark::kMillisecond);

void BM_GeosGridCrossings(benchmark::State& state) {
  GEOSContextHandle_t g = GEOS_init_r();
  const std::vector<TXY> v = Contour();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(g, static_cast<unsigned>(v.size()), 2);
  for (size_t i = 0; i < v.size(); ++i) GEOSCoordSeq_setXY_r(g, seq, static_cast<unsigned>(i), v[i].X, v[i].Y);
  // The line string takes ownership of the sequence, so the sequence is never destroyed here.
  GEOSGeometry* contour = GEOSGeom_createLineString_r(g, seq);
  std::vector<GEOSGeometry*> lines;
  // Axis 0 gives the rows y = k and axis 1 the columns x = k: 1000 lines of 500 points each.
  for (int axis = 0; axis < 2; ++axis)
    for (int k = 0; k < kSide; ++k) {
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(g, kSide, 2);
      for (int i = 0; i < kSide; ++i)
        GEOSCoordSeq_setXY_r(g, s, static_cast<unsigned>(i), axis == 0 ? i : k, axis == 0 ? k : i);
      lines.push_back(GEOSGeom_createLineString_r(g, s));
    }
  // The collection takes over the lines but not the vector's array of pointers. Destroying the
  // grid frees them all, so the entries of the vector must not be destroyed one by one.
  GEOSGeometry* grid =
      GEOSGeom_createCollection_r(g, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size()));
  int points = 0;
  for (auto _ : state) {
    GEOSGeometry* hits = GEOSIntersection_r(g, contour, grid);
    points = GEOSGetNumGeometries_r(g, hits);
    GEOSGeom_destroy_r(g, hits);
  }
  state.counters["points"] = points;
  GEOSGeom_destroy_r(g, grid);
  GEOSGeom_destroy_r(g, contour);
  // The context goes last, since destroying the geometries still needs it.
  GEOS_finish_r(g);
}
BENCHMARK(BM_GeosGridCrossings)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
