// The contour record operations on contours of 10^3, 10^4 and 10^5 elements in the GPS element
// file (far more than its two pages in memory): reverse, transform, scale, linear pattern and
// vertex fillet per element; the polyline and the chain take their operands from the operand
// bus, which holds at most about 250 points, and are measured at that size. Each reports the
// time per element written, which should stay flat from 10^3 to 10^5.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/error_byte.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_registers.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/operand_bus.h"

namespace {

using namespace kv;

// A zigzag of n line elements from record 1, so that no two neighbours merge.
void WriteZigzag(int32_t n) {
  GpsCreateStore();
  TGpsElement e{};
  for (int32_t i = 0; i <= n; ++i) {
    e.X = i;
    e.Y = i % 2;
    if (i == n) {
      e.Kind = 1;
    } else {
      Geo48MakeLineElement(e, i + 1, (i + 1) % 2);
    }
    GpsWriteElement(e, i + 1);
  }
  GpsK[1] = {1, 1, n + 1};
}

// Runs the operation on the n-element contour, cutting the file back after each pass.
template <typename Op>
void OnContour(benchmark::State& state, Op op) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  WriteZigzag(n);
  const int32_t kept = GpsHighWater - 1;
  int64_t written = 0;
  for (auto _ : state) {
    ErrorByte = 0;
    GpsWritePos = GpsHighWater;
    GpsReadPos = GpsK[1].First;
    op();
    written += GpsWritePos - (kept + 1);
    if (ErrorByte != 0) state.SkipWithError("the operation failed");
    state.PauseTiming();
    TruncGpsFile(kept);
    state.ResumeTiming();
  }
  state.counters["elements"] = static_cast<double>(n);
  state.counters["per element"] =
      benchmark::Counter(static_cast<double>(written), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  GpsCloseStore();
}

void BM_Reverse(benchmark::State& state) { OnContour(state, GpsReverseContour); }
BENCHMARK(BM_Reverse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Transform(benchmark::State& state) {
  OnContour(state, [] { GpsTransformContour(3, 4, 1, 1, 0.5); });
}
BENCHMARK(BM_Transform)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Scale(benchmark::State& state) {
  OnContour(state, [] {
    GpsX[1] = 1, GpsY[1] = 2, GpsM = 1.5;
    GpsScaleContour();
  });
}
BENCHMARK(BM_Scale)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_VertexFillet(benchmark::State& state) {
  OnContour(state, [n = state.range(0)] {
    GpsN = static_cast<int32_t>(n / 2);
    GpsR[1] = 0.1;
    GpsVertexFillet();
  });
}
BENCHMARK(BM_VertexFillet)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Ten copies of a tenth of the elements laid end to end.
void BM_LinearPattern(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  WriteZigzag(n / 10);
  const int32_t kept = GpsHighWater - 1;
  int64_t written = 0;
  for (auto _ : state) {
    ErrorByte = 0;
    GpsWritePos = GpsHighWater;
    TGpsElement e{};
    GpsReadElement(e, GpsK[1].First);
    const double dx = 2.0 * (n / 10), dy = 0;
    for (int32_t i = 0; i < 10; ++i) {
      GpsReadPos = GpsK[1].First;
      GpsArgs.Pos = i;
      GpsVariantCode = 8748;
      GpsTransformContour(i * dx, i * dy, 0, 0, 0);
    }
    written += GpsWritePos - (kept + 1);
    state.PauseTiming();
    TruncGpsFile(kept);
    state.ResumeTiming();
  }
  state.counters["per element"] =
      benchmark::Counter(static_cast<double>(written), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  GpsCloseStore();
}
BENCHMARK(BM_LinearPattern)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The polyline and the chain through 250 points put on the bus as a statement would.
void PointsOnBus(int count, bool chain) {
  TOperandBus& bus = OperandBus;
  const int w0 = 1;
  int cell = w0 + 4;
  auto put = [&](int16_t kind, double a, double b, double c) {
    bus.Cells[cell++] = MakeCell(kind, 0);
    bus.Cells[cell++] = MakeCell(0, a);
    bus.Cells[cell++] = MakeCell(0, b);
    bus.Cells[cell++] = MakeCell(0, c);
  };
  if (chain) {
    // Points joined by the lines through them: the chain crosses each line with the next.
    put(1, 0, 0, 0);
    for (int i = 0; i + 1 < count / 2; ++i) {
      Geo48LineThroughPoints(i, i % 2, i + 1, (i + 1) % 2);
      put(2, GpsRes[1], GpsRes[2], GpsRes[3]);
    }
  } else {
    for (int i = 0; i < count; ++i) put(1, i, i % 2, 0);
  }
  bus.SetArgBase(w0);
  GpsArgs = TStatementArgs(w0, cell - 1);
  GpsArgs.Pos = w0 + 4;
}

void BM_Polyline250(benchmark::State& state) {
  GpsCreateStore();
  for (auto _ : state) {
    ErrorByte = 0;
    GpsWritePos = 1;
    PointsOnBus(250, false);
    GpsPolylineContour();
  }
  state.counters["per element"] = benchmark::Counter(249.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  GpsCloseStore();
}
BENCHMARK(BM_Polyline250);

void BM_Chain250(benchmark::State& state) {
  GpsCreateStore();
  for (auto _ : state) {
    ErrorByte = 0;
    GpsWritePos = 1;
    PointsOnBus(250, true);
    GpsChainContour();
  }
  state.counters["per element"] = benchmark::Counter(124.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  GpsCloseStore();
}
BENCHMARK(BM_Chain250);

}  // namespace
