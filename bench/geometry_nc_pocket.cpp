// The sweep of a pocket: a boundary of 200 x 100 with 20 square islands in a 5 x 4 grid,
// their tool-centre paths (tool radius 1) cut by the scan lines half a unit apart into some 650
// strokes; beside it GEOS clipping the same scan lines by the same region (the boundary path
// with the island paths as holes; GEOS also keeps the pieces where a line runs along an
// island's side, which the sweep passes over).
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_pocket.h"
#include "geometry/nc/tps_state.h"
#include "runtime/io/gps_file.h"

namespace {

constexpr double kRadius = 1, kStep = 0.5;

struct TXy {
  double X, Y;
};

// A closed run of lines through the corners (normal form, left normal).
std::vector<kv::TGpsElement> Run(const std::vector<TXy>& p) {
  std::vector<kv::TGpsElement> run;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const double dx = p[i + 1].X - p[i].X, dy = p[i + 1].Y - p[i].Y, len = std::hypot(dx, dy);
    const double a = -dy / len, b = dx / len;
    run.push_back({2, 0, p[i].X, p[i].Y, a, b, -(a * p[i].X + b * p[i].Y)});
  }
  run.push_back({1, 0, p.back().X, p.back().Y, 0, 0, 0});
  return run;
}

// The boundary (counter-clockwise) and the islands (clockwise), as the statement gets them.
std::vector<std::vector<kv::TGpsElement>> Contours() {
  std::vector<std::vector<kv::TGpsElement>> c{Run({{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}})};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      const double x = 20 + 36 * i, y = 12 + 22 * j;
      c.push_back(Run({{x, y}, {x, y + 10}, {x + 16, y + 10}, {x + 16, y}, {x, y}}));
    }
  return c;
}

// The tool-centre paths, as POCK builds them.
std::vector<kv::tps::TPocketContour> Table() {
  std::vector<kv::tps::TPocketContour> table;
  int32_t at = 1;
  for (const std::vector<kv::TGpsElement>& run : Contours()) {
    kv::GpsWriteElements(run.data(), at, static_cast<int32_t>(run.size()));
    kv::Tps().Pocketing = 1;
    kv::TpsOffsetContour(at, at + static_cast<int32_t>(run.size()) - 1, kRadius);
    kv::tps::TPocketContour c;
    c.R = kv::Tps().WorkingContour;
    kv::tps::TpsPocketMeasure(c);
    table.push_back(std::move(c));
    at += static_cast<int32_t>(run.size());
  }
  kv::Tps().Pocketing = 0;
  return table;
}

void TpsPocketSweep(benchmark::State& state) {
  kv::GpsCreateStore();
  kv::TpsResetState();
  std::vector<kv::tps::TPocketContour> table = Table();
  size_t strokes = 0;
  for (auto _ : state) {
    kv::tps::TPocketSweep sweep;
    sweep.StartX = table[0].R[0].X;
    sweep.StartY = table[0].R[0].Y;
    kv::tps::TpsPocketStrokes(table, kStep, sweep);
    strokes = sweep.Strokes.size() - 1;
  }
  state.counters["strokes"] = static_cast<double>(strokes);
  state.counters["error"] = kv::ErrorByte;
  kv::GpsCloseStore();
}
BENCHMARK(TpsPocketSweep)->Unit(benchmark::kMillisecond);

GEOSGeometry* Ring(GEOSContextHandle_t h, const std::vector<kv::TGpsElement>& run) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(run.size()), 2);
  for (size_t i = 0; i < run.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), run[i].X, run[i].Y);
  return GEOSGeom_createLinearRing_r(h, seq);
}

void GeosScanLineClip(benchmark::State& state) {
  kv::GpsCreateStore();
  kv::TpsResetState();
  const std::vector<kv::tps::TPocketContour> table = Table();
  kv::GpsCloseStore();
  GEOSContextHandle_t h = GEOS_init_r();
  // The island paths' corner links go to GEOS as their chords.
  std::vector<GEOSGeometry*> holes;
  for (size_t k = 1; k < table.size(); ++k) holes.push_back(Ring(h, table[k].R));
  GEOSGeometry* region = GEOSGeom_createPolygon_r(h, Ring(h, table[0].R), holes.data(), static_cast<unsigned>(holes.size()));
  size_t pieces = 0;
  for (auto _ : state) {
    pieces = 0;
    for (double y = 1 + kStep; y < 99; y += kStep) {
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, 2, 2);
      GEOSCoordSeq_setXY_r(h, seq, 0, -10, y);
      GEOSCoordSeq_setXY_r(h, seq, 1, 210, y);
      GEOSGeometry* line = GEOSGeom_createLineString_r(h, seq);
      GEOSGeometry* cut = GEOSIntersection_r(h, region, line);
      pieces += static_cast<size_t>(GEOSGetNumGeometries_r(h, cut));
      GEOSGeom_destroy_r(h, cut);
      GEOSGeom_destroy_r(h, line);
    }
  }
  state.counters["strokes"] = static_cast<double>(pieces);
  GEOSGeom_destroy_r(h, region);
  GEOS_finish_r(h);
}
BENCHMARK(GeosScanLineClip)->Unit(benchmark::kMillisecond);

}  // namespace
