// The translator on a generated program of 100,000 lines (assignments, conditions, string
// work, loops and prints); reports lines per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/trans_errors.h"
#include "runtime/translator/translator.h"

namespace {

// The size of the program and the divisor of both counters. Program() fills its list up to this
// count, the opening assignments included, and then adds END, so the translator gets 100,001 lines
// while the rates count 100,000.
constexpr int kLines = 100'000;

std::vector<std::string> Program() {
  static const char* const kShapes[] = {
      "QQ%d = QQ%d + BB * 2 - (CC / 3)",
      "IF QQ%d > 10 AND BB < 5 THEN CC = CC + QQ%d",
      "SS$ = SS$ + \"x%d\"; TT$ = COPY(SS$, 1, %d)",
      "FOR II = 1 TO %d DO BB = BB + II",
      "WHILE CC > %d DO CC = CC - 1",
      "PRINT \"line\", QQ%d : 8 : 2, LEN(SS$) + %d",
  };
  std::vector<std::string> lines;
  lines.reserve(kLines + 1);
  char buf[128];
  // The variables are assigned before they are read.
  lines.emplace_back("BB = 1; CC = 2; SS$ = \"\"; TT$ = \"\"");
  for (int v = 0; v < 50; ++v) lines.push_back("QQ" + std::to_string(v) + " = " + std::to_string(v));
  while (lines.size() < static_cast<size_t>(kLines)) {
    const int i = static_cast<int>(lines.size());
    const int v = i % 50;  // fifty variables QQ0 .. QQ49
    // Both arguments go to each shape; a shape with one %d ignores the second. The loop starts at
    // i = 51, which gives shape 3 and v = 1, "FOR II = 1 TO 1 DO BB = BB + II". The texts repeat
    // after 150 lines.
    std::snprintf(buf, sizeof buf, kShapes[i % 6], v, v);
    lines.emplace_back(buf);
  }
  lines.emplace_back("END");
  return lines;
}

void BM_Translate100kLines(benchmark::State& state) {
  const std::vector<std::string> lines = Program();
  for (auto _ : state) {
    // The translator, constants and error list are new in each round, so their construction counts
    // in the time and no round sees an earlier one's code.
    kv::CTrans constants;
    kv::TSTR t;
    constants.SetAnalizator(&t);
    kv::TTransErrorList errors;
    t.ErrorList = &errors;
    t.Prepare(&lines, "BENCH.KAV", "");
    t.TranslateProgram();
    // A failed translation ends the benchmark with the first error's text; returning here also
    // leaves out the rate.
    if (t.ErrorCount != 0) {
      state.SkipWithError(errors.Count() ? kv::platform::ToUtf8(errors[0].Text).c_str()
                                        : "translation failed");
      return;
    }
    benchmark::DoNotOptimize(t.Code.data());
    state.counters["cells/line"] = static_cast<double>(t.Code.size()) / kLines;
  }
  // kIsRate divides the total by the measured time: 10 rounds in 2 seconds would give 500,000
  // lines/s.
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Translate100kLines)->Unit(benchmark::kMillisecond);

}  // namespace
