// NURBS evaluation: 10^6 points and 10^6 first and second derivatives of a rational cubic of
// 1000 control points, beside OCCT's D0 and D2 on the same curve (its poles, weights and knots
// the same singles widened).
#include <benchmark/benchmark.h>

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <cmath>
#include <memory>

#include "geometry/curves/nurbs_curve.h"

namespace kv {
namespace {

constexpr int32_t kPoles = 1000;
constexpr int32_t kDegree = 3;
constexpr int32_t kCalls = 1000000;

// A wave of 1000 poles with weights between 0.5 and 1.5 and uniform interior knots.
std::unique_ptr<TKTNURBSCurve> Wave() {
  auto c = std::make_unique<TKTNURBSCurve>();
  c->SetDimension(3);
  c->SetRational(true);
  c->SetDegree(kDegree);
  for (int32_t i = 0; i < kPoles; ++i) {
    c->SetControlPoint(i, {static_cast<double>(i), std::sin(i * 0.1), std::cos(i * 0.07)});
    c->SetWeight(i, static_cast<float>(1 + 0.5 * std::sin(i * 0.3)));
  }
  const int32_t m = kPoles + kDegree;
  c->Spline().Resize(kDegree, m);
  for (int32_t i = 0; i <= m; ++i) c->SetKnot(i, std::clamp(i - kDegree, 0, kPoles - kDegree));
  return c;
}

Handle(Geom_BSplineCurve) Peer(TKTNURBSCurve& c) {
  TColgp_Array1OfPnt poles(1, kPoles);
  TColStd_Array1OfReal weights(1, kPoles);
  for (int32_t i = 0; i < kPoles; ++i) {
    TKTPointD3 p;
    c.GetControlPoint(i, p);
    poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
    weights.SetValue(i + 1, static_cast<double>(c.GetWeight(i)));
  }
  const int32_t distinct = kPoles - kDegree + 1;
  TColStd_Array1OfReal knots(1, distinct);
  TColStd_Array1OfInteger mults(1, distinct);
  for (int32_t i = 0; i < distinct; ++i) {
    knots.SetValue(i + 1, i);
    mults.SetValue(i + 1, i == 0 || i == distinct - 1 ? kDegree + 1 : 1);
  }
  return new Geom_BSplineCurve(poles, weights, knots, mults, kDegree);
}

// The parameters of the calls, spread over the domain.
double Param(int32_t i) { return (kPoles - kDegree) * ((i * 0.6180339887) - std::floor(i * 0.6180339887)); }

void BM_PointAt(benchmark::State& state) {
  auto c = Wave();
  for (auto _ : state) {
    TKTPointD3 p;
    for (int32_t i = 0; i < kCalls; ++i) {
      c->PointAt(p, Param(i));
      benchmark::DoNotOptimize(p);
    }
  }
}
BENCHMARK(BM_PointAt)->Unit(benchmark::kMillisecond);

void BM_DerivativeN(benchmark::State& state) {
  auto c = Wave();
  const auto order = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    TKTPointD3 v;
    for (int32_t i = 0; i < kCalls; ++i) {
      c->DerivativeN(order, true, v, Param(i));
      benchmark::DoNotOptimize(v);
    }
  }
}
BENCHMARK(BM_DerivativeN)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_OcctD0(benchmark::State& state) {
  auto c = Wave();
  Handle(Geom_BSplineCurve) peer = Peer(*c);
  for (auto _ : state) {
    gp_Pnt p;
    for (int32_t i = 0; i < kCalls; ++i) {
      peer->D0(Param(i), p);
      benchmark::DoNotOptimize(p);
    }
  }
}
BENCHMARK(BM_OcctD0)->Unit(benchmark::kMillisecond);

void BM_OcctD2(benchmark::State& state) {
  auto c = Wave();
  Handle(Geom_BSplineCurve) peer = Peer(*c);
  for (auto _ : state) {
    gp_Pnt p;
    gp_Vec d1, d2;
    for (int32_t i = 0; i < kCalls; ++i) {
      peer->D2(Param(i), p, d1, d2);
      benchmark::DoNotOptimize(d2);
    }
  }
}
BENCHMARK(BM_OcctD2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
