// The seed search of a hatch among 10^4 elements: a 1000 x 1000 square of four lines holding
// 50 circles (the islands), beside 9946 short lines that every box's element search walks
// past. The search alone, and the hatch generated with its cut records 1 unit apart.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/real48.h"
#include "bench/bench_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/hatch/dog_hatch.h"
#include "graphicsdb/hatch/dog_hatch_boundary.h"
#include "graphicsdb/store/dog_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kElements = 10000, kIslands = 50;

template <typename T>
kv::TDogAddress Put(const T& record) {
  // The whole of T is written as raw bytes, so it has to be a plain record whose size in the base
  // is its sizeof.
  kv::TDogAddress at{-1, -1};
  kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&record), sizeof record, at);
  return at;
}

void Line(double x1, double y1, double x2, double y2) {
  kv::TDogCut c{};
  c.Head.Code = kv::kDogCut;
  c.Head.Layer = 1;
  c.Head.LineType = 1;
  c.X1 = kv::Real48Encode(x1);
  c.Y1 = kv::Real48Encode(y1);
  c.X2 = kv::Real48Encode(x2);
  c.Y2 = kv::Real48Encode(y2);
  Put(c);
}

// Builds the drawing both benchmarks use: the square, its islands, the lines outside it and last
// the hatch record, whose address is kept for the generation.
struct TDrawing {
  kv::bench::TBenchView view{800, 400, 0, 0, 2000, 1000};
  std::string file = (fs::temp_directory_path() / "kv_bench_hatch.dog").string();
  kv::TDogAddress hatch{-1, -1};
  TDrawing() {
    kv::DogCreateNewBase(1, file);
    kv::DogReadPage(0);
    Line(0, 0, 1000, 0);
    Line(1000, 0, 1000, 1000);
    Line(1000, 1000, 0, 1000);
    Line(0, 1000, 0, 0);
    for (int k = 0; k < kIslands; ++k) {
      kv::TDogCrk c{};
      c.Head.Code = kv::kDogCrk;
      c.Head.Layer = 1;
      c.Head.LineType = 1;
      // Six circles to a row, 160 apart, with every odd row moved 40 to the right: k = 7 is column
      // 1 of row 1, at (300, 170). With radius 20 the farthest ones reach 960 in x and in y, so
      // the islands touch neither the square nor each other.
      c.CX = kv::Real48Encode(100 + 160.0 * (k % 6) + (k / 6 % 2) * 40);
      c.CY = kv::Real48Encode(60 + 110.0 * (k / 6));
      c.Radius = kv::Real48Encode(20);
      Put(c);
    }
    // The square's 4 lines and the 50 circles are taken off the total, which leaves 9946.
    for (int k = 0; k < kElements - kIslands - 4; ++k) {
      // 100 lines to a row, starting at x = 1100, so all of them lie to the right of the square,
      // which ends at 1000, and none can be part of the boundary.
      const double x = 1100 + (k % 100) * 9, y = 5 + (k / 100) * 10;
      Line(x, y, x + 5, y + 3);
    }
    kv::TDogHatch h{};
    h.Head.Code = kv::kDogHatch;
    h.Head.Length = sizeof h;
    h.Head.Layer = 1;
    h.Head.Color = 3;
    // The seed (500, 30) is inside the square and outside every island: the nearest centres, (420,
    // 60) and (580, 60), are about 85 away against a radius of 20. The seed search uses the same
    // point.
    h.X = kv::Real48Encode(500);
    h.Y = kv::Real48Encode(30);
    h.Angle = kv::Real48Encode(0.7853981634);
    h.Step = kv::Real48Encode(1);
    h.One = kv::Real48Encode(1);
    hatch = Put(h);
    kv::DogFlushPage();
    const double shell[4] = {0, 0, 1950, 1000};
    for (int k = 0; k < 4; ++k) kv::Dog.Shell[k] = kv::Real48Encode(shell[k]);
  }
  ~TDrawing() {
    kv::DogCloseBase(1);
    std::error_code ec;
    fs::remove(file, ec);
  }
};

void BM_HatchSeedSearch(benchmark::State& state) {
  TDrawing d;
  std::vector<kv::TDogBoundaryPiece> boundary;
  kv::TDogHatchSearchInfo info;
  for (auto _ : state) {
    kv::HatchFindBoundary(boundary, 500, 30, &info);
    benchmark::DoNotOptimize(boundary.data());
  }
  // Both counters show the state after the last pass; the seed and the drawing are the same in
  // each.
  state.counters["boxes"] = info.Boxes;
  state.counters["pieces"] = static_cast<double>(boundary.size());
}

void BM_HatchGeneration(benchmark::State& state) {
  TDrawing d;
  // DogWalk is shared by the whole process, so the flag is put back to 0 after the loop, or it
  // would stay on for whatever runs next.
  kv::DogWalk.HatchGeneration = 1;
  for (auto _ : state) {
    kv::DogSetPointer(d.hatch.Page, d.hatch.Offset);
    kv::TDogHatch h;
    // The drawing gets a local copy of the record, so it does not rely on the record pointer
    // staying where it is while it works.
    std::memcpy(&h, kv::DogRecordPtr(), sizeof h);
    benchmark::DoNotOptimize(kv::DogDrawHatch(h, 0, 3));
  }
  kv::DogWalk.HatchGeneration = 0;
}

BENCHMARK(BM_HatchSeedSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HatchGeneration)->Unit(benchmark::kMillisecond);

}  // namespace
