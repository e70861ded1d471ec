// The area, centroid and second moments of a closed contour of 10^5 lines and arcs (a polygon
// with a half-circle bulge on every other side), beside GEOS's area and centroid of the same
// contour with its arcs linearised at a chord deviation of 1e-3 of their radius, the
// linearisation inside GEOS's timing.
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/gm3/surfaces/gm3_contour_properties.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

constexpr int kElements = 100000;
constexpr double kRadius = 1000, kChord = 1e-3;
constexpr double kPi = std::numbers::pi;

// Lines and clockwise half-circle arcs about each side's middle, outward, in turn.
const std::vector<TGpsElement>& Contour() {
  static const std::vector<TGpsElement> c = [] {
    std::vector<TGpsElement> v;
    for (int i = 0; i < kElements; ++i) {
      const double a = 2 * kPi * i / kElements, b = 2 * kPi * (i + 1) / kElements;
      const double x = kRadius * std::cos(a), y = kRadius * std::sin(a);
      if (i % 2 == 0) {
        v.push_back({2, 0, x, y, 0, 0, 0});
      } else {
        const double mx = (x + kRadius * std::cos(b)) / 2, my = (y + kRadius * std::sin(b)) / 2;
        const double r = std::hypot(x - mx, y - my);
        v.push_back({-3, 0, x, y, mx, my, -r});
      }
    }
    v.push_back({1, 0, kRadius, 0, 0, 0, 0});
    return v;
  }();
  return c;
}

void StoreContour() {
  GpsCreateStore();
  const auto& c = Contour();
  GpsWriteElements(c.data(), 1, static_cast<int32_t>(c.size()));
}

void BM_ContourProperties(benchmark::State& state) {
  StoreContour();
  const int32_t last = static_cast<int32_t>(Contour().size());
  for (auto _ : state) {
    double x = 0, y = 0, jx = 0, jy = 0;
    benchmark::DoNotOptimize(Gm3ContourArea(1, last));
    Gm3ContourCentroid(1, last, x, y, 0, 0);
    Gm3ContourInertia(1, last, jx, jy, x, y);
    benchmark::DoNotOptimize(x + y + jx + jy);
  }
  GpsCloseStore();
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ContourProperties)->Unit(benchmark::kMillisecond);

// The arc's inner points at the chord deviation, clockwise from its start to the next start.
void Linearise(const TGpsElement& e, const TGpsElement& next, std::vector<double>& xy) {
  const double r = std::fabs(e.P3);
  const double step = 2 * std::acos(1 - kChord);
  const double a = std::atan2(e.Y - e.P2, e.X - e.P1), b = std::atan2(next.Y - e.P2, next.X - e.P1);
  double sweep = a - b;
  if (sweep <= 0) sweep += 2 * kPi;
  const int n = static_cast<int>(std::ceil(sweep / step));
  for (int k = 1; k < n; ++k) {
    const double t = a - sweep * k / n;
    xy.push_back(e.P1 + r * std::cos(t));
    xy.push_back(e.P2 + r * std::sin(t));
  }
}

void BM_GeosAreaCentroid(benchmark::State& state) {
  const auto& c = Contour();
  GEOSContextHandle_t h = GEOS_init_r();
  for (auto _ : state) {
    std::vector<double> xy;
    xy.reserve(c.size() * 8);
    for (size_t i = 0; i + 1 < c.size(); ++i) {
      xy.push_back(c[i].X);
      xy.push_back(c[i].Y);
      if (std::abs(c[i].Kind) == 3) Linearise(c[i], c[i + 1], xy);
    }
    xy.push_back(c.front().X);
    xy.push_back(c.front().Y);
    const unsigned n = static_cast<unsigned>(xy.size() / 2);
    GEOSCoordSequence* seq = GEOSCoordSeq_copyFromBuffer_r(h, xy.data(), n, 0, 0);
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
    double area = 0;
    GEOSArea_r(h, poly, &area);
    GEOSGeometry* centroid = GEOSGetCentroid_r(h, poly);
    benchmark::DoNotOptimize(area);
    GEOSGeom_destroy_r(h, centroid);
    GEOSGeom_destroy_r(h, poly);
  }
  GEOS_finish_r(h);
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_GeosAreaCentroid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
