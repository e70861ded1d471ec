// NURBS evaluation: 10^6 points and 10^6 first and second derivatives of a rational cubic of
// 1000 control points, beside OCCT's D0 and D2 on the same curve (its poles, weights and knots
// the same singles widened). The evaluator: point, first and second derivative at 10^6
// parameters running along a cubic of 100 spans and at scattered ones, plain and rational,
// beside Geom_BSplineCurve::D2 on the same knots, poles and weights; ToPolyline and FitPiece on
// 10^3 points; 10^5 nearest points on a plane cubic of 500 spans beside OCCT's
// Geom2dAPI_ProjectPointOnCurve; all crossings of two plane cubics of 500 spans each beside
// Geom2dAPI_InterCurveCurve. The run ends with the times over OCCT's.
#include <benchmark/benchmark.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geometry/curves/int_curve.h"
#include "geometry/curves/nurbs_approximator.h"
#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/nurbs_intersector.h"

namespace kv {
namespace {

constexpr int32_t kPoles = 1000;
constexpr int32_t kDegree = 3;
constexpr int32_t kCalls = 1000000;

// A wave of `poles` poles (rational with weights between 0.5 and 1.5) and uniform interior knots.
std::unique_ptr<TKTNURBSCurve> Wave(int32_t poles = kPoles, bool rational = true) {
  // The knots go from 0 to poles - 3 in steps of one, so every span has length 1 and the domain of
  // the default curve is 0 to 997. Peer relies on exactly this layout.
  auto c = std::make_unique<TKTNURBSCurve>();
  c->SetDimension(3);
  c->SetRational(rational);
  c->SetDegree(kDegree);
  for (int32_t i = 0; i < poles; ++i) {
    c->SetControlPoint(i, {static_cast<double>(i), std::sin(i * 0.1), std::cos(i * 0.07)});
    if (rational) c->SetWeight(i, static_cast<float>(1 + 0.5 * std::sin(i * 0.3)));
  }
  // The index of the last knot, so there are m + 1 of them. For 1,000 poles, knots 0 to 3 are 0,
  // knot 4 is 1, and knots 1000 to 1003 are 997.
  const int32_t m = poles + kDegree;
  c->Spline().Resize(kDegree, m);
  for (int32_t i = 0; i <= m; ++i) c->SetKnot(i, std::clamp(i - kDegree, 0, poles - kDegree));
  return c;
}

// Builds the OCCT curve with the same poles and weights. The knots are not read from the curve but
// made up again as 0, 1, 2 and so on, so only clamped cubics with unit spans may be passed in.
Handle(Geom_BSplineCurve) Peer(TKTNURBSCurve& c) {
  // The curve's own pole count; inside this function it hides the constant of the same name.
  const int32_t kPoles = c.SpanCount() + 1;
  TColgp_Array1OfPnt poles(1, kPoles);
  TColStd_Array1OfReal weights(1, kPoles);
  for (int32_t i = 0; i < kPoles; ++i) {
    TKTPointD3 p;
    c.GetControlPoint(i, p);
    // OCCT's arrays are declared from 1 here, hence the shift by one from the curve's indices.
    poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
    weights.SetValue(i + 1, static_cast<double>(c.GetWeight(i)));
  }
  const int32_t distinct = kPoles - kDegree + 1;
  TColStd_Array1OfReal knots(1, distinct);
  TColStd_Array1OfInteger mults(1, distinct);
  for (int32_t i = 0; i < distinct; ++i) {
    knots.SetValue(i + 1, i);
    // OCCT takes each distinct knot once with its multiplicity. For 103 poles there are 101 knots,
    // the two ends fourfold and 99 single, which adds up to 107 = 103 + 3 + 1, as a cubic
    // requires.
    mults.SetValue(i + 1, i == 0 || i == distinct - 1 ? kDegree + 1 : 1);
  }
  // A plain curve is handed over without weights, so that its peer is a nonrational curve as well.
  if (!c.Rational()) return new Geom_BSplineCurve(poles, knots, mults, kDegree);
  return new Geom_BSplineCurve(poles, weights, knots, mults, kDegree);
}

// The parameters of the calls, spread over the domain.
double Param(int32_t i, int32_t spans = kPoles - kDegree) {
  // The fractional part of multiples of the golden ratio, scaled to the domain: over 997 spans
  // call 0 gives 0, call 1 about 616.2 and call 2 about 235.4. Neighbouring calls land far apart,
  // so little is gained from remembering the last span. The result stays below `spans`.
  return spans * ((i * 0.6180339887) - std::floor(i * 0.6180339887));
}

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
  // The order of the derivative, 1 or 2, taken from the benchmark's argument; it also ends the
  // name under which the time is kept.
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
      // One call yields the point and both derivatives, while its partner in the final ratios,
      // DerivativeN with order 2, is asked for a single vector.
      peer->D2(Param(i), p, d1, d2);
      benchmark::DoNotOptimize(d2);
    }
  }
}
BENCHMARK(BM_OcctD2)->Unit(benchmark::kMillisecond);

// ---- the evaluator beside Geom_BSplineCurve::D2 on a cubic of 100 spans ----

constexpr int32_t kSpans = 100;

// The parameter of call i: running along the curve, or scattered over it.
double EvalParam(int32_t i, bool along) {
  // Along the curve the step is 0.0001, so 10,000 calls in a row fall into the same span, from
  // 0.00005 up to 99.99995. Both ends of the domain are avoided.
  return along ? kSpans * (i + 0.5) / kCalls : Param(i, kSpans);
}

void EvaluatorD2(benchmark::State& state, bool along) {
  auto c = Wave(kSpans + kDegree, state.range(0) != 0);
  // Declared after the curve, so the evaluator is destroyed first and the pointer it was given is
  // valid for as long as it exists.
  TKTNCurveEvaluator e;
  e.SetCurve(c.get());
  for (auto _ : state) {
    TKTPointD3 p, d1, d2;
    for (int32_t i = 0; i < kCalls; ++i) {
      // The parameter is set once and the three reads that follow all refer to it, to match the
      // single D2 call on the other side.
      e.SetParam(EvalParam(i, along));
      e.GetPoint(p);
      e.GetDerivative(1, d1);
      e.GetDerivative(2, d2);
      benchmark::DoNotOptimize(d2);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void OcctD2(benchmark::State& state, bool along) {
  auto c = Wave(kSpans + kDegree, state.range(0) != 0);
  Handle(Geom_BSplineCurve) peer = Peer(*c);
  for (auto _ : state) {
    gp_Pnt p;
    gp_Vec d1, d2;
    for (int32_t i = 0; i < kCalls; ++i) {
      peer->D2(EvalParam(i, along), p, d1, d2);
      benchmark::DoNotOptimize(d2);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

// Argument 0 plain, 1 rational.
void BM_NurbsPointD2(benchmark::State& state) { EvaluatorD2(state, true); }
void BM_NurbsPointD2Random(benchmark::State& state) { EvaluatorD2(state, false); }
void BM_OcctBSplineD2(benchmark::State& state) { OcctD2(state, true); }
void BM_OcctBSplineD2Random(benchmark::State& state) { OcctD2(state, false); }
// The argument becomes a suffix of the name, such as BM_NurbsPointD2/0; main looks the times up by
// these names.
BENCHMARK(BM_NurbsPointD2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctBSplineD2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsPointD2Random)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctBSplineD2Random)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- nearest points: 10^5 queries on a plane cubic of 500 spans ----

constexpr int32_t kNearestSpans = 500;
constexpr int32_t kQueries = 100000;

std::unique_ptr<TKTNURBSCurve> PlaneWave() {
  auto c = Wave(kNearestSpans + kDegree, false);
  // Reduced to a plane curve after it is built, so x and y are those of Wave with 503 poles.
  c->SetDimension(2);
  return c;
}

// Query i: a point near the wave, spread along it.
TKTPointD2 Query(int32_t i) {
  // Spreads x over 0 to 502, the range of the poles' x, again by fractional parts; y stays within
  // 0.8 of the axis, while the poles reach up to 1.
  const double x = (kNearestSpans + kDegree - 1) * ((i * 0.7548776662) - std::floor(i * 0.7548776662));
  return {x, 0.8 * std::sin(i * 1.3)};
}

void BM_NurbsNearestParam(benchmark::State& state) {
  auto c = PlaneWave();
  for (auto _ : state)
    for (int32_t i = 0; i < kQueries; ++i) benchmark::DoNotOptimize(c->NearestParam(Query(i), 0, 0));
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_NurbsNearestParam)->Unit(benchmark::kMillisecond);

void BM_OcctProjectPointOnCurve(benchmark::State& state) {
  auto c = PlaneWave();
  Handle(Geom_BSplineCurve) space = Peer(*c);
  TColgp_Array1OfPnt2d poles(1, space->NbPoles());
  // The plane peer is made from the space one by leaving out z; knots and multiplicities are taken
  // over unchanged.
  for (int32_t i = 1; i <= space->NbPoles(); ++i) poles.SetValue(i, gp_Pnt2d(space->Pole(i).X(), space->Pole(i).Y()));
  TColStd_Array1OfReal knots(1, space->NbKnots());
  TColStd_Array1OfInteger mults(1, space->NbKnots());
  space->Knots(knots);
  space->Multiplicities(mults);
  Handle(Geom2d_BSplineCurve) peer = new Geom2d_BSplineCurve(poles, knots, mults, kDegree);
  for (auto _ : state)
    for (int32_t i = 0; i < kQueries; ++i) {
      const TKTPointD2 q = Query(i);
      // The constructor does the projection, so a new object per query is the work being timed.
      Geom2dAPI_ProjectPointOnCurve project(gp_Pnt2d(q.x, q.y), peer);
      // LowerDistanceParameter throws when no projection was found, hence the test of the count
      // first.
      benchmark::DoNotOptimize(project.NbPoints() > 0 ? project.LowerDistanceParameter() : 0.0);
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_OcctProjectPointOnCurve)->Unit(benchmark::kMillisecond);

// ---- all crossings of two plane cubics of 500 spans each ----

std::unique_ptr<TKTNURBSCurve> PlaneWaveB() {
  auto c = std::make_unique<TKTNURBSCurve>();
  const int32_t poles = kNearestSpans + kDegree;
  c->SetDimension(2);
  c->SetDegree(kDegree);
  // Shifted by 0.37 in x and with another wavelength than PlaneWave, so the two waves cross again
  // and again without sharing poles.
  for (int32_t i = 0; i < poles; ++i) c->SetControlPoint(i, {i + 0.37, 0.9 * std::cos(i * 0.13), 0});
  const int32_t m = poles + kDegree;
  c->Spline().Resize(kDegree, m);
  // The same knot layout as in Wave, which Peer2d needs because it goes through Peer.
  for (int32_t i = 0; i <= m; ++i) c->SetKnot(i, std::clamp(i - kDegree, 0, poles - kDegree));
  return c;
}

Handle(Geom2d_BSplineCurve) Peer2d(TKTNURBSCurve& c) {
  Handle(Geom_BSplineCurve) space = Peer(c);
  TColgp_Array1OfPnt2d poles(1, space->NbPoles());
  for (int32_t i = 1; i <= space->NbPoles(); ++i) poles.SetValue(i, gp_Pnt2d(space->Pole(i).X(), space->Pole(i).Y()));
  TColStd_Array1OfReal knots(1, space->NbKnots());
  TColStd_Array1OfInteger mults(1, space->NbKnots());
  space->Knots(knots);
  space->Multiplicities(mults);
  return new Geom2d_BSplineCurve(poles, knots, mults, c.Degree());
}

void BM_NurbsIntersectCurves(benchmark::State& state) {
  auto a = PlaneWave();
  auto b = PlaneWaveB();
  TKTNCurveIntersector x;
  for (auto _ : state) {
    // The intersector is reused between passes and is emptied first, so that Count at the end is
    // that of one pass.
    x.Clear();
    benchmark::DoNotOptimize(x.IntersectCurves(a.get(), b.get()));
  }
  // Both intersection benchmarks report their number of crossings, which shows whether the two
  // times stand for the same result.
  state.counters["points"] = x.Count();
}
BENCHMARK(BM_NurbsIntersectCurves)->Unit(benchmark::kMillisecond);

void BM_OcctInterCurveCurve(benchmark::State& state) {
  auto a = PlaneWave();
  auto b = PlaneWaveB();
  Handle(Geom2d_BSplineCurve) pa = Peer2d(*a), pb = Peer2d(*b);
  int points = 0;
  for (auto _ : state) {
    Geom2dAPI_InterCurveCurve inter(pa, pb, 1e-7);
    points = inter.NbPoints();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = points;
}
BENCHMARK(BM_OcctInterCurveCurve)->Unit(benchmark::kMillisecond);

// ---- the approximator on 10^3 points ----

// A plane wave of 1000 control points flattened at an offset of 0.5 within 0.01 (about 10^3
// points).
void BM_ToPolyline(benchmark::State& state) {
  auto c = Wave(1000, false);
  c->SetDimension(2);
  TKTApproximator a;
  a.SetTolerance(0.01);
  a.SetCurve(c.get());
  int32_t vertices = 0;
  for (auto _ : state) {
    // The caller owns the returned polyline; it is freed inside the loop, so that is timed too.
    TKTIntCurve* line = a.ToPolyline(c->ParamMin(), c->ParamMax(), 0.5);
    // Vertices are one more than spans; the same holds for the control points counted in
    // BM_FitPiece.
    vertices = line->SpanCount() + 1;
    FreeMapper(line);
  }
  state.counters["vertices"] = vertices;
}
BENCHMARK(BM_ToPolyline)->Unit(benchmark::kMillisecond);

// 10^3 points of a wave fitted by cubics within 0.001, from 10 control points up.
void BM_FitPiece(benchmark::State& state) {
  TKTIntCurve line(2);
  for (int32_t i = 0; i < 1000; ++i) line.SetVertex(i, {i * 0.02, std::sin(i * 0.02), 0});
  TKTApproximator a;
  a.SetTolerance(0.001);
  int32_t controls = 0;
  bool held = false;
  for (auto _ : state) {
    // Fits a cubic to vertices 0 to 999, the whole line. The curve returned belongs to the caller
    // and is freed below.
    TKTNURBSCurve* c = a.FitPiece(&line, 3, 0, 999, 10);
    controls = c->SpanCount() + 1;
    held = a.LastFitHeld;
    FreeMapper(c);
  }
  state.counters["controls"] = controls;
  state.counters["attempts"] = static_cast<double>(a.Attempts.size());
  state.counters["held"] = held;
}
BENCHMARK(BM_FitPiece)->Unit(benchmark::kMillisecond);

// The console report, keeping each run's time for the ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    // Passes the runs on to the base class, which prints them; without this call the console would
    // show no results.
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kv::TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Each pair names one of the library's benchmarks and its OCCT partner. A name must match the
  // reported one exactly, argument suffix included, or its pair is left out of the list.
  const char* pairs[][2] = {{"BM_PointAt", "BM_OcctD0"},
                            {"BM_DerivativeN/2", "BM_OcctD2"},
                            {"BM_NurbsPointD2/0", "BM_OcctBSplineD2/0"},
                            {"BM_NurbsPointD2/1", "BM_OcctBSplineD2/1"},
                            {"BM_NurbsPointD2Random/0", "BM_OcctBSplineD2Random/0"},
                            {"BM_NurbsPointD2Random/1", "BM_OcctBSplineD2Random/1"},
                            {"BM_NurbsNearestParam", "BM_OcctProjectPointOnCurve"},
                            {"BM_NurbsIntersectCurves", "BM_OcctInterCurveCurve"}};
  for (const auto& pair : pairs) {
    const auto ours = reporter.times.find(pair[0]), theirs = reporter.times.find(pair[1]);
    // A benchmark left out by a filter on the command line has no time, so its pair is skipped;
    // the last test avoids a division by zero.
    if (ours == reporter.times.end() || theirs == reporter.times.end() || theirs->second <= 0) continue;
    // Both times of a pair are in milliseconds, so the quotient has no unit: 50 against 100 prints
    // 0.50, and a figure below 1 means OCCT took longer.
    std::printf("%-26s / %-26s %6.2f\n", pair[0], pair[1], ours->second / theirs->second);
  }
  return 0;
}
