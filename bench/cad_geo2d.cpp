// The editor's 2-D geometric processor against the mouse-move budget: the nearest contour
// element and record point over 10,000 contours of 100 elements, the geometry extents of the
// same tables, the offset of a closed 2,000-element contour and the travel distance between two
// 400-element contours.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_definition.h"
#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"

namespace {

using namespace kv::cad;
using namespace kv::cad::operands;
constexpr double kPi = std::numbers::pi;

// A 50-gon of radius r about (cx, cy) with every corner rounded: 50 lines and 50 arcs.
void RoundedPolygon(double cx, double cy, double r) {
  constexpr int kSides = 50;
  const double fillet = r * 0.02;
  int32_t number = 0;
  auto corner = [&](int k, double& x, double& y) {
    const double a = 2 * kPi * k / kSides;
    x = cx + r * std::cos(a);
    y = cy + r * std::sin(a);
  };
  // Each side runs between the fillets of its corners; the fillet centres lie inwards.
  auto pointOnSide = [&](int k, double t, double& x, double& y) {
    double x0, y0, x1, y1;
    corner(k, x0, y0);
    corner(k + 1, x1, y1);
    x = x0 + t * (x1 - x0);
    y = y0 + t * (y1 - y0);
  };
  double x, y;
  pointOnSide(0, 0.05, x, y);
  Geo2dContourBegin(0, number, x, y);
  Geo2dCurrentContour = number;
  for (int k = 0; k < kSides; ++k) {
    double ex, ey, nx, ny;
    pointOnSide(k, 0.95, ex, ey);
    Geo2dContourAddLine(0, ex, ey);
    pointOnSide(k + 1, 0.05, nx, ny);
    double vx, vy;
    corner(k + 1, vx, vy);
    // An arc about a point inside the corner, from the side's end to the next side's start.
    const double mx = (ex + nx) / 2, my = (ey + ny) / 2;
    const double ox = mx + (cx - vx) * fillet / r, oy = my + (cy - vy) * fillet / r;
    Geo2dContourAddArc(0, ox, oy, std::hypot(ex - ox, ey - oy), nx, ny);
  }
}

struct ManyContours {
  ManyContours() {
    CreateGeometryTables();
    for (int i = 0; i < 100; ++i)
      for (int j = 0; j < 100; ++j) RoundedPolygon(i * 30.0, j * 30.0, 10);
  }
  ~ManyContours() { FreeGeometryTables(); }
};

void BM_Geo2dNearest(benchmark::State& state) {
  ManyContours tables;
  int32_t contour = 0, record = 0, kind = 0;
  double line[3], arc[3], dist = 0;
  for (auto _ : state) {
    Geo2dContourFindNearest(0, contour, record, 1503.3, 1497.1, kind, line, arc, dist, Geo2dVisibleLayers);
    benchmark::DoNotOptimize(dist);
  }
}
BENCHMARK(BM_Geo2dNearest)->Name("nearest/element")->Unit(benchmark::kMillisecond);

void BM_Geo2dNearestNode(benchmark::State& state) {
  ManyContours tables;
  int32_t contour = 0, index = 0;
  double x, y, dist;
  for (auto _ : state) {
    Geo2dContourNearestNode(0, 0, contour, 1503.3, 1497.1, index, x, y, dist);
    benchmark::DoNotOptimize(dist);
  }
}
BENCHMARK(BM_Geo2dNearestNode)->Name("nearest/node")->Unit(benchmark::kMillisecond);

void BM_Geo2dExtents(benchmark::State& state) {
  ManyContours tables;
  double x0, y0, x1, y1;
  bool empty;
  for (auto _ : state) {
    Geo2dGeometryExtents(x0, y0, x1, y1, 0, empty, -1);
    benchmark::DoNotOptimize(x1);
  }
}
BENCHMARK(BM_Geo2dExtents)->Name("extents")->Unit(benchmark::kMillisecond);

// A closed polygon of n sides round a wavy circle about (cx, cy), drawn element by element.
void WavyContour(int n, double r, double cx, double cy) {
  auto at = [&](int k, double& x, double& y) {
    const double a = 2 * kPi * (k % n) / n;
    const double rr = r * (1 + 0.05 * std::sin(12 * a));
    x = cx + rr * std::cos(a);
    y = cy + rr * std::sin(a);
  };
  double x, y;
  at(0, x, y);
  int32_t number = 0;
  Geo2dContourBegin(0, number, x, y);
  Geo2dCurrentContour = number;
  for (int k = 1; k <= n; ++k) {
    at(k, x, y);
    Geo2dContourAddLine(0, x, y);
  }
}

void BM_Geo2dOffset(benchmark::State& state) {
  CreateGeometryTables();
  WavyContour(2000, 100, 0, 0);
  const int32_t last = KigiKontList->Last;
  for (auto _ : state) {
    const auto r = Geo2dDefine(kGeo2dContour, 12, {K(11), Num(kGeo2dM, 2)});
    if (r.Error) state.SkipWithError("offset failed");
    KigiKontList->Last = last;
  }
  FreeGeometryTables();
}
BENCHMARK(BM_Geo2dOffset)->Name("offset")->Unit(benchmark::kMillisecond);

void BM_Geo2dTravel(benchmark::State& state) {
  CreateGeometryTables();
  WavyContour(400, 10, 0, 0);
  WavyContour(400, 10, 40, 3);
  for (auto _ : state) {
    const auto r = Geo2dDefine(kGeo2dM, 0, {K(11), K(12), Num(kGeo2dA, 0)});
    if (r.Error) state.SkipWithError("travel failed");
    benchmark::DoNotOptimize(r.Value);
  }
  FreeGeometryTables();
}
BENCHMARK(BM_Geo2dTravel)->Name("travel")->Unit(benchmark::kMillisecond);

}  // namespace
