// ROUG of a contour of 2000 lines (three waves between y -12 and -28 going from x 2000 to 0)
// from the stock at y -212 in 200 levels of 1, with a tool of radius 1, each cut followed
// back up the contour; beside it GEOS intersecting the same 200 level lines with the region
// between the contour and the stock.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/bench_folder.h"
#include "core/error_byte.h"
#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/operand_bus.h"

namespace {

constexpr int kElements = 2000;
constexpr double kStock = -212, kStep = 1;

struct TXy {
  double X, Y;
};

std::vector<TXy> Profile() {
  std::vector<TXy> p;
  for (int i = 0; i <= kElements; ++i)
    p.push_back({kElements - static_cast<double>(i), -20 - 8 * std::sin(i * 6 * std::numbers::pi / kElements)});
  return p;
}

// The contour as records 1 .. 2001 of the element file (lines in normal form, left normal).
void WriteContour(const std::vector<TXy>& p) {
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const double dx = p[i + 1].X - p[i].X, dy = p[i + 1].Y - p[i].Y, len = std::hypot(dx, dy);
    const double a = -dy / len, b = dx / len;
    kv::GpsWriteElement({2, 0, p[i].X, p[i].Y, a, b, -(a * p[i].X + b * p[i].Y)}, static_cast<int32_t>(i + 1));
  }
  kv::GpsWriteElement({1, 0, p.back().X, p.back().Y, 0, 0, 0}, static_cast<int32_t>(p.size()));
}

kv::TOperandCell Cell(int16_t tag, double v = 0) {
  kv::TOperandCell c{};
  c.Tag = tag;
  c.SetNumber(v);
  return c;
}

// ROUG K[1, 2001], P[1990, stock], STEP 1, FR 100, FR 300 put on the bus as the statement.
kv::tps::TTpsStatement Statement() {
  const kv::TOperandCell cells[] = {Cell(12),  Cell(99, 1),   Cell(99, kElements + 1), Cell(99, 0),
                                    Cell(1),   Cell(99, 1990), Cell(99, kStock),       Cell(99, 0),
                                    Cell(29, kStep), Cell(161, 100), Cell(161, 300)};
  const int n = static_cast<int>(std::size(cells));
  for (int i = 0; i < n; ++i) kv::OperandBus.Cells[1 + i] = cells[i];
  kv::tps::TTpsStatement st;
  st.Word = 0, st.Pos = 1, st.Count = n;
  return st;
}

void TpsRougLevels(benchmark::State& state) {
  TBenchFolder folder("kvbench-roug");  // the CL output goes there
  kv::GpsCreateStore();
  kv::TpsStartOutput("bench");
  kv::Tps().ToolRadius.Set(1);
  WriteContour(Profile());
  const int32_t written = kv::GpsWritePos;
  for (auto _ : state) {
    kv::GpsWritePos = kv::GpsHighWater = written;  // the region's copy goes after the contour again
    kv::tps::TTpsStatement st = Statement();
    kv::ErrorByte = 0;
    kv::tps::TpsRoug(st);
  }
  state.counters["error"] = kv::ErrorByte;
  kv::tps::TpsFini();
  kv::GpsCloseStore();
}
BENCHMARK(TpsRougLevels)->Unit(benchmark::kMillisecond);

void GeosLevelLines(benchmark::State& state) {
  GEOSContextHandle_t h = GEOS_init_r();
  const std::vector<TXy> p = Profile();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(p.size() + 3), 2);
  for (size_t i = 0; i < p.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p[i].X, p[i].Y - 1);
  GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(p.size()), 0, kStock);
  GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(p.size() + 1), 1990, kStock);
  GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(p.size() + 2), p[0].X, p[0].Y - 1);
  GEOSGeometry* region = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
  size_t pieces = 0;
  for (auto _ : state) {
    pieces = 0;
    for (int k = 1; k <= 200; ++k) {
      const double y = kStock + k * kStep;
      GEOSCoordSequence* line = GEOSCoordSeq_create_r(h, 2, 2);
      GEOSCoordSeq_setXY_r(h, line, 0, -10, y);
      GEOSCoordSeq_setXY_r(h, line, 1, 2010, y);
      GEOSGeometry* l = GEOSGeom_createLineString_r(h, line);
      GEOSGeometry* cut = GEOSIntersection_r(h, region, l);
      pieces += static_cast<size_t>(GEOSGetNumGeometries_r(h, cut));
      GEOSGeom_destroy_r(h, cut);
      GEOSGeom_destroy_r(h, l);
    }
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  GEOSGeom_destroy_r(h, region);
  GEOS_finish_r(h);
}
BENCHMARK(GeosLevelLines)->Unit(benchmark::kMillisecond);

}  // namespace
