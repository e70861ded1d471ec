// Smart snapping's budget: taking a contour of 1,000 elements while three elements are in the
// history (every tracking line and special point made then), and one cursor step over it
// with 10,000 points, lines and circles in the editor's tables.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_tables.h"
#include "cad/snap/smart_snap.h"
#include "cad/snap/snap_records.h"
#include "cad/snap/snap_set.h"

namespace {

using namespace kv;
using namespace kv::cad;

// A 1,000-gon of radius 500 at (500, 500) at record (1, 1); a segment, a circle and a box.
std::vector<TSnapKontElem> Contour(int32_t, int32_t) {
  std::vector<TSnapKontElem> k;
  constexpr int kCount = 1000;
  for (int i = 0; i <= kCount; ++i) {
    const double a1 = 2 * std::numbers::pi * i / kCount, a2 = 2 * std::numbers::pi * (i + 1) / kCount;
    const double x1 = 500 + 500 * std::cos(a1), y1 = 500 + 500 * std::sin(a1);
    const double x2 = 500 + 500 * std::cos(a2), y2 = 500 + 500 * std::sin(a2);
    const double len = std::hypot(x2 - x1, y2 - y1), a = -(y2 - y1) / len, b = (x2 - x1) / len;
    k.push_back({i == kCount ? 1 : 2, x1, y1, a, b, -(a * x1 + b * y1)});
  }
  return k;
}

void Records() {
  TSnapRecords& r = SnapRecords();
  r.Kont = Contour;
  r.Cut = [](TDogCut* o, int32_t, int32_t) {
    *o = {};
    o->Head.Code = 14;
    o->X1 = Real48Encode(100), o->Y1 = Real48Encode(40), o->X2 = Real48Encode(900), o->Y2 = Real48Encode(300);
  };
  r.Circle = [](TDogCrk* o, int32_t, int32_t) {
    *o = {};
    o->Head.Code = 15;
    o->CX = Real48Encode(300), o->CY = Real48Encode(700), o->Radius = Real48Encode(120);
  };
  r.Box = [](TDogBox* o, int32_t, int32_t) {
    *o = {};
    o->Head.Code = 17;
    o->X = Real48Encode(600), o->Y = Real48Encode(200), o->Width = Real48Encode(200), o->Height = Real48Encode(90);
    o->Angle = Real48Encode(0.3);
  };
}

// The contour taken on its element near angle 0.1, the history holding the other three.
void TakeAll(tSmartSnap& smart) {
  smart.TakeElement(0, 14, 500, 170, 2, 1);
  smart.TakeElement(0, 15, 420, 700, 3, 1);
  smart.TakeElement(0, 17, 600, 200, 4, 1);
}

void Setup() {
  Records();
  Catches = {};
  SnapSetInclude(Catches, kCatchDynamic, true);
}

void BM_TakeAContourWithThreeInTheHistory(benchmark::State& state) {
  Setup();
  tSmartSnap smart;
  smart.SetAperture(2);
  TakeAll(smart);
  const double x = 500 + 500 * std::cos(0.1), y = 500 + 500 * std::sin(0.1);
  size_t points = 0;
  for (auto _ : state) {
    tSnapObject object(&smart, 0, x, y, 20, 1, 1, nullptr);
    object.BuildRelations(smart.HistoryObjects());
    for (const auto& d : object.Directions) points += d->Points.size();
    benchmark::DoNotOptimize(object);
  }
  state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TakeAContourWithThreeInTheHistory)->Unit(benchmark::kMillisecond);

void BM_TrackAStepOverTheContour(benchmark::State& state) {
  Setup();
  const auto folder = std::filesystem::temp_directory_path() / "bench_cad_snap";
  std::filesystem::create_directories(folder);
  KigiCreateGeometryTables(folder);
  for (int i = 0; i < 10000; ++i) {
    const int32_t n = kGeo2dFirstUserNumber + i;
    const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
    *static_cast<TGeo2dPointEntry*>(Geo2dTableEntry(*KigiPointTable, n)) = {{kGeo2dEntryDefined, 0, 1, 0}, x, y};
    *static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiLineTable, n)) = {{kGeo2dEntryDefined, 0, 1, 0}, {0, 1, -y}};
    *static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiCircleTable, n)) = {{kGeo2dEntryDefined, 0, 1, 0}, {x, y, 2}};
  }
  tSmartSnap smart;
  smart.SetAperture(2);
  TakeAll(smart);
  const double x0 = 500 + 500 * std::cos(0.1), y0 = 500 + 500 * std::sin(0.1);
  smart.TakeElement(0, 20, x0, y0, 1, 1);
  // Along the vertical through the taken point: it locks at the first step.
  double t = 0, px, py;
  for (auto _ : state) {
    benchmark::DoNotOptimize(smart.Track(0, x0 + 0.5, y0 + 20 + t, px, py));
    t = t > 300 ? 0 : t + 3.7;
  }
  KigiDestroyGeometryTables();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TrackAStepOverTheContour)->Unit(benchmark::kMicrosecond);

}  // namespace
