// The Coons patch (SS FILLET) of four 1000-point boundary curves into a 500 x 500 grid beside
// OCCT's Coons-style B-spline filling of the same curves (as degree-1 B-splines) sampled at the
// same 500 x 500 parameters, and the translation sweep (SS PARALL) of a 1000-element base with
// a 1000-element drive into 1001 x 1001 points beside OCCT's pipe of the same curves with a
// fixed section, sampled likewise. Each side builds and samples within the timed loop.
#include <benchmark/benchmark.h>

#include <GeomFill_BSplineCurves.hxx>
#include <GeomFill_Pipe.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Surface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>
#include <functional>
#include <vector>

#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/gm3/surfaces/gm3_coons_patch.h"
#include "geometry/gm3/surfaces/gm3_sweeps.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {
namespace {

constexpr int kCurvePoints = 1000;
constexpr int kGrid = 500;

using TPointAt = std::function<TGm3Vec3(double)>;

std::vector<TGm3Vec3> Sampled(const TPointAt& f, int points) {
  std::vector<TGm3Vec3> v;
  for (int i = 0; i < points; ++i) v.push_back(f(static_cast<double>(i) / (points - 1)));
  return v;
}

// The four edges of a wavy patch over [0, 10] x [0, 10], meeting at its corners: bases along
// x, drives along y.
const TPointAt kBase1 = [](double s) { return TGm3Vec3{10 * s, 0, std::sin(6 * s)}; };
const TPointAt kBase2 = [](double s) { return TGm3Vec3{10 * s, 10, 0.5 * std::sin(6 * s)}; };
const TPointAt kDrive1 = [](double s) { return TGm3Vec3{0, 10 * s, 0.3 * std::sin(M_PI * s)}; };
const TPointAt kDrive2 = [](double s) {
  return TGm3Vec3{10, 10 * s, std::sin(6.0) * (1 - 0.5 * s) + 0.3 * std::sin(M_PI * s)};
};
// The sweep's base and drive, a drive from the origin.
const TPointAt kPath = [](double s) { return TGm3Vec3{10 * s, 3 * std::sin(4 * s), s}; };
const TPointAt kSection = [](double s) { return TGm3Vec3{0, 4 * s, 2 * std::sin(5 * s)}; };

struct TModule {
  TModule() {
    GpsCreateStore();
    Gm3ModuleStart();
    GraphOutputMode = 0;  // the grid is built, not drawn
  }
  ~TModule() {
    Gm3ModuleEnd();
    GpsCloseStore();
  }
  // Spatial polyline n through the points.
  static void Curve(int n, const std::vector<TGm3Vec3>& points) {
    const int32_t first = GpsWritePos;
    for (size_t i = 0; i < points.size(); ++i) {
      const auto kind = static_cast<int16_t>(i + 1 == points.size() ? 5 : 4);
      GpsWriteElement({kind, 0, points[i].x, points[i].y, points[i].z, 100.0, 0}, first + static_cast<int32_t>(i));
    }
    TGm3CurveHeader h{};
    h.First = first;
    h.Last = first + static_cast<int32_t>(points.size()) - 1;
    Gm3PutCurve(static_cast<uint16_t>(n), h, 2);
  }
};

double Length(const std::vector<TGm3Vec3>& p) {
  double l = 0;
  for (size_t i = 1; i < p.size(); ++i) l += space::Length(p[i] - p[i - 1]);
  return l;
}

Handle(Geom_BSplineCurve) Polyline(const std::vector<TGm3Vec3>& p) {
  const int n = static_cast<int>(p.size());
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal knots(1, n);
  TColStd_Array1OfInteger mults(1, n);
  double at = 0;
  for (int i = 1; i <= n; ++i) {
    const TGm3Vec3& q = p[static_cast<size_t>(i - 1)];
    poles(i) = gp_Pnt(q.x, q.y, q.z);
    if (i > 1) at += space::Length(q - p[static_cast<size_t>(i - 2)]);
    knots(i) = at;
    mults(i) = i == 1 || i == n ? 2 : 1;
  }
  return new Geom_BSplineCurve(poles, knots, mults, 1);
}

double SampleGrid(const Handle(Geom_Surface)& s, int nu, int nv) {
  double u0, u1, v0, v1, sum = 0;
  s->Bounds(u0, u1, v0, v1);
  gp_Pnt p;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      s->D0(u0 + (u1 - u0) * i / (nu - 1), v0 + (v1 - v0) * j / (nv - 1), p);
      sum += p.Z();
    }
  return sum;
}

void BM_Gm3CoonsPatch500(benchmark::State& state) {
  TModule module;
  const auto b1 = Sampled(kBase1, kCurvePoints), b2 = Sampled(kBase2, kCurvePoints);
  const auto d1 = Sampled(kDrive1, kCurvePoints), d2 = Sampled(kDrive2, kCurvePoints);
  TModule::Curve(1, b1), TModule::Curve(2, b2), TModule::Curve(3, d1), TModule::Curve(4, d2);
  TGm3SurfaceHeader h{};
  h.GridKind = 'p';
  // kGrid - 2 steps round to kGrid - 1 intervals: kGrid points each way.
  h.Step1 = std::min(Length(b1), Length(b2)) / (kGrid - 2);
  h.Step2 = std::min(Length(d1), Length(d2)) / (kGrid - 2);
  int64_t points = 0;
  for (auto _ : state) {
    const int32_t first = Gm3PointCount();
    benchmark::DoNotOptimize(Gm3CoonsPatch(h, 1, 2, 3, 4));
    points += Gm3PointCount() - first;
    state.PauseTiming();
    Gm3DestroyPointStream();
    Gm3CreatePointStream();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(points);
}

void BM_OcctCoonsPatch500(benchmark::State& state) {
  const auto c1 = Polyline(Sampled(kBase1, kCurvePoints)), c3 = Polyline(Sampled(kBase2, kCurvePoints));
  const auto c4 = Polyline(Sampled(kDrive1, kCurvePoints)), c2 = Polyline(Sampled(kDrive2, kCurvePoints));
  int64_t points = 0;
  for (auto _ : state) {
    GeomFill_BSplineCurves fill(c1, c2, c3, c4, GeomFill_CoonsStyle);
    benchmark::DoNotOptimize(SampleGrid(fill.Surface(), kGrid, kGrid));
    points += kGrid * kGrid;
  }
  state.SetItemsProcessed(points);
}

void BM_Gm3TranslationSweep1000(benchmark::State& state) {
  TModule module;
  const auto base = Sampled(kPath, kCurvePoints + 1), drive = Sampled(kSection, kCurvePoints + 1);
  TModule::Curve(1, base), TModule::Curve(2, drive);
  TGm3SurfaceHeader h{};
  h.GridKind = 'p';
  h.Step1 = Length(base) / kCurvePoints, h.Step2 = Length(drive) / kCurvePoints;
  int64_t points = 0;
  for (auto _ : state) {
    const int32_t first = Gm3PointCount();
    benchmark::DoNotOptimize(Gm3SweepParall(h, 1, 2, false));
    points += Gm3PointCount() - first;
    state.PauseTiming();
    Gm3DestroyPointStream();
    Gm3CreatePointStream();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(points);
}

void BM_OcctPipeFixedSection1000(benchmark::State& state) {
  const auto path = Polyline(Sampled(kPath, kCurvePoints + 1)), section = Polyline(Sampled(kSection, kCurvePoints + 1));
  int64_t points = 0;
  for (auto _ : state) {
    GeomFill_Pipe pipe(path, section, GeomFill_IsFixed);
    pipe.Perform(Standard_True);
    benchmark::DoNotOptimize(SampleGrid(pipe.Surface(), kCurvePoints + 1, kCurvePoints + 1));
    points += (kCurvePoints + 1) * (kCurvePoints + 1);
  }
  state.SetItemsProcessed(points);
}

BENCHMARK(BM_Gm3CoonsPatch500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctCoonsPatch500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gm3TranslationSweep1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctPipeFixedSection1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
