// The editor's text services: tracing a 20,000-line program through the program-line map,
// inserting at the top of it, and highlighting 10,000 lines with a bound word lookup.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cad/base/prog_lines.h"
#include "cad/base/syn_kavro_syn.h"

namespace {

using namespace kv::cad;

constexpr int kLines = 20000;

// A program of attribute statements and drawing lines, each drawing line with its records.
void Fill(tProgLines& m) {
  for (int i = 0; i < kLines; ++i) {
    if (i % 50 == 0)
      m.Add("layer n." + std::to_string(1 + i / 50 % 200));
    else if (i % 17 == 0)
      m.Add("grcol(" + std::to_string(i % 16) + ")");
    else
      m.Add("line P" + std::to_string(i) + ", P" + std::to_string(i + 1));
    m.SetLineElement(i, 14, 2 * i, 2 * i + 1);
  }
}

void BM_Trace(benchmark::State& state) {
  tProgLines m;
  Fill(m);
  m.SetSearchMethod(1);
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) benchmark::DoNotOptimize(m.FindByRecords(2 * i, 2 * i + 1));
  }
}
BENCHMARK(BM_Trace)->Name("trace")->Unit(benchmark::kMillisecond);

void BM_Insert(benchmark::State& state) {
  tProgLines m;
  Fill(m);
  for (auto _ : state) {
    m.Insert(0, "layer n.7", true);
    state.PauseTiming();
    m.Delete(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Insert)->Name("insert")->Unit(benchmark::kMillisecond);

bool Knows(void*, const kv::ShortString& w) { return w.Length == 4 && w.Chars[0] == 'L'; }

void BM_Scan(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < 10000; ++i)
    lines.push_back("line P" + std::to_string(i) + ", P" + std::to_string(i + 1) +
                    " ! from \"here\" to there, 12.5 mm");
  TSynKavroSyn h;
  int dummy = 0;
  SynKavroSetWordLookup(&Knows, &dummy);
  for (auto _ : state) {
    int tokens = 0;
    for (const std::string& l : lines) {
      h.SetLine(l, 0);
      while (!h.GetEol()) {
        ++tokens;
        h.Next();
      }
    }
    benchmark::DoNotOptimize(tokens);
  }
}
BENCHMARK(BM_Scan)->Name("scan")->Unit(benchmark::kMillisecond);

}  // namespace
