// Polyline curves: crossing two zigzags of N vertices, a polyline folded back over itself,
// a line across a zigzag and a clone, for N = 10^3, 10^4 and 10^5; beside them OCCT crossing
// the same vertices (rounded to singles) as degree-1 B-splines (at 10^3 only: it takes
// seconds there). tools/polyline_crossings_geos.py times GEOS on the same zigzags.
#include <benchmark/benchmark.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <memory>

#include "geometry/curves/curve_library.h"
#include "geometry/curves/icurve_intersector.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/tests/occt/occt_polyline.h"

namespace kv {
namespace {

const bool started = [] {
  CurveLibraryInitialize();
  return true;
}();

// (i + shift, 1 for odd i else -1, flipped with `flip`) for i = 1 .. n.
std::unique_ptr<TKTIntCurve> Zigzag(int64_t n, double shift, bool flip) {
  auto c = std::make_unique<TKTIntCurve>(2);
  for (int32_t i = 1; i <= n; ++i) {
    const double y = (i % 2 ? 1.0 : -1.0) * (flip ? -1 : 1);
    c->SetVertex(i - 1, {i + shift, y, 0});
  }
  return c;
}

// Out along y = 0 and back along y = 1e-3 crossing it: each way n / 2 spans.
std::unique_ptr<TKTIntCurve> Folded(int64_t n) {
  auto c = std::make_unique<TKTIntCurve>(2);
  const int32_t half = static_cast<int32_t>(n / 2);
  for (int32_t i = 0; i < half; ++i) c->SetVertex(i, {static_cast<double>(i), i % 2 ? 0.5 : -0.5, 0});
  for (int32_t i = 0; i < half; ++i) c->SetVertex(half + i, {half - 1 - i + 0.25, i % 2 ? -0.5 : 0.5, 0});
  return c;
}

void BM_IntersectCurves(benchmark::State& state) {
  auto a = Zigzag(state.range(0), 0, false);
  auto b = Zigzag(state.range(0), 0.5, true);
  int32_t found = 0;
  for (auto _ : state) {
    TKTICurveIntersector x;
    x.IntersectCurves(a.get(), b.get());
    found = x.Count();
  }
  state.counters["crossings"] = found;
}
BENCHMARK(BM_IntersectCurves)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SelfIntersect(benchmark::State& state) {
  auto c = Folded(state.range(0));
  int32_t found = 0;
  for (auto _ : state) {
    TKTICurveIntersector x;
    x.IntersectCurves(c.get(), c.get());
    found = x.Count();
  }
  state.counters["records"] = found;
}
BENCHMARK(BM_SelfIntersect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_IntersectLine(benchmark::State& state) {
  auto c = Zigzag(state.range(0), 0, false);
  int32_t found = 0;
  for (auto _ : state) {
    TKTICurveIntersector x;
    found = x.IntersectLine(c.get(), 0, 1, -0.25);
  }
  state.counters["crossings"] = found;
}
BENCHMARK(BM_IntersectLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Clone(benchmark::State& state) {
  auto c = Zigzag(state.range(0), 0, false);
  for (auto _ : state) {
    TKTEntity* copy = c->Clone();
    benchmark::DoNotOptimize(copy);
    FreeMapper(copy);
  }
}
BENCHMARK(BM_Clone)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OcctIntersectCurves(benchmark::State& state) {
  auto a = Zigzag(state.range(0), 0, false);
  auto b = Zigzag(state.range(0), 0.5, true);
  const Handle(Geom2d_BSplineCurve) ca = test::OcctPolyline(*a);
  const Handle(Geom2d_BSplineCurve) cb = test::OcctPolyline(*b);
  int found = 0;
  for (auto _ : state) {
    Geom2dAPI_InterCurveCurve x(ca, cb, 1e-6);
    found = x.NbPoints();
  }
  state.counters["crossings"] = found;
}
BENCHMARK(BM_OcctIntersectCurves)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kv
