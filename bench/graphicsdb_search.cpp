// The searches of the graphics base over one segment of 10^5 records (lines, arcs and texts
// in turn), no view: FindElement, FindPoint and PointOfCrossing a pass each, and the
// crossing of 64 elements with each other. Per-record time is the figure to watch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/real48.h"
#include "graphicsdb/search/dog_crossing_snap.h"
#include "graphicsdb/search/dog_crossings.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_point.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/store/dog_store.h"

namespace {

namespace fs = std::filesystem;
using kv::Real48Encode;

// Each benchmark builds a fresh base file, times one search over it, then closes the base and
// deletes the file. MakeSegment lays the records out in cells through Put, and BM_CrossElements64
// writes its own lines because it needs their addresses. The pick and the wanted record codes
// reach the searches through the global kv::DogFind, and the open base is global too, so one
// benchmark must finish with Done before the next makes its segment.
std::string BaseFile() { return (fs::temp_directory_path() / "kv_bench_search.dog").string(); }

template <typename T>
void Put(const T& r) {
  kv::TDogAddress at;
  // The record goes in as its raw bytes at full size, so T has to be a plain record struct that
  // begins with its head. The address handed back is dropped.
  kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&r), sizeof r, at);
}

// Records along a row of cells 10 apart; the pick is in the middle of the row.
void MakeSegment(int n) {
  kv::DogCreateNewBase(1, BaseFile());
  kv::DogReadPage(0);
  kv::Dog.Segment = 0;
  kv::DogSegmEnd();
  for (int i = 0; i < n; ++i) {
    // Integer division puts three records in a cell: i = 3, 4 and 5 all give x = 10.
    const double x = (i / 3) * 10.0;
    if (i % 3 == 0) {
      kv::TDogCut c{};
      c.Head = {kv::kDogCut, 0, 0, 1, 7, 0, 0, 1};
      // Y1 is not set: c{} leaves it as zero bytes, which is 0 in Real48, so the line runs from
      // (x, 0) to (x + 8, 8).
      c.X1 = Real48Encode(x);
      c.X2 = Real48Encode(x + 8);
      c.Y2 = Real48Encode(8);
      Put(c);
    } else if (i % 3 == 1) {
      kv::TDogArc a{};
      a.Head = {kv::kDogArc, 0, 0, 1, 7, 0, 0, 1};
      a.CX = Real48Encode(x + 4);
      a.CY = Real48Encode(4);
      a.Radius = Real48Encode(3);
      a.EndAngle = Real48Encode(M_PI);
      Put(a);
    } else {
      kv::TDogString t{};
      t.Head.Code = kv::kDogString;
      t.Head.Layer = 1;
      t.X = Real48Encode(x);
      t.Y = Real48Encode(-5);
      t.Height = Real48Encode(2.5);
      t.Text = "A12";
      Put(t);
    }
  }
  kv::DogFlushPage();
}

void Done() {
  kv::DogCloseBase(1);
  // The error_code form of remove does not throw when the file can't be deleted. The base is
  // closed first so that the file is no longer in use.
  std::error_code ec;
  fs::remove(BaseFile(), ec);
}

constexpr int kRecords = 100000;
// 100000 / 6 is cut to 16666, so the pick is at x = 166664, in cell 16666 of about 33333. That
// cell's line passes through (166664, 4), one unit above the pick.
const double kPickX = (kRecords / 6) * 10.0 + 4, kPickY = 3;

void BM_FindElement(benchmark::State& state) {
  MakeSegment(kRecords);
  for (auto _ : state) {
    // The pick and codes are set again in each round, so a round does not depend on what the last
    // one left in the shared state.
    kv::DogFind.FindX = kPickX;
    kv::DogFind.FindY = kPickY;
    kv::DogFind.FindCodes = kv::TDogCodeSet::Of({kv::kDogCut, kv::kDogArc, kv::kDogString});
    double d = 0;
    if (!kv::DogFindElement(d, false)) state.SkipWithError("nothing found");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  Done();
}
BENCHMARK(BM_FindElement)->Unit(benchmark::kMillisecond);

void BM_FindPoint(benchmark::State& state) {
  MakeSegment(kRecords);
  for (auto _ : state) {
    kv::DogFind.FindX = kPickX;
    kv::DogFind.FindY = kPickY;
    kv::DogFind.FindCodes = kv::TDogCodeSet::Of({kv::kDogCut, kv::kDogArc});
    if (!kv::FindNearestCharPoint()) state.SkipWithError("nothing found");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  Done();
}
BENCHMARK(BM_FindPoint)->Unit(benchmark::kMillisecond);

void BM_PointOfCrossing(benchmark::State& state) {
  MakeSegment(kRecords);
  for (auto _ : state) {
    kv::DogFind.FindCodes = kv::TDogCodeSet::Of({kv::kDogCut, kv::kDogArc});
    double x = kPickX, y = kPickY;
    benchmark::DoNotOptimize(kv::DogPointOfCrossing(x, y));
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  Done();
}
BENCHMARK(BM_PointOfCrossing)->Unit(benchmark::kMillisecond);

// 64 lines of a fan through one region: every pair crosses.
void BM_CrossElements64(benchmark::State& state) {
  kv::DogCreateNewBase(1, BaseFile());
  kv::DogReadPage(0);
  kv::Dog.Segment = 0;
  kv::DogSegmEnd();
  std::vector<kv::TDogAddress> adrs;
  for (int i = 0; i < 64; ++i) {
    // The angles cover half a turn without reaching pi, so no two lines have the same direction.
    // The i * 0.01 shifts keep the crossings from all falling on the origin: i = 32 runs from
    // (0.32, -50) to (0, 50.32).
    const double a = i * M_PI / 64;
    kv::TDogCut c{};
    c.Head = {kv::kDogCut, 0, 0, 1, 7, 0, 0, 1};
    c.X1 = Real48Encode(-50 * std::cos(a) + i * 0.01);
    c.Y1 = Real48Encode(-50 * std::sin(a));
    c.X2 = Real48Encode(50 * std::cos(a));
    c.Y2 = Real48Encode(50 * std::sin(a) + i * 0.01);
    kv::TDogAddress at;
    kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
    adrs.push_back(at);
  }
  std::vector<kv::TDogCrossPoint> pts;
  for (auto _ : state) {
    kv::CrossElements(adrs, pts);
    benchmark::DoNotOptimize(pts.data());
  }
  Done();
}
BENCHMARK(BM_CrossElements64)->Unit(benchmark::kMillisecond);

}  // namespace
