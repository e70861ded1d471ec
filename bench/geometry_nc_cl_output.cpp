// The CL output of a part program: 10^6 absolute points (the pending motion record and one
// store record each) and 10^5 text records, written to TPS.DAT and tps.MCD; beside it the
// same bytes through plain buffered fwrite.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_folder.h"
#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kTexts = 100000;

void TpsOutput(benchmark::State& state) {
  TBenchFolder folder("kvbench-tps");
  for (auto _ : state) {
    kv::TpsStartOutput("bench");
    for (int i = 0; i < kPoints; ++i) kv::TpsAppendPoint(i, i * 0.5, 1, false);
    // Puts out the points still waiting in the pending motion record before the text records
    // begin.
    kv::TpsFlushMotion(3);
    for (int i = 0; i < kTexts; ++i) {
      kv::TpsEmitText("a text record of the bench", 1044);
      kv::TpsWriteRecord();
    }
    kv::tps::TpsFini();
  }
}
BENCHMARK(TpsOutput)->Unit(benchmark::kMillisecond);

// One pass writes about 29 MB to TPS.DAT and 37.9 MB to tps.MCD. Keep the record sizes here in
// step with the real output, or the two timings stop being comparable.
void PlainFwrite(benchmark::State& state) {
  TBenchFolder folder("kvbench-tps");
  for (auto _ : state) {
    std::FILE* cl = std::fopen("TPS.DAT", "wb");
    std::FILE* store = std::fopen("tps.MCD", "wb");
    double record[248];
    int used = 2;
    unsigned char point[28] = {};
    for (int i = 0; i < kPoints; ++i) {
      const double xyz[3] = {static_cast<double>(i), i * 0.5, 1};
      // The coordinates start at byte 4, which is not aligned for a double, so they are copied as
      // bytes: 4 + 24 = 28.
      std::memcpy(point + 4, xyz, sizeof xyz);
      std::fwrite(point, 1, sizeof point, store);
      std::memcpy(record + used, xyz, sizeof xyz);
      used += 3;
      // Points start at slot 2 and take three slots, so 82 of them fill the record exactly (2 + 82
      // * 3 = 248) and the copy never runs past its end.
      if (used >= 248) {
        std::fwrite(record, sizeof(double), static_cast<size_t>(used), cl);
        used = 2;
      }
    }
    // A million points leave 10 over after 12195 full records, so this last write is 32 doubles.
    if (used > 2) std::fwrite(record, sizeof(double), static_cast<size_t>(used), cl);
    const double text[6] = {};
    unsigned char textRecord[99] = {};
    for (int i = 0; i < kTexts; ++i) {
      std::fwrite(text, sizeof(double), 6, cl);
      std::fwrite(textRecord, 1, sizeof textRecord, store);
    }
    // Closing inside the loop counts the final buffer flush in the measured time.
    std::fclose(cl);
    std::fclose(store);
  }
}
BENCHMARK(PlainFwrite)->Unit(benchmark::kMillisecond);

}  // namespace
