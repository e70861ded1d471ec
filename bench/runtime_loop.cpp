// A translated loop of 10^7 iterations, «SS = SS + II * 2», run from its program image; the
// same loop's Lua 5.4 time comes from tools/bench_lua_loop.sh.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/console.h"
#include "platform/codepage.h"
#include "runtime/const_blocks.h"
#include "runtime/interpreter.h"
#include "runtime/interpreter_state.h"
#include "runtime/kvx_image_writer.h"
#include "runtime/trans_errors.h"
#include "runtime/translator.h"

namespace {

const std::vector<std::string> kProgram = {
    "SS = 0",
    "FOR II = 1 TO 10000000 DO SS = SS + II * 2",
    "PRINT SS",
    "END",
};

void BM_TranslatedLoop10M(benchmark::State& state) {
  kv::CTrans constants;
  kv::TSTR t;
  constants.SetAnalizator(&t);
  kv::TTransErrorList errors;
  t.ErrorList = &errors;
  t.Prepare(&kProgram, "LOOP.KAV", "");
  t.TranslateProgram();
  if (t.ErrorCount != 0) {
    state.SkipWithError(errors.Count() ? kv::platform::ToUtf8(errors[0].Text).c_str()
                                        : "translation failed");
    return;
  }
  kv::TKvxImageContent content;
  content.ModuleName = "LOOP";
  kv::TKvxImageResource code;
  code.Kind = 99;
  code.Name = "LOOP";
  code.Data.assign(reinterpret_cast<const char*>(t.Code.data()), t.Code.size() * 10);
  content.Resources.push_back(code);
  const std::string image = kv::WriteKvxImage(content);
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
BENCHMARK(BM_TranslatedLoop10M)->Unit(benchmark::kMillisecond);

}  // namespace
