// The editor's record descriptions: the text of each of 10^4 line records of a new base, the
// base file in the temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/real48.h"
#include "graphicsdb/editorlink/record_info.h"
#include "graphicsdb/store/dog_store.h"

namespace {

namespace fs = std::filesystem;

std::string BaseFile() { return (fs::temp_directory_path() / "kv_bench_record_info.dog").string(); }

// The base is filled once, outside the timing. The loop asks only for the texts, going straight to
// each record by the address kept for it.
void BM_RecordInfo(benchmark::State& state) {
  kv::DogCreateNewBase(1, BaseFile());
  kv::DogReadPage(0);
  std::vector<kv::TDogAddress> lines;
  for (int64_t i = 0; i < state.range(0); ++i) {
    kv::TDogCut c{};
    c.Head.Code = kv::kDogCut;
    c.Head.Layer = 1;
    // Each line spans 3 by 4 units and only its place along x differs: i = 2 runs from (2001, 0)
    // to (2004, 4). The coordinates in the texts therefore change from record to record.
    c.X1 = kv::Real48Encode(static_cast<double>(i) * 1000.5);
    c.X2 = kv::Real48Encode(static_cast<double>(i) * 1000.5 + 3);
    c.Y2 = kv::Real48Encode(4);
    // DogAppendBytes fills in the address; the timed loop has no other way to the record.
    kv::TDogAddress at;
    kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
    lines.push_back(at);
  }
  kv::DogFlushPage();
  for (auto _ : state) {
    size_t total = 0;
    for (const kv::TDogAddress& at : lines) total += kv::DogRecordInfo(at.Page, at.Offset, ",").size();
    // The summed length keeps the texts in use and also shows a run in which every one of them
    // came back empty.
    if (total == 0) state.SkipWithError("no texts");
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  kv::DogCloseBase(1);
  std::error_code ec;
  fs::remove(BaseFile(), ec);
}
BENCHMARK(BM_RecordInfo)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
