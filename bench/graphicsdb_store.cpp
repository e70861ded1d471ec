// The paged record store: appending line records to a new base and walking them back, at
// 10^5 and 10^6 records (about 860 and 8600 pages), the base file in the temporary
// folder. Per-record time should not grow with the base.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/real48.h"
#include "graphicsdb/store/dog_store.h"

namespace {

namespace fs = std::filesystem;

std::string BaseFile() { return (fs::temp_directory_path() / "kv_bench_store.dog").string(); }

kv::TDogCut MakeLine(int i) {
  kv::TDogCut c{};
  c.Head.Code = kv::kDogCut;
  c.Head.Layer = 1;
  c.X1 = kv::Real48Encode(i);
  c.X2 = kv::Real48Encode(i + 1);
  c.Y2 = kv::Real48Encode(10);
  return c;
}

void AppendLines(int64_t n) {
  kv::DogCreateNewBase(1, BaseFile());
  kv::DogReadPage(0);
  kv::TDogAddress at;
  for (int64_t i = 0; i < n; ++i) {
    const kv::TDogCut c = MakeLine(static_cast<int>(i));
    kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
  }
  kv::DogFlushPage();
}

void Done() {
  kv::DogCloseBase(1);
  std::error_code ec;
  fs::remove(BaseFile(), ec);
}

void BM_AppendLines(benchmark::State& state) {
  for (auto _ : state) AppendLines(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Done();
}
BENCHMARK(BM_AppendLines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_WalkLines(benchmark::State& state) {
  AppendLines(state.range(0));
  for (auto _ : state) {
    kv::DogReadPage(0);
    int64_t lines = 0;
    for (uint8_t code = kv::DogCode(); code != kv::kDogEnd; code = kv::DogStep()) lines += code == kv::kDogCut;
    if (lines != state.range(0)) state.SkipWithError("lines lost");
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Done();
}
BENCHMARK(BM_WalkLines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
