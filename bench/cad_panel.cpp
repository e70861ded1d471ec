// The drawing panel's budgets: the element nearest to a click over 10,000 points, lines and
// circles each and a contour of 1,000 elements; the point a mouse move highlights over a
// segment of 10,000 records, found by the run-time's snap search.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_element_search.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_snap_set.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/export.h"

// The run-time's two search functions, declared here so that the benchmark can put them into
// KcadRuntimeTable itself. Their signatures must match the table's fields.
KV_EXPORT kv::TDogBool callFindInBase(const uint8_t* set, double x, double y, double* outX, double* outY,
                                      uint8_t skipActive, int32_t rangePage, int32_t rangeOffset);
KV_EXPORT kv::TDogBool getCathedElem(int32_t* kind, int32_t* code, int32_t* page, int32_t* offset);

namespace {

using namespace kv;
using namespace kv::cad;

// Needs the geometry tables created beforehand, since it writes through pointers into them. Point,
// line and circle i share one number and one grid cell.
void Fill() {
  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i) {
    const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
    const int32_t n = kGeo2dFirstUserNumber + i;
    *static_cast<TGeo2dPointEntry*>(Geo2dTableEntry(*KigiPointTable, n)) = {{kGeo2dEntryDefined, 0, 1, 0}, x, y};
    // For i = 0 the normal is (1, 0) and the coefficients are 1, 0, -3: the line x = 3, three
    // units from the point at the origin.
    const double a = std::cos(i * 0.01), b = std::sin(i * 0.01);
    *static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiLineTable, n)) = {
        {kGeo2dEntryDefined, 0, 1, 0}, {a, b, -(a * x + b * y) - 3}};
    *static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiCircleTable, n)) = {
        {kGeo2dEntryDefined, 0, 1, 0}, {x + 5, y + 5, 2}};
  }
  int32_t number = 0;
  Geo2dContourBegin(0, number, 500, 0);
  Geo2dCurrentContour = number;
  // A thousand chords of a circle about (500, 500), the last ending where the contour began.
  for (int k = 1; k <= 1000; ++k) {
    const double a = 2 * std::numbers::pi * k / 1000;
    Geo2dContourAddLine(0, 500 + 500 * std::sin(a), 500 - 500 * std::cos(a));
  }
}

void BM_NearestElementOfAClick(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "bench_cad_panel";
  std::filesystem::create_directories(folder);
  KigiCreateGeometryTables(folder);
  Fill();
  KigiCatchTolerance() = 4;
  double x = 0;
  for (auto _ : state) {
    TKigiNearest found;
    KigiFindNearestGeometry(found, true, x, 333.3, {});
    benchmark::DoNotOptimize(found);
    // The step of 7.3 does not divide the grid pitch of 10, so the click falls at changing
    // distances from the points.
    x = x > 990 ? 0 : x + 7.3;
  }
  // The tables were created over this folder, so they are destroyed before it is removed.
  KigiDestroyGeometryTables();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NearestElementOfAClick)->Unit(benchmark::kMicrosecond);

// A segment of 10,000 cuts of up to 20 units, about 400 square units each, and a mouse move
// over it: the panel asks the run-time's snap search for the point under the cursor.
void BM_HighlightPointOfAMove(benchmark::State& state) {
  const std::string file = (std::filesystem::temp_directory_path() / "bench_cad_panel.dog").string();
  DogCreateNewBase(1, file);
  DogReadPage(0);
  Dog.Segment = 0;
  DogSegmEnd();
  // The fixed seed repeats the same cuts and moves in every run, which keeps the times comparable.
  std::mt19937 rng(85);
  // The square root of 4,000,000 is 2000: 10,000 cuts start within a square of that side, one per
  // 400 square units on average.
  const double side = std::sqrt(10000.0 * 400);
  std::uniform_real_distribution<double> at(0, side), step(-20, 20);
  std::vector<std::pair<double, double>> moves;
  for (int i = 0; i < 10000; ++i) {
    TDogCut c{};
    c.Head = {kDogCut, 0, 0, 1, 7, 0, 0, 1};
    const double x = at(rng), y = at(rng);
    c.X1 = Real48Encode(x);
    c.Y1 = Real48Encode(y);
    c.X2 = Real48Encode(x + step(rng));
    c.Y2 = Real48Encode(y + step(rng));
    TDogAddress where;
    DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, where);
    // Every hundredth cut gives a move half a unit to the right of its start, 100 moves in all,
    // each with a point close by to catch.
    if (i % 100 == 0) moves.push_back({x + 0.5, y});
  }
  DogFlushPage();
  // The panel reaches the run-time through this table, so both entries are set before the first
  // search.
  KcadRuntimeTable().callFindInBase = callFindInBase;
  KcadRuntimeTable().getCathedElem = getCathedElem;
  // The snap set is shared state: it is emptied first, so that only the four kinds below are
  // searched for.
  Catches = {};
  for (int kind : {kCatchObjectPoint, kCatchObjectLine, kCatchMiddle, kCatchCross}) SnapSetInclude(Catches, kind, true);
  TDogPanel panel;
  size_t k = 0, found = 0;
  for (auto _ : state) {
    TSnapCaught caught;
    const auto& [x, y] = moves[k++ % moves.size()];
    // Adds one for each move that caught a point; the sum is checked after the loop.
    found += panel.FindHighlightPoint(x, y, caught);
    benchmark::DoNotOptimize(caught);
  }
  // Without a single catch the loop would have timed fruitless searches, so the result is reported
  // as an error.
  if (found == 0) state.SkipWithError("nothing found");
  // Empties the table, so that nothing later in the process searches the base closed on the next
  // line.
  KcadRuntimeTable() = {};
  DogCloseBase(1);
  std::filesystem::remove(file);
}
BENCHMARK(BM_HighlightPointOfAMove)->Unit(benchmark::kMicrosecond);

}  // namespace
