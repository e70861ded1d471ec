// Points and samples of a stored 200 x 200 point grid at 10^6 parameters through the access
// cache, beside OCCT evaluating the same grid as a degree-1 B-spline surface (D0, D1); and
// cylinder and torus points beside OCCT's elementary surfaces (D0).
#include <benchmark/benchmark.h>

#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <vector>

#include "core/real48.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

// The grid has 199 cells a side, so a parameter step of 1 / 199 crosses one cell.
constexpr int kSide = 200;
constexpr int kParameters = 1000000;

double Height(double x, double y) { return 20 * std::sin(x / 23) * std::cos(y / 31); }

// Parameters as 6-byte reals along a walk that moves a few cells at a time, as a section or
// a curve on the surface does.
const std::vector<std::pair<double, double>>& Parameters() {
  // Built on the first call and then shared, so the benchmarks evaluate the same list in the same
  // order. They fetch it before their loops, which keeps the building out of the timing.
  static const std::vector<std::pair<double, double>> p = [] {
    std::vector<std::pair<double, double>> v;
    v.reserve(kParameters);
    // The fixed seed makes the walk the same from run to run.
    uint64_t s = 12345;
    double u = 0.5, w = 0.5;
    for (int i = 0; i < kParameters; ++i) {
      // A linear congruential step; the unsigned product wraps modulo 2^64, which is well defined.
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      // The remainder 0 .. 2000 less 1000 gives a step of at most 0.01 either way, just under two
      // cells. A remainder of 1500 moves u by 0.005, about one cell. The two coordinates draw on
      // different bits of the same state.
      u += ((s >> 33) % 2001 - 1000.0) * 1e-5;
      w += ((s >> 13) % 2001 - 1000.0) * 1e-5;
      // Reflects at the borders: -0.003 becomes 0.003 and 1.004 becomes 0.996. As a step is at
      // most 0.01, one reflection is enough to stay within 0 .. 1.
      u = u < 0 ? -u : u > 1 ? 2 - u : u;
      w = w < 0 ? -w : w > 1 ? 2 - w : w;
      // Only the stored copy is rounded; the walk goes on from the full doubles. Both libraries
      // receive the rounded values.
      v.push_back({Through48(u), Through48(w)});
    }
    return v;
  }();
  return p;
}

// Order matters: the store, the module on it, then the points, the header that names their range,
// and only then the opening by number. The destructor undoes this backwards, closing the surface
// while the module is still running.
struct TGridFixture {
  TGridFixture() {
    GpsCreateStore();
    Gm3ModuleStart();
    // Each fixture stores its grid under the same number 1, so the cache is emptied before a new
    // grid takes that number.
    Gm3SurfaceCacheReset();
    TGm3SurfaceHeader h{};
    h.GridKind = 'w';
    h.FirstRecord = Gm3PointCount();
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i)
        Gm3EmitPoint({static_cast<uint8_t>(i + 1 == kSide ? kGm3EndOfRun : 0), double(i), double(j), Height(i, j)}, 1);
    // Inclusive end of the range begun at FirstRecord: 40000 points.
    h.LastRecord = Gm3PointCount() - 1;
    Gm3PutSurface(1, h);
    Gm3SurfaceOpen(1);
  }
  ~TGridFixture() {
    Gm3SurfaceClose(1);
    Gm3ModuleEnd();
    GpsCloseStore();
  }
};

Handle(Geom_BSplineSurface) OcctGrid() {
  TColgp_Array2OfPnt poles(1, kSide, 1, kSide);
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j) poles.SetValue(i + 1, j + 1, gp_Pnt(i, j, Height(i, j)));
  // Knots 0, 1/199, 2/199 .. 1 fall on the grid lines, so the surface takes parameters 0 .. 1 in
  // both directions.
  TColStd_Array1OfReal knots(1, kSide);
  TColStd_Array1OfInteger mults(1, kSide);
  for (int k = 0; k < kSide; ++k) knots.SetValue(k + 1, double(k) / (kSide - 1)), mults.SetValue(k + 1, 1);
  // Doubled end knots make the multiplicities add up to 198 + 2 + 2 = 202, the number of poles
  // plus the degree plus one that OCCT demands. They also clamp the surface to its border poles.
  mults.SetValue(1, 2), mults.SetValue(kSide, 2);
  // Degree 1 in both directions makes each cell bilinear between its four poles, so the surface
  // passes through the grid points.
  return new Geom_BSplineSurface(poles, knots, knots, mults, mults, 1, 1);
}

void BM_Gm3SurfacePointAt(benchmark::State& state) {
  TGridFixture grid;
  const auto& p = Parameters();
  for (auto _ : state) {
    double q[4], sum = 0;
    for (const auto& [u, v] : p) {
      Gm3SurfacePointAt(1, q, u, v);
      // Summing one coordinate makes each evaluation count in the result, so that none can be
      // dropped; the other loops do the same.
      sum += q[2];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParameters);
}

void BM_OcctBSplineD0(benchmark::State& state) {
  const Handle(Geom_BSplineSurface) s = OcctGrid();
  const auto& p = Parameters();
  for (auto _ : state) {
    double sum = 0;
    gp_Pnt q;
    for (const auto& [u, v] : p) {
      s->D0(u, v, q);
      sum += q.Z();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParameters);
}

void BM_Gm3SurfaceDerivsAt(benchmark::State& state) {
  TGridFixture grid;
  const auto& p = Parameters();
  for (auto _ : state) {
    TGm3SurfaceSample s{};
    double sum = 0;
    for (const auto& [u, v] : p) {
      Gm3SurfaceDerivsAt(1, s, 4, u, v);
      // Reads a component of the normal, so the sample's derivatives are not the only thing asked
      // for.
      sum += s.NX;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParameters);
}

void BM_OcctBSplineD1(benchmark::State& state) {
  const Handle(Geom_BSplineSurface) s = OcctGrid();
  const auto& p = Parameters();
  for (auto _ : state) {
    double sum = 0;
    gp_Pnt q;
    gp_Vec du, dv;
    for (const auto& [u, v] : p) {
      s->D1(u, v, q, du, dv);
      // The cross product is formed here because D1 returns only the point and the two
      // derivatives. It is not brought to unit length.
      sum += du.Crossed(dv).X();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParameters);
}

gp_Ax3 Frame(const TMat4& m) {
  // The frame's rows hold the x direction in row 0, the axis in row 2 and the origin in row 3.
  // OCCT derives the y direction itself, as the axis crossed with x.
  return gp_Ax3(gp_Pnt(m[3][0], m[3][1], m[3][2]), gp_Dir(m[2][0], m[2][1], m[2][2]), gp_Dir(m[0][0], m[0][1], m[0][2]));
}

TGm3CylinderRecord Cylinder() {
  // The alignment belongs to this variable and does not pass to the returned copy, so callers ask
  // for it again on their own.
  alignas(8) TGm3CylinderRecord c{};
  Gm3CylinderSetup({1, 2, 3}, {4, 5, 30}, c, 7);
  return c;
}
TGm3TorusRecord Torus() {
  alignas(8) TGm3TorusRecord t{};
  Gm3TorusSetup({1, 2, 3}, {2, 2, 9}, t, 10, 3);
  return t;
}

void BM_Gm3CylinderPoint(benchmark::State& state) {
  alignas(8) const TGm3CylinderRecord c = Cylinder();
  const auto& p = Parameters();
  for (auto _ : state) {
    double q[3], sum = 0;
    for (const auto& [u, v] : p) {
      Gm3CylinderPointOf(c, q, 0, u, v);
      sum += q[2];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParameters);
}

void BM_OcctCylinderD0(benchmark::State& state) {
  alignas(8) const TGm3CylinderRecord c = Cylinder();
  // Frame and radius are read from the finished record, so both sides evaluate the same cylinder.
  const Handle(Geom_CylindricalSurface) s = new Geom_CylindricalSurface(Frame(c.Frame), c.R);
  const auto& p = Parameters();
  for (auto _ : state) {
    double sum = 0;
    gp_Pnt q;
    for (const auto& [u, v] : p) {
      // OCCT wants an angle and a length where the other side takes fractions 0 .. 1: u = 0.25
      // becomes a quarter turn, pi / 2, and v = 0.5 half of the height H.
      s->D0(2 * M_PI * u, v * c.H, q);
      sum += q.Z();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParameters);
}

void BM_Gm3TorusPoint(benchmark::State& state) {
  alignas(8) const TGm3TorusRecord t = Torus();
  const auto& p = Parameters();
  for (auto _ : state) {
    double q[3], sum = 0;
    for (const auto& [u, v] : p) {
      Gm3TorusPointOf(t, q, 0, u, v);
      sum += q[2];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParameters);
}

void BM_OcctTorusD0(benchmark::State& state) {
  alignas(8) const TGm3TorusRecord t = Torus();
  // OCCT takes the major radius first and the minor second, so A and B must keep this order.
  const Handle(Geom_ToroidalSurface) s = new Geom_ToroidalSurface(Frame(t.Frame), t.A, t.B);
  const auto& p = Parameters();
  for (auto _ : state) {
    double sum = 0;
    gp_Pnt q;
    for (const auto& [u, v] : p) {
      // Both parameters are angles on a torus, so both are scaled to a full turn: v = 0.5 becomes
      // pi.
      s->D0(2 * M_PI * u, 2 * M_PI * v, q);
      sum += q.Z();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kParameters);
}

// Each benchmark is registered next to its OCCT counterpart, and results are printed in this
// order, which puts the pairs side by side.
BENCHMARK(BM_Gm3SurfacePointAt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctBSplineD0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gm3SurfaceDerivsAt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctBSplineD1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gm3CylinderPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctCylinderD0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gm3TorusPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctTorusD0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
