// Contour analysis on contours of 10^3, 10^4 and 10^5 elements in the GPS element file:
// regular polygons (convex, closed) and arc chains (a wave of half circles). Line and
// circle crossings, the nearest point, a point along, the length between two points,
// crossings of two polygons that meet in few points, the contact distance of two facing
// polygons and offsets out and in. Time per element should grow at most 15 times per 10
// times the elements; tools/gps_offset_geos.py times GEOS on the same polygons. A query is
// repeated on contours that stay as they are, so the queries read them from the copies kept
// of the records (and their boxes); the crossings of two polygons are also timed as a first
// query, reading the records through the element file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_registers.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/operand_bus.h"

namespace {

using namespace kv;

constexpr double kPi = std::numbers::pi;

// A regular polygon of n lines about (cx, cy), counter-clockwise, from the high-water mark.
TGpsContourRef WritePolygon(int32_t n, double cx, double cy, double r) {
  const int32_t first = GpsHighWater;
  TGpsElement e{};
  for (int32_t i = 0; i <= n; ++i) {
    const double t = 2 * kPi * (i % n) / n;
    e.X = cx + r * std::cos(t);
    e.Y = cy + r * std::sin(t);
    if (i == n) {
      e.Kind = 1;
    } else {
      const double u = 2 * kPi * ((i + 1) % n) / n;
      Geo48MakeLineElement(e, cx + r * std::cos(u), cy + r * std::sin(u));
    }
    GpsWriteElement(e, first + i);
  }
  return {1, first, first + n};
}

// n half circles of radius 1 along the x axis, turning left and right by turns.
TGpsContourRef WriteArcChain(int32_t n) {
  const int32_t first = GpsHighWater;
  TGpsElement e{};
  for (int32_t i = 0; i <= n; ++i) {
    e.X = 2.0 * i;
    e.Y = 0;
    e.Kind = i == n ? 1 : (i % 2 == 0 ? -3 : 3);
    e.P1 = 2.0 * i + 1;
    e.P2 = 0;
    e.P3 = i % 2 == 0 ? -1 : 1;
    GpsWriteElement(e, first + i);
  }
  return {1, first, first + n};
}

TGpsContourRef k1, k2;

// Each contour's first record written again as it is: the queries read the contours as a
// first query does, not from the copies kept of records read before.
void Rewrite() {
  for (const TGpsContourRef& k : {k1, k2}) {
    TGpsElement e{};
    if (k.Last > k.First && GpsReadElement(e, k.First)) GpsWriteElement(e, k.First);
  }
}

template <typename Setup, typename Op>
void Measure(benchmark::State& state, Setup setup, Op op, bool first = false) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  GpsCreateStore();
  setup(n);
  const int32_t kept = GpsHighWater - 1;
  for (auto _ : state) {
    ErrorByte = 0;
    GpsSide = 1;
    op(n);
    if (ErrorByte != 0) state.SkipWithError("the operation failed");
    state.PauseTiming();
    TruncGpsFile(kept);
    if (first) Rewrite();
    state.ResumeTiming();
  }
  state.counters["elements"] = static_cast<double>(n);
  state.counters["per element"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  GpsCloseStore();
}

void Polygon(int32_t n) { k1 = WritePolygon(n, 0, 0, 100); }
void Chain(int32_t n) { k1 = WriteArcChain(n); }

void BM_LineCrossings(benchmark::State& state) {
  Measure(state, Polygon, [](int32_t) {
    GpsK[1] = k1;
    GpsLine[1] = {0, 1, -10};
    GpsN = 2;
    GpsContourIntersections(nullptr, false);
  });
}
void BM_LineCrossingsArcChain(benchmark::State& state) {
  Measure(state, Chain, [](int32_t) {
    GpsK[1] = k1;
    GpsLine[1] = {-1, 0, 101};
    GpsN = 1;
    GpsContourIntersections(nullptr, false);
  });
}
void BM_CircleCrossings(benchmark::State& state) {
  Measure(state, Polygon, [](int32_t) {
    GpsK[1] = k1;
    GpsX[1] = 100, GpsY[1] = 0, GpsR[1] = 5;
    GpsN = 1;
    GpsContourCircleCrossings();
  });
}
void BM_NearestPoint(benchmark::State& state) {
  Measure(state, Chain, [](int32_t) {
    GpsK[1] = k1;
    GpsK[1].Number = -1;
    GpsX[1] = 7, GpsY[1] = 5;
    GpsContourPointDistance();
  });
}
void BM_PointAlong(benchmark::State& state) {
  Measure(state, Chain, [](int32_t n) {
    GpsK[1] = k1;
    GpsX[1] = 0, GpsY[1] = 0;
    GpsM = kPi * (n - 1);
    GpsPointAlongContour();
  });
}
void BM_LengthBetween(benchmark::State& state) {
  Measure(state, Polygon, [](int32_t n) {
    GpsK[1] = k1;
    GpsX[1] = 100, GpsY[1] = 0;
    GpsX[2] = 100 * std::cos(2 * kPi * (n / 2) / n), GpsY[2] = 100 * std::sin(2 * kPi * (n / 2) / n);
    GpsContourLengthBetween();
  });
}
void ContourCrossings(benchmark::State& state, bool first) {
  Measure(
      state, [](int32_t n) { k1 = WritePolygon(n, 0, 0, 100), k2 = WritePolygon(n, 150, 0, 100); },
      [](int32_t) {
        GpsK[1] = k1, GpsK[2] = k2;
        GpsN = 1;
        GpsContourContourIntersections();
      },
      first);
}
// The contours just written, as GEOS meets them; and asked again.
void BM_ContourCrossings(benchmark::State& state) { ContourCrossings(state, true); }
void BM_ContourCrossingsAgain(benchmark::State& state) { ContourCrossings(state, false); }
void BM_ContactDistance(benchmark::State& state) {
  Measure(
      state, [](int32_t n) { k1 = WritePolygon(n, 0, 0, 100), k2 = WritePolygon(n, 300, 10, 100); },
      [](int32_t) {
        GpsK[1] = k1, GpsK[2] = k2;
        GpsA[1] = 0;
        GpsContourContactDistance();
      });
}
void BM_OffsetOut(benchmark::State& state) {
  Measure(state, Polygon, [](int32_t) {
    GpsK[1] = k1;
    GpsM = -5;
    GpsWritePos = GpsHighWater;
    GpsOffsetContour(false);
  });
}
void BM_OffsetIn(benchmark::State& state) {
  Measure(state, Polygon, [](int32_t) {
    GpsK[1] = k1;
    GpsM = 5;
    GpsWritePos = GpsHighWater;
    GpsOffsetContour(false);
  });
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_LineCrossings) SIZES;
BENCHMARK(BM_LineCrossingsArcChain) SIZES;
BENCHMARK(BM_CircleCrossings) SIZES;
BENCHMARK(BM_NearestPoint) SIZES;
BENCHMARK(BM_PointAlong) SIZES;
BENCHMARK(BM_LengthBetween) SIZES;
BENCHMARK(BM_ContourCrossings) SIZES;
BENCHMARK(BM_ContourCrossingsAgain) SIZES;
BENCHMARK(BM_ContactDistance) SIZES;
BENCHMARK(BM_OffsetOut) SIZES;
BENCHMARK(BM_OffsetIn) SIZES;

}  // namespace
