// The working contour of a closed contour of 10^4 lines and arcs (battlements around a circle
// of radius 1000: arcs at two radii joined by radial lines), offset outward by a little (corner
// links, no loops) and by more than the gaps are wide (the gaps close: the clean-up runs);
// beside it GEOS's buffer of the same outline with its arcs in four chords each.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_state.h"
#include "runtime/io/gps_file.h"

namespace {

constexpr int kPeriods = 2500;  // four elements each
constexpr double kInner = 1000, kOuter = 1003;
constexpr int kChords = 4;

double Angle(int k) { return 2 * std::numbers::pi * k / (2 * kPeriods); }

std::vector<kv::TGpsElement> Elements() {
  std::vector<kv::TGpsElement> e;
  for (int p = 0; p < kPeriods; ++p) {
    const double a0 = Angle(2 * p), a1 = Angle(2 * p + 1);
    // An arc at the inner radius, out along a radius, an arc at the outer one, back in.
    e.push_back({3, 0, kInner * std::cos(a0), kInner * std::sin(a0), 0, 0, kInner});
    const double c = std::cos(a1), s = std::sin(a1);
    e.push_back({2, 0, kInner * c, kInner * s, s, -c, 0});
    e.push_back({3, 0, kOuter * c, kOuter * s, 0, 0, kOuter});
    const double a2 = Angle(2 * p + 2), c2 = std::cos(a2), s2 = std::sin(a2);
    e.push_back({2, 0, kOuter * c2, kOuter * s2, -s2, c2, 0});
  }
  e.push_back({1, 0, kInner, 0, 0, 0, 0});
  return e;
}

void TpsOffset(benchmark::State& state) {
  const std::vector<kv::TGpsElement> elements = Elements();
  kv::GpsCreateStore();
  kv::GpsWriteElements(elements.data(), 1, static_cast<int32_t>(elements.size()));
  kv::TpsResetState();
  const double d = -static_cast<double>(state.range(0)) / 10;
  size_t records = 0;
  for (auto _ : state) {
    kv::TpsOffsetContour(1, static_cast<int32_t>(elements.size()), d);
    records += kv::Tps().WorkingContour.size();
  }
  benchmark::DoNotOptimize(records);
  state.counters["records"] = static_cast<double>(kv::Tps().WorkingContour.size());
  state.counters["error"] = kv::ErrorByte;
  kv::GpsCloseStore();
}
BENCHMARK(TpsOffset)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

void GeosBuffer(benchmark::State& state) {
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<double> xy;
  for (int p = 0; p < kPeriods; ++p) {
    for (int k = 0; k < kChords; ++k) {
      const double a = Angle(2 * p) + (Angle(2 * p + 1) - Angle(2 * p)) * k / kChords;
      xy.insert(xy.end(), {kInner * std::cos(a), kInner * std::sin(a)});
    }
    for (int k = 0; k < kChords; ++k) {
      const double a = Angle(2 * p + 1) + (Angle(2 * p + 2) - Angle(2 * p + 1)) * k / kChords;
      xy.insert(xy.end(), {kOuter * std::cos(a), kOuter * std::sin(a)});
    }
  }
  xy.insert(xy.end(), {xy[0], xy[1]});
  const unsigned n = static_cast<unsigned>(xy.size() / 2);
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, n, 2);
  for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(h, seq, i, xy[2 * i], xy[2 * i + 1]);
  GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
  const double d = static_cast<double>(state.range(0)) / 10;
  double area = 0;
  for (auto _ : state) {
    GEOSGeometry* buffer = GEOSBuffer_r(h, polygon, d, 8);
    double a = 0;
    GEOSArea_r(h, buffer, &a);
    area += a;
    GEOSGeom_destroy_r(h, buffer);
  }
  benchmark::DoNotOptimize(area);
  GEOSGeom_destroy_r(h, polygon);
  GEOS_finish_r(h);
}
BENCHMARK(GeosBuffer)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
