// TECHCALL of a technology of 10^6 points (its .CLD and .MCD) into the current output, turned
// and moved; beside it the same two files copied with buffered fread and fwrite. The
// technology is written once, before the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_replay.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "geometry/nc/tps_technology.h"

namespace {

constexpr int kPoints = 1000000;

struct TBenchFolder {
  std::filesystem::path previous = std::filesystem::current_path();
  std::string path = (std::filesystem::temp_directory_path() / "kvbench-techcall-XXXXXX").string();
  TBenchFolder() {
    if (!mkdtemp(path.data())) std::abort();
    std::filesystem::current_path(path);
    // The technology: the points as a run of TPS.DAT and tps.MCD, renamed.
    kv::TpsStartOutput("T1");
    kv::TTpsState& s = kv::Tps();
    s.ClFile.Close();
    s.Store.reset();
    s.ClFile.Create("T1.CLD");
    s.Store = kv::TCLD::Create("T1.MCD");
    for (int i = 0; i < kPoints; ++i) kv::TpsAppendPoint(i * 0.001, i * 0.0005, 1, false);
    kv::TpsFlushMotion(3);
    s.ClFile.Close();
    s.Store.reset();
  }
  ~TBenchFolder() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
};

void TechCall(benchmark::State& state) {
  TBenchFolder folder;
  kv::TTpsPlacement placement;
  placement.Dx = 10, placement.Dy = 5, placement.Angle = 0.5;
  for (auto _ : state) {
    kv::TpsStartOutput("bench");
    if (kv::TpsReplayTechnology("T1.CLD", "T1.MCD", placement)) state.SkipWithError("the technology was refused");
    kv::tps::TpsFini();
  }
}
BENCHMARK(TechCall)->Unit(benchmark::kMillisecond);

void Copy(const char* from, const char* to) {
  std::FILE* in = std::fopen(from, "rb");
  std::FILE* out = std::fopen(to, "wb");
  char buffer[8192];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
  std::fclose(in);
  std::fclose(out);
}

void PlainCopy(benchmark::State& state) {
  TBenchFolder folder;
  for (auto _ : state) {
    Copy("T1.CLD", "TPS.DAT");
    Copy("T1.MCD", "tps.MCD");
  }
}
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
