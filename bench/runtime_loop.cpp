// A translated loop of 10^7 iterations, «SS = SS + II * 2», run from its program image (the
// same loop beside Lua 5.4: tools/bench_vs_lua.sh), and the same sum over declared
// variables and an array.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/translated_program.h"
#include "runtime/api/program_run.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"

namespace {

const std::vector<std::string> kProgram = {
    "SS = 0",
    "FOR II = 1 TO 10000000 DO SS = SS + II * 2",
    "PRINT SS",
    "END",
};

// The same count over declared variables and an array, as geometry programs keep their data.
const std::vector<std::string> kDeclaredProgram = {
    "SS : REAL",
    "II, KK : INTEGER",
    "AA : ARRAY 4 OF REAL",
    "AA[1] = 2; AA[2] = 2; AA[3] = 2; AA[4] = 2",
    "SS = 0; KK = 1",
    "FOR II = 1 TO 10000000 DO BEGIN SS = SS + II * AA[KK]; KK = KK + 1; IF KK > 4 THEN KK = 1 END",
    "PRINT SS",
    "END",
};

// Translates the text, runs it from its program image once per benchmark iteration and checks
// what it printed.
void RunTranslated(benchmark::State& state, const std::vector<std::string>& text) {
  std::string error;
  const std::string image = kvbench::TranslatedImage({{"LOOP", text}}, error);
  if (image.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  kv::HeadlessConsole().Capture = true;
  for (auto _ : state) {
    kv::HeadlessConsole().Output.clear();
    kv::QelStart("LOOP.KVX", image.data(), static_cast<int64_t>(image.size()));
    kv::QelLoadProgram();
    kv::QelMainLoop();
    kv::QelStop();
  }
  // S = 2 * (1 + ... + 10^7)
  if (kv::HeadlessConsole().Output != "100000010000000\n")
    state.SkipWithError(("unexpected output: " + kv::HeadlessConsole().Output).c_str());
  state.counters["iterations/s"] = benchmark::Counter(
      1e7 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TranslatedLoop10M(benchmark::State& state) { RunTranslated(state, kProgram); }
BENCHMARK(BM_TranslatedLoop10M)->Unit(benchmark::kMillisecond);

void BM_TranslatedDeclaredLoop10M(benchmark::State& state) {
  RunTranslated(state, kDeclaredProgram);
}
BENCHMARK(BM_TranslatedDeclaredLoop10M)->Unit(benchmark::kMillisecond);

}  // namespace
