// Signed areas of 10^4 contours (polygons of 12 to 40 sides) by the solid modeller's contour
// area beside GEOS's area of the same polygons.
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/gps/geo48.h"
#include "geometry/solids/model/contour_walkers.h"
#include "runtime/io/gps_file.h"

namespace {

using TPolygon = std::vector<std::array<double, 2>>;

std::vector<TPolygon> Polygons() {
  std::vector<TPolygon> out;
  for (int k = 0; k < 10000; ++k) {
    // k % 29 runs from 0 to 28, which gives the 12 to 40 sides.
    const int n = 12 + k % 29;
    const double cx = (k % 100) * 30.0, cy = (k / 100) * 30.0;
    TPolygon p;
    for (int i = 0; i < n; ++i) {
      // A five-waved outline with radius between 7 and 13, its phase shifted by k so the shapes
      // differ. The angle only grows, so every polygon runs counter-clockwise and the signed areas
      // add up without cancelling.
      const double a = 2 * std::numbers::pi * i / n, r = 10 + 3 * std::sin(5 * a + k);
      p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    out.push_back(std::move(p));
  }
  return out;
}

void BM_KgmContourAreas(benchmark::State& state) {
  const std::vector<TPolygon> polygons = Polygons();
  kv::GpsCreateStore();
  std::vector<std::array<int32_t, 2>> ranges;
  for (const TPolygon& p : polygons) {
    // Each polygon is appended behind the last one, and its range is kept for the timed loop,
    // which only reads the store.
    kv::GpsWritePos = kv::GpsHighWater;
    const int32_t first = kv::GpsWritePos;
    for (size_t i = 0; i < p.size(); ++i) {
      kv::TGpsElement e{2, 0, p[i][0], p[i][1], 0, 0, 0};
      kv::Geo48MakeLineElement(e, p[(i + 1) % p.size()][0], p[(i + 1) % p.size()][1]);
      kv::GpsWriteElement(e, kv::GpsWritePos);
    }
    kv::GpsWriteElement(kv::TGpsElement{1, 0, p[0][0], p[0][1], 0, 0, 0}, kv::GpsWritePos);
    ranges.push_back({first, kv::GpsWritePos - 1});
  }
  double total = 0;
  for (auto _ : state) {
    // Cleared in each pass, so the counter shows the sum of one pass whatever the number of
    // iterations.
    total = 0;
    for (const auto& r : ranges) total += kv::KgmContourArea(r[0], r[1]);
    benchmark::DoNotOptimize(total);
  }
  state.counters["area"] = total;
  kv::GpsCloseStore();
}
BENCHMARK(BM_KgmContourAreas)->Unit(benchmark::kMillisecond);

void BM_GeosAreas(benchmark::State& state) {
  const std::vector<TPolygon> polygons = Polygons();
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> geometries;
  for (const TPolygon& p : polygons) {
    // GEOS wants a ring whose last point repeats the first: 12 sides take 13 coordinates, and
    // index 12 wraps to p[0].
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(p.size() + 1), 2);
    for (size_t i = 0; i <= p.size(); ++i)
      GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p[i % p.size()][0], p[i % p.size()][1]);
    // The ring takes over the sequence and the polygon takes over the ring, so destroying the
    // polygon later frees all three.
    geometries.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0));
  }
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (GEOSGeometry* g : geometries) {
      double a = 0;
      GEOSArea_r(h, g, &a);
      total += a;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["area"] = total;
  // The geometries belong to this context and have to go before it is finished.
  for (GEOSGeometry* g : geometries) GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
}
BENCHMARK(BM_GeosAreas)->Unit(benchmark::kMillisecond);

}  // namespace
