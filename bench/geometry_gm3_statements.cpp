// SHOW of a 200 x 200 grid replayed from its recorded projection in "GM3.SHD" beside the same
// grid projected anew from the point stream (and recorded again); and the iso net of a torus
// of 100 x 100 cells into a counting line procedure beside OCCT evaluating the same (u, v)
// in the same order on its toroidal surface (D0).
#include <benchmark/benchmark.h>

#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>

#include "core/view3d.h"
#include "core/view3d_services.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {
namespace {

constexpr int kSide = 200;
constexpr int kCells = 100;

int64_t strokes = 0;
void CountStroke(double, double, double, double) { ++strokes; }

struct TModule {
  TModule() {
    GpsCreateStore();
    Gm3ModuleStart();
    LineOutputProc = CountStroke;
    GraphOutputMode = 1;
    ScreenMode = 1;
    View3DReset();
    View3DSetAngles(30, 20);
    View3DBuildMatrix();
  }
  ~TModule() {
    LineOutputProc = nullptr;
    Gm3ModuleEnd();
    GpsCloseStore();
  }
};

// Surface 1: a 'w' grid of 200 rows of 200 points, projected and recorded once.
TGm3SurfaceHeader RecordedGrid() {
  TGm3SurfaceHeader h{};
  h.GridKind = 'w';
  h.FirstRecord = Gm3PointCount();
  Gm3ShdOpenWrite(0, 0);
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i)
      Gm3EmitPoint({static_cast<uint8_t>(i + 1 == kSide ? kGm3EndOfRun : 0), double(i), double(j),
                    10 * std::sin(i / 17.0) * std::cos(j / 23.0)},
                   1);
  h.LastRecord = Gm3PointCount() - 1;
  int32_t first = 0, next = 0;
  Gm3ShdCloseWrite(first, next);
  h.ShdFirst = first, h.ShdNext = next;
  Gm3SaveView(h);
  Gm3PutSurface(1, h);
  return h;
}

void BM_Gm3ShowReplay(benchmark::State& state) {
  TModule module;
  const TGm3SurfaceHeader h = RecordedGrid();
  strokes = 0;
  for (auto _ : state) Gm3ReplaySurfaceGrid(h);
  state.SetItemsProcessed(strokes);
}

void BM_Gm3ShowReprojection(benchmark::State& state) {
  TModule module;
  TGm3SurfaceHeader h = RecordedGrid();
  strokes = 0;
  for (auto _ : state) Gm3ShowSurfaceGrid(1, h);
  state.SetItemsProcessed(strokes);
}

TGm3TorusRecord Torus() {
  alignas(8) TGm3TorusRecord t{};
  Gm3TorusSetup({1, 2, 3}, {2, 2, 9}, t, 10, 3);
  return t;
}

void BM_Gm3TorusIsoNet(benchmark::State& state) {
  TModule module;
  alignas(8) const TGm3TorusRecord t = Torus();
  Gm3PutObject(gm3kind::Torus, 1, &t);
  Gm3OpenSurfaceByType(gm3surface::Torus, 1);
  Gm3LinesToBase = false;
  strokes = 0;
  for (auto _ : state) Gm3SurfaceIsoToBase(gm3surface::Torus, 1, kCells, kCells);
  Gm3CloseSurfaceByType(gm3surface::Torus, 1);
  state.SetItemsProcessed(strokes);
}

// The points the iso net evaluates, in its order: the row v = 0, then row after row, each
// node once.
void BM_OcctTorusIsoNetD0(benchmark::State& state) {
  alignas(8) const TGm3TorusRecord t = Torus();
  const TMat4& m = t.Frame;
  const gp_Ax3 frame(gp_Pnt(m[3][0], m[3][1], m[3][2]), gp_Dir(m[2][0], m[2][1], m[2][2]),
                     gp_Dir(m[0][0], m[0][1], m[0][2]));
  const Handle(Geom_ToroidalSurface) s = new Geom_ToroidalSurface(frame, t.A, t.B);
  const double du = 1.0 / kCells, dv = 1.0 / kCells, turn = 2 * M_PI;
  int64_t points = 0;
  for (auto _ : state) {
    gp_Pnt p;
    double sum = 0, v = 0;
    for (int k = 0; k <= kCells; ++k) {
      double u = 0;
      for (int j = 0; j <= kCells; ++j) {
        s->D0(turn * u, turn * v, p);
        sum += p.Z();
        u += du;
      }
      v += dv;
    }
    points += (kCells + 1) * (kCells + 1);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(points);
}

BENCHMARK(BM_Gm3ShowReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gm3ShowReprojection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gm3TorusIsoNet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctTorusIsoNetD0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
