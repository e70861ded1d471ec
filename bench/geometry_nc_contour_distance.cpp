// The distance with side of 10^5 points from a polyline of 10^4 segments held in the GPS
// element file; beside it GEOS's distance of the same points from the same linestring.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_state.h"
#include "runtime/io/gps_file.h"

namespace {

constexpr int kSegments = 10000;
constexpr int kPoints = 100000;

struct TXY {
  double X, Y;
};

// A zigzag along x with a slow wave, and points scattered over its extent.
std::vector<TXY> Vertices() {
  // One vertex more than there are segments. Since x grows by 1 per step, no segment has zero
  // length and the division by d in TpsContour is sound.
  std::vector<TXY> v;
  for (int i = 0; i <= kSegments; ++i) v.push_back({i * 1.0, (i % 2) * 3.0 + 20 * std::sin(i * 0.01)});
  return v;
}

std::vector<TXY> Points() {
  std::vector<TXY> p;
  // The fixed seed gives both benchmarks the same points, as each calls this function for itself.
  std::srand(7);
  // y runs from -40 to 39.99 while the polyline stays within -20 to 23, so points fall on both
  // sides of it.
  for (int i = 0; i < kPoints; ++i)
    p.push_back({std::rand() % (kSegments * 100) / 100.0, std::rand() % 8000 / 100.0 - 40});
  return p;
}

void TpsContour(benchmark::State& state) {
  const std::vector<TXY> v = Vertices();
  const std::vector<TXY> points = Points();
  kv::GpsCreateStore();
  std::vector<kv::TGpsElement> elements;
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    const double d = std::hypot(v[i + 1].X - v[i].X, v[i + 1].Y - v[i].Y);
    // (a, b) is the unit normal to the left of the direction of travel, and the last term makes
    // a*x + b*y + c zero on the line. The first segment, (0, 0) to about (1, 3.2), gives a =
    // -0.954, b = 0.298, c = 0.
    const double a = -(v[i + 1].Y - v[i].Y) / d, b = (v[i + 1].X - v[i].X) / d;
    elements.push_back({2, 0, v[i].X, v[i].Y, a, b, -(a * v[i].X + b * v[i].Y)});
  }
  // A line record holds only its start, so this closing record supplies the end of the last
  // segment. That makes 10001 records for 10000 segments.
  elements.push_back({1, 0, v.back().X, v.back().Y, 0, 0, 0});
  kv::GpsWriteElements(elements.data(), 1, static_cast<int32_t>(elements.size()));
  kv::TpsResetState();
  double sum = 0;
  for (auto _ : state) {
    for (const TXY& q : points) {
      kv::TpsContourDistance(1, static_cast<int32_t>(elements.size()), q.X, q.Y);
      // The result comes back in shared state, so it is read before the next call replaces it.
      sum += kv::Tps().Reg.Distance;
    }
  }
  benchmark::DoNotOptimize(sum);
  kv::GpsCloseStore();
}
// One iteration already covers 10^5 queries, so the count is fixed instead of being left to the
// library.
BENCHMARK(TpsContour)->Unit(benchmark::kMillisecond)->Iterations(1);

void GeosPointLinestring(benchmark::State& state) {
  const std::vector<TXY> v = Vertices();
  const std::vector<TXY> points = Points();
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(v.size()), 2);
  for (size_t i = 0; i < v.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), v[i].X, v[i].Y);
  // The line string takes ownership of seq, which is why only the line is destroyed below.
  GEOSGeometry* line = GEOSGeom_createLineString_r(h, seq);
  double sum = 0;
  for (auto _ : state) {
    for (const TXY& q : points) {
      // GEOS needs a geometry for the query, so creating and freeing the point is part of its
      // measured time.
      GEOSGeometry* p = GEOSGeom_createPointFromXY_r(h, q.X, q.Y);
      double d = 0;
      GEOSDistance_r(h, line, p, &d);
      sum += d;
      GEOSGeom_destroy_r(h, p);
    }
  }
  benchmark::DoNotOptimize(sum);
  // Geometries have to go before the context handle they are destroyed through.
  GEOSGeom_destroy_r(h, line);
  GEOS_finish_r(h);
}
BENCHMARK(GeosPointLinestring)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
