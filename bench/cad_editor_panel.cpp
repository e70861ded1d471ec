// The drawing panel's click budget: the element nearest to a click over 10,000 points, lines
// and circles each and a contour of 1,000 elements.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_element_search.h"
#include "cad/editor/kigi_tables.h"

namespace {

using namespace kv::cad;

// Writes straight into the entries, so the geometry tables must exist first. Point i stands on a
// grid of 100 columns with a pitch of 10: i = 1234 gives (340, 120).
void Fill() {
  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i) {
    const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
    const int32_t n = kGeo2dFirstUserNumber + i;
    *static_cast<TGeo2dPointEntry*>(Geo2dTableEntry(*KigiPointTable, n)) = {{kGeo2dEntryDefined, 0, 1, 0}, x, y};
    // (a, b) is a unit normal turned by 0.01 radian per entry, and the third coefficient makes the
    // line pass 3 units from its grid point.
    const double a = std::cos(i * 0.01), b = std::sin(i * 0.01);
    *static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiLineTable, n)) = {
        {kGeo2dEntryDefined, 0, 1, 0}, {a, b, -(a * x + b * y) - 3}};
    *static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiCircleTable, n)) = {
        {kGeo2dEntryDefined, 0, 1, 0}, {x + 5, y + 5, 2}};
  }
  int32_t number = 0;
  Geo2dContourBegin(0, number, 500, 0);
  Geo2dCurrentContour = number;
  for (int k = 1; k <= 1000; ++k) {
    const double a = 2 * std::numbers::pi * k / 1000;
    // Starts at the bottom of a circle of radius 500 about (500, 500), where the contour began; k
    // = 1000 comes back there and closes it.
    Geo2dContourAddLine(0, 500 + 500 * std::sin(a), 500 - 500 * std::cos(a));
  }
}

void BM_NearestElementOfAClick(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "bench_cad_editor_panel";
  std::filesystem::create_directories(folder);
  KigiCreateGeometryTables(folder);
  Fill();
  KigiCatchTolerance() = 4;
  double x = 0;
  for (auto _ : state) {
    TKigiNearest found;
    KigiFindNearestGeometry(found, true, x, 333.3, {});
    benchmark::DoNotOptimize(found);
    // Moves the click along y = 333.3 and returns to 0 after 992.8, so the passes share 137
    // positions.
    x = x > 990 ? 0 : x + 7.3;
  }
  KigiDestroyGeometryTables();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NearestElementOfAClick)->Unit(benchmark::kMicrosecond);

}  // namespace
