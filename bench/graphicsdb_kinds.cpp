// The editor's record descriptions: the text of each of 10^4 line records of a new base, the
// base file in the temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/dog_line_base.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/store/dog_store.h"

namespace {

namespace fs = std::filesystem;

std::string BaseFile() { return (fs::temp_directory_path() / "kv_bench_record_info.dog").string(); }

void BM_RecordInfo(benchmark::State& state) {
  const std::vector<kv::TDogAddress> lines = kv::bench::DogLineBase(BaseFile(), state.range(0));
  for (auto _ : state) {
    size_t total = 0;
    for (const kv::TDogAddress& at : lines) total += kv::DogRecordInfo(at.Page, at.Offset, ",").size();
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
