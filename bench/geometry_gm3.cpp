// The 3-D base: 10^6 points emitted into the point stream and the display file, the same
// run read back from the display file alone (a redraw needs no projection), and a spline of
// 10^4 points built and sampled at 10^5 parameters beside OCCT's interpolation and D1 of the
// same points on the same parameters. CC's sampling of a 10^4-point spline at the chord
// tolerance 0.01 and CC m, M 0.01 of a plane curve of 10^4 arcs beside OCCT's interpolation
// sampled by GCPnts_QuasiUniformDeflection, and its arcs sampled the same way.
#include <benchmark/benchmark.h>

#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <cmath>
#include <vector>

#include "core/view3d.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_spline.h"
#include "geometry/gm3/gm3_spline_store.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

// The i * 0.001 coordinates run from 0 to 999.999 over this many points.
constexpr int32_t kPoints = 1000000;

// The view is fixed once before the timing, because the matrix has to stand before the first point
// is projected. Starting and ending the module lies inside the loop, so each pass emits into a
// freshly started module and its cost counts in the time.
void BM_EmitPoints(benchmark::State& state) {
  View3DReset();
  View3DSetAngles(30, 20);
  View3DBuildMatrix();
  for (auto _ : state) {
    Gm3ModuleStart();
    Gm3ShdOpenWrite(0, 0);
    // Points go out in runs of 100: i = 99, 199, ... carry 2 in their first byte and the others 0,
    // which makes 10^4 runs.
    for (int32_t i = 0; i < kPoints; ++i)
      Gm3EmitPoint({static_cast<uint8_t>(i % 100 == 99 ? 2 : 0), i * 0.001, std::sin(i * 0.001), 1.0}, 1);
    // Both are filled in by the closing call; next is then used only to keep the result alive for
    // the optimiser.
    int32_t first, next;
    Gm3ShdCloseWrite(first, next);
    benchmark::DoNotOptimize(next);
    Gm3ModuleEnd();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EmitPoints)->Unit(benchmark::kMillisecond);

// Records are appended directly, with no view set and no call to Gm3EmitPoint, so the loop below
// times reading alone. The file is written once and the same range first .. next is read again in
// each pass.
void BM_RedrawFromDisplayFile(benchmark::State& state) {
  Gm3ModuleStart();
  Gm3ShdOpenWrite(0, 0);
  for (int32_t i = 0; i < kPoints; ++i) Gm3ShdAppend({0, i * 0.001, 1.0});
  int32_t first, next;
  Gm3ShdCloseWrite(first, next);
  for (auto _ : state) {
    // Raised before each pass so that reading begins at the start of the range again; the read
    // call returns true at the end of the range, which is what stops the loop below.
    Gm3ShdStartRead = true;
    TGm3ShdRecord r{};
    double sum = 0;
    while (!Gm3ShdReadRecord(r, first, next)) sum += r.X;
    Gm3ShdCloseRead();
    benchmark::DoNotOptimize(sum);
  }
  Gm3ModuleEnd();
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_RedrawFromDisplayFile)->Unit(benchmark::kMillisecond);

// 10^4 points give 9999 spans, so the samples fall about ten to a span.
constexpr int kSplinePoints = 10000, kSamples = 100000;

// Both sides fetch their points here, inside their timed loops, so the small vector allocated by
// each call weighs on both alike.
std::vector<double> Coord(int i) { return {i * 0.5, std::sin(i * 0.37) * 3, std::cos(i * 0.11)}; }

// The spline through the points Coord(0 ..), natural ends, built in the word store.
void BuildSpline(TGm3Spline& s) {
  // Count, Coords and the three coordinate arrays have to be filled before the chord parameters
  // are taken from them, and the parameters before the build. The caller owns the storage: it
  // frees the spline first and then the point arrays, last allocated first.
  s.Count = kSplinePoints;
  s.Coords = 3;
  for (int k = 0; k < 3; ++k) Gm3SplAlloc(s.Points[k], kSplinePoints);
  for (int i = 0; i < kSplinePoints; ++i) {
    const std::vector<double> p = Coord(i);
    // The store counts from 1: Coord(0) goes to index 1 and Coord(9999) to index 10000.
    for (int k = 0; k < 3; ++k) Gm3SplWrite(s.Points[k], i + 1, p[k]);
  }
  Gm3SplineChordParams(s);
  const double none[3] = {};
  Gm3SplineBuild(s, none, none);
}

void BM_SplineBuildAndSample(benchmark::State& state) {
  for (auto _ : state) {
    TGm3Spline s;
    BuildSpline(s);
    double sum = 0;
    for (int j = 0; j < kSamples; ++j) {
      // Steps evenly in span number from 0 to 9998.90001, never reaching 9999, so that span stays
      // within 1 .. 9999 and t within 0 .. 1. For j = 15, u is 1.49985, which gives span 2 and t =
      // 0.49985. The cast to double comes first so that the division is not an integer one.
      const double u = static_cast<double>(j) * (kSplinePoints - 1) / kSamples;
      int32_t span = static_cast<int32_t>(u) + 1;
      double t = u - (span - 1);
      Gm3SplineEval(span, t, s);
      // Takes one coordinate of the point and another of the derivative, as the OCCT loop does, so
      // that neither evaluation can be dropped.
      sum += s.Position[0] + s.Derivative[1];
    }
    benchmark::DoNotOptimize(sum);
    Gm3SplineFree(s);
    // Undoes the allocations of BuildSpline in reverse order, after the spline's own storage has
    // gone.
    for (int k = 2; k >= 0; --k) Gm3SplFree(s.Points[k], kSplinePoints);
  }
}
BENCHMARK(BM_SplineBuildAndSample)->Unit(benchmark::kMillisecond);

void BM_OcctInterpolateAndD1(benchmark::State& state) {
  for (auto _ : state) {
    Handle(TColgp_HArray1OfPnt) p = new TColgp_HArray1OfPnt(1, kSplinePoints);
    Handle(TColStd_HArray1OfReal) u = new TColStd_HArray1OfReal(1, kSplinePoints);
    // Running chord length, used as the parameter of each point. Neighbours lie 0.5 apart in x, so
    // it grows by at least 0.5 a step, which keeps the parameters strictly increasing as the
    // interpolation demands.
    double at = 0;
    std::vector<double> prev = Coord(0);
    for (int i = 0; i < kSplinePoints; ++i) {
      const std::vector<double> c = Coord(i);
      if (i > 0)
        at += std::sqrt((c[0] - prev[0]) * (c[0] - prev[0]) + (c[1] - prev[1]) * (c[1] - prev[1]) +
                        (c[2] - prev[2]) * (c[2] - prev[2]));
      p->SetValue(i + 1, gp_Pnt(c[0], c[1], c[2]));
      u->SetValue(i + 1, at);
      prev = c;
    }
    // The false asks for a curve that is not periodic; 1e-12 is the distance under which
    // neighbouring points would count as coincident. Perform has to run before the curve can be
    // fetched.
    GeomAPI_Interpolate in(p, u, false, 1e-12);
    in.Perform();
    const Handle(Geom_BSplineCurve) curve = in.Curve();
    double sum = 0;
    for (int j = 0; j < kSamples; ++j) {
      gp_Pnt q;
      gp_Vec d;
      // Runs from 0 to just short of the full chord length, so the parameter stays inside the
      // curve's range.
      curve->D1(at * j / kSamples, q, d);
      sum += q.X() + d.Y();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_OcctInterpolateAndD1)->Unit(benchmark::kMillisecond);

constexpr double kTolerance = 0.01;

// Interpolation points as OCCT's arrays, with our chord parameters.
void OcctPoints(Handle(TColgp_HArray1OfPnt) & p, Handle(TColStd_HArray1OfReal) & u) {
  // Both handles are pointed at new arrays, so callers may pass them null. The arrays count from
  // 1, hence the i + 1 below.
  p = new TColgp_HArray1OfPnt(1, kSplinePoints);
  u = new TColStd_HArray1OfReal(1, kSplinePoints);
  double at = 0;
  std::vector<double> prev = Coord(0);
  for (int i = 0; i < kSplinePoints; ++i) {
    const std::vector<double> c = Coord(i);
    if (i > 0)
      at += std::sqrt((c[0] - prev[0]) * (c[0] - prev[0]) + (c[1] - prev[1]) * (c[1] - prev[1]) +
                      (c[2] - prev[2]) * (c[2] - prev[2]));
    p->SetValue(i + 1, gp_Pnt(c[0], c[1], c[2]));
    u->SetValue(i + 1, at);
    prev = c;
  }
}

void BM_CcSplineSampled(benchmark::State& state) {
  int32_t records = 0;
  for (auto _ : state) {
    // The store is created anew in each pass, so the write position starts afresh and the count
    // below covers this pass alone.
    GpsCreateStore();
    Gm3ModuleStart();
    TGm3Spline s;
    BuildSpline(s);
    Gm3CcSampleSpline(s, kTolerance);
    // The write position is the next free record, counted from 1: after ten records it is 11. It
    // has to be read before the store is closed.
    records = GpsWritePos - 1;
    Gm3SplineFree(s);
    for (int k = 2; k >= 0; --k) Gm3SplFree(s.Points[k], kSplinePoints);
    Gm3ModuleEnd();
    GpsCloseStore();
  }
  state.counters["points"] = records;
}
BENCHMARK(BM_CcSplineSampled)->Unit(benchmark::kMillisecond);

void BM_OcctInterpolateAndDeflection(benchmark::State& state) {
  int points = 0;
  for (auto _ : state) {
    Handle(TColgp_HArray1OfPnt) p;
    Handle(TColStd_HArray1OfReal) u;
    OcctPoints(p, u);
    GeomAPI_Interpolate in(p, u, false, 1e-12);
    in.Perform();
    GeomAdaptor_Curve curve(in.Curve());
    GCPnts_QuasiUniformDeflection sample(curve, kTolerance);
    points = sample.NbPoints();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = points;
}
BENCHMARK(BM_OcctInterpolateAndDeflection)->Unit(benchmark::kMillisecond);

constexpr int kArcs = 10000;

// A wave of half circles of radius 2, alternately up and down.
TGpsElement ArcRecord(int i) {
  // Arc i starts at (4i, 0), has its centre 2 further on and ends where arc i + 1 starts: arc 1
  // runs from x = 4 to 8 about x = 6. The sign of the kind alternates the direction of turn and so
  // the side of the axis.
  const double x = 4.0 * i;
  return {static_cast<int16_t>(i % 2 == 0 ? -3 : 3), 0, x, 0, x + 2, 0, 2};
}

void BM_CcPlaneCurveAsPoints(benchmark::State& state) {
  int32_t records = 0;
  for (auto _ : state) {
    GpsCreateStore();
    Gm3ModuleStart();
    for (int i = 0; i < kArcs; ++i) GpsWriteElement(ArcRecord(i), i + 1);
    // An arc record holds its start but not its end, so one more element at x = 40000 closes the
    // last arc, which starts at 39996.
    GpsWriteElement({2, 0, 4.0 * kArcs, 0, 0, 0, 0}, kArcs + 1);
    TGm3CurveHeader h{};
    // Indices 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix: the curve's plane is placed by
    // the identity.
    for (int i = 0; i < 16; i += 5) h.Matrix[i] = 1;
    h.First = 1;
    // The range is inclusive: 10^4 arcs and the closing element.
    h.Last = kArcs + 1;
    Gm3PutCurve(1, h, 1);
    // Taken after the plane elements are written, so that they are left out of the count. Curve 1
    // has to be stored before the conversion, which refers to it by number.
    const int32_t from = GpsWritePos;
    Gm3CcPlaneToSpatial(2, 1, kTolerance);
    records = GpsWritePos - from;
    Gm3ModuleEnd();
    GpsCloseStore();
  }
  state.counters["points"] = records;
}
BENCHMARK(BM_CcPlaneCurveAsPoints)->Unit(benchmark::kMillisecond);

void BM_OcctArcsByDeflection(benchmark::State& state) {
  int points = 0;
  for (auto _ : state) {
    // Reset in each pass, so the counter reports one wave and not the sum over the iterations.
    points = 0;
    for (int i = 0; i < kArcs; ++i) {
      const TGpsElement e = ArcRecord(i);
      Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(gp_Pnt(e.P1, 0, 0), gp::DZ()), 2);
      // Angles count from the +x direction, so 0 .. pi is the upper half and pi .. 2 pi the lower.
      // Kind -3 leaves the left end clockwise and passes over the top; kind 3 passes below.
      const double a0 = e.Kind > 0 ? M_PI : 0, a1 = e.Kind > 0 ? 2 * M_PI : M_PI;
      GeomAdaptor_Curve arc(circle, a0, a1);
      GCPnts_QuasiUniformDeflection sample(arc, kTolerance);
      // Each arc is sampled by itself with both its ends, so a joint between two arcs counts twice
      // here.
      points += sample.NbPoints();
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = points;
}
BENCHMARK(BM_OcctArcsByDeflection)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
