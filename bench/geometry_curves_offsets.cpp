// Offsets of polyline curves: a closed wavy ring of 10^4 vertices (radius 100 + 2 sin 37a,
// counter-clockwise) moved outwards and inwards by 1 with rounded corners at the tolerance
// 0.01. tools/polyline_offsets_geos.py times GEOS's buffer of the same ring with round joins of
// the same chord error and prints the ratio.
//
// Technology curves: the technology former building a serpentine of 10^5 pieces (lines of
// length 10 and half circles of radius 1 in turn, at the tolerance 0.01), and the offset run
// along it by 0.5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "geometry/curves/curve_library.h"
#include "geometry/curves/icurve_former.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/tech_curve_former.h"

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

TKTTechCurve* Serpentine(TKTTechCurveFormer& f, int64_t pieces) {
  f.SetTolerance(0.01);
  f.NewCurve();
  f.AddPoint({0, 0, 0});
  double x = 0;
  for (int64_t i = 0; i < pieces / 2; ++i) {
    const bool up = i % 2 == 0;
    f.LineTo({x, up ? 10.0 : 0.0, 0});
    f.ArcAroundCentre({x + 1, up ? 10.0 : 0.0}, {x + 2, up ? 10.0 : 0.0, 0}, up ? -1 : 1);
    x += 2;
  }
  return f.FinishCurve(false);
}

void BM_TechFormerBuild(benchmark::State& state) {
  int32_t vertices = 0, arcs = 0;
  for (auto _ : state) {
    TKTTechCurveFormer f;
    TKTTechCurve* c = Serpentine(f, state.range(0));
    vertices = c->SpanCount();
    arcs = c->ArcHigh() + 1;
    FreeMapper(c);
  }
  state.counters["vertices"] = vertices;
  state.counters["arcs"] = arcs;
}
BENCHMARK(BM_TechFormerBuild)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TechOffsetRun(benchmark::State& state) {
  TKTTechCurveFormer maker;
  std::unique_ptr<TKTTechCurve, void (*)(TKTTechCurve*)> path(Serpentine(maker, state.range(0)),
                                                               [](TKTTechCurve* c) { FreeMapper(c); });
  int32_t vertices = 0;
  for (auto _ : state) {
    TKTTechCurveFormer f;
    f.SetTolerance(0.01);
    TKTCurveEvaluator* ev = f.Evaluator();
    ev->SetCurve(path.get());
    ev->SetParam(0);
    f.NewCurve();
    f.OffsetRun(0.5, path->ParamMax());
    TKTTechCurve* offset = f.FinishCurve(false);
    vertices = offset ? offset->SpanCount() : 0;
    FreeMapper(offset);
  }
  state.counters["vertices"] = vertices;
}
BENCHMARK(BM_TechOffsetRun)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
