// The translator on a generated program of 100,000 lines (assignments, conditions, string
// work, loops and prints); reports lines per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "runtime/const_blocks.h"
#include "runtime/trans_errors.h"
#include "runtime/translator.h"

namespace {

constexpr int kLines = 100'000;

std::vector<std::string> Program() {
  static const char* const kShapes[] = {
      "A%d = A%d + B * 2 - (C / 3)",
      "IF A%d > 10 AND B < 5 THEN C = C + A%d",
      "S$ = S$ + \"x%d\"; T$ = COPY(S$, 1, %d)",
      "FOR I = 1 TO %d DO B = B + I",
      "WHILE C > %d DO C = C - 1",
      "PRINT \"line\", A%d : 8 : 2, LEN(S$) + %d",
  };
  std::vector<std::string> lines;
  lines.reserve(kLines + 1);
  char buf[128];
  for (int i = 0; i < kLines; ++i) {
    const int v = i % 50;  // fifty variables A0 .. A49
    std::snprintf(buf, sizeof buf, kShapes[i % 6], v, v);
    lines.emplace_back(buf);
  }
  lines.emplace_back("END");
  return lines;
}

void BM_Translate100kLines(benchmark::State& state) {
  const std::vector<std::string> lines = Program();
  for (auto _ : state) {
    kv::CTrans constants;
    kv::TSTR t;
    constants.SetAnalizator(&t);
    kv::TTransErrorList errors;
    t.ErrorList = &errors;
    t.Prepare(&lines, "BENCH.KAV", "");
    t.TranslateProgram();
    if (t.ErrorCount != 0) {
      state.SkipWithError(errors.Count() ? kv::platform::ToUtf8(errors[0].Text).c_str()
                                        : "translation failed");
      return;
    }
    benchmark::DoNotOptimize(t.Code.data());
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Translate100kLines)->Unit(benchmark::kMillisecond);

}  // namespace
