// Offsets of polyline curves: a closed wavy ring of 10^4 vertices (radius 100 + 2 sin 37a,
// counter-clockwise) moved outwards and inwards by 1 with rounded corners at the tolerance
// 0.01. tools/polyline_offsets_geos.py times GEOS's buffer of the same ring with round joins of
// the same chord error and prints the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "geometry/curves/curve_library.h"
#include "geometry/curves/icurve_former.h"
#include "geometry/curves/int_curve.h"

namespace kv {
namespace {

const bool started = [] {
  CurveLibraryInitialize();
  return true;
}();

std::unique_ptr<TKTIntCurve> WavyRing(int32_t n) {
  auto c = std::make_unique<TKTIntCurve>(2);
  for (int32_t i = 0; i < n; ++i) {
    const double a = KtTwoPi * i / n, r = 100 + 2 * std::sin(37 * a);
    c->SetVertex(i, {r * std::cos(a), r * std::sin(a), 0});
  }
  TKTPointD3 first;
  c->GetVertex(0, first);
  c->SetVertex(n, first);
  return c;
}

void BM_OffsetCurve(benchmark::State& state) {
  auto ring = WavyRing(static_cast<int32_t>(state.range(0)));
  const double d = state.range(1) ? 1 : -1;
  int32_t vertices = 0;
  for (auto _ : state) {
    TKTICurveFormer f;
    f.SetTolerance(0.01);
    TKTCurve* offset = f.OffsetCurve(ring.get(), d);
    vertices = offset ? offset->SpanCount() : 0;
    FreeMapper(offset);
  }
  state.counters["vertices"] = vertices;
}
BENCHMARK(BM_OffsetCurve)->ArgNames({"n", "outwards"})->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
