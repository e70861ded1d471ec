// Cost of rebuilding the 3-D view matrix (once per rotation step), of an ellipse at the finest
// step (360 segments) and of an arc followed through the perspective pen.
#include <benchmark/benchmark.h>

#include "core/view3d.h"
#include "core/view3d_curves.h"
#include "core/view3d_services.h"

namespace {

double sink = 0;
void Sink(double x1, double y1, double x2, double y2) { sink += x1 + y1 + x2 + y2; }

void BM_View3DBuildMatrix(benchmark::State& state) {
  kv::View3DReset();
  for (auto _ : state) {
    kv::View3D.Azimuth += 1e-3;
    kv::View3DBuildMatrix();
    benchmark::DoNotOptimize(kv::View3DMatrix);
  }
}
BENCHMARK(BM_View3DBuildMatrix);

void BM_View3DCircle(benchmark::State& state) {
  kv::View3DReset();
  kv::View3DBuildMatrix();
  kv::LineOutputProc = Sink;
  for (auto _ : state) {
    kv::EllipseArcSegments(kv::View3DPenPoint.x, kv::View3DPenPoint.y, 360, 0, 0, 10, 8,
                           0.017453292519943295, 0, 0.3);
    benchmark::DoNotOptimize(sink);
  }
  kv::LineOutputProc = nullptr;
}
BENCHMARK(BM_View3DCircle);

void BM_View3DArcStepsPerspective(benchmark::State& state) {
  kv::View3DReset();
  kv::View3DBuildMatrix();
  kv::View3DPerspective = true;
  kv::LineOutputProc = Sink;
  for (auto _ : state) {
    kv::View3DArcSteps(0, 0, 10, 0, 0, -10, 0, 10);  // three quarters: 27 pen steps
    benchmark::DoNotOptimize(sink);
  }
  kv::LineOutputProc = nullptr;
  kv::View3DReset();
}
BENCHMARK(BM_View3DArcStepsPerspective);

}  // namespace
