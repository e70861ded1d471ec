// AREAHIDE of a 100-element outline (a polygon of lines in group 1) over 10^4 lines, most of
// which cross it. The base is built anew before each pass, outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/real48.h"
#include "graphicsdb/blocks/dog_area_hide.h"
#include "graphicsdb/store/dog_store.h"

namespace {

namespace fs = std::filesystem;

// The group goes into Head.Block: 1 marks the outline that DogAreaHide is called with, 0 the lines
// it is run over.
kv::TDogCut Line(double x1, double y1, double x2, double y2, uint16_t group) {
  kv::TDogCut c{};
  c.Head.Code = kv::kDogCut;
  c.Head.Block = group;
  c.Head.Layer = 1;
  c.Head.Color = 7;
  c.Head.LineType = 1;
  c.X1 = kv::Real48Encode(x1);
  c.Y1 = kv::Real48Encode(y1);
  c.X2 = kv::Real48Encode(x2);
  c.Y2 = kv::Real48Encode(y2);
  return c;
}

void Build(const std::string& file) {
  kv::DogCreateNewBase(1, file);
  kv::DogReadPage(0);
  kv::TDogAddress at;
  for (int k = 0; k < 100; ++k) {
    // Each side starts at the angle where the one before it ended, 3.6 degrees on. The last, k =
    // 99, ends at 2 * pi, back at the start of the first, so the polygon closes.
    const double a = k * 2 * M_PI / 100, b = (k + 1) * 2 * M_PI / 100;
    const kv::TDogCut c = Line(100 * std::cos(a), 100 * std::sin(a), 100 * std::cos(b), 100 * std::sin(b), 1);
    kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
  }
  for (int i = 0; i < 10000; ++i) {
    // y runs through -150 to 149 and x steps by 3 after every 300 lines: i = 301 gives (-197,
    // -149). Lines start at x from -200 to -101 and end at 100 to 199, so both ends lie outside
    // the outline of radius 100, and those at a middling height pass right through it.
    const double y = -150 + (i % 300), x = -200 + (i / 300) * 3;
    const kv::TDogCut c = Line(x, y, x + 300, y + 20, 0);
    kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
  }
  // The last page is flushed before page 0 is read again, so that the pass starts from the
  // beginning of a complete base.
  kv::DogFlushPage();
  kv::DogReadPage(0);
  kv::Dog.Segment = 0;
}

void BM_AreaHide(benchmark::State& state) {
  const std::string file = (fs::temp_directory_path() / "kv_bench_areahide.dog").string();
  for (auto _ : state) {
    state.PauseTiming();
    Build(file);
    state.ResumeTiming();
    kv::DogAreaHide(1, state.range(0));
    state.PauseTiming();
    // Base 1 is closed before the next pass creates it anew over the same file; the closing is
    // kept out of the time too.
    kv::DogCloseBase(1);
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove(file, ec);
}

BENCHMARK(BM_AreaHide)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
