// The translator's lexer over a long program text, and the keyword lookup with few and with
// many modules switched on.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/translator/lexer.h"

namespace {

std::vector<std::string> ProgramText(int lines) {
  static const char* kLines[] = {
      "  A1 = P12 + X2 * (Length - 3.25) ; PRINT \"total \", Length",
      "  IF Count >= 10 THEN JUMP 20 ! leave the loop",
      "  REC.FIELD = SIN(ANGLE) ^ 2 + COS(ANGLE) ^ 2",
      "  FOR I = 1 TO 100 STEP 2 DO CALL Draw(I, NAME$)",
      "",
  };
  std::vector<std::string> text;
  for (int i = 0; i < lines; ++i) text.emplace_back(kLines[i % 5]);
  return text;
}

void BM_LexProgram(benchmark::State& state) {
  const std::vector<std::string> text = ProgramText(10000);
  kv::TKAnalizator::MessageFileName = "/nonexistent/QEL.ERR";
  kv::TKAnalizator lex;
  int64_t tokens = 0;
  for (auto _ : state) {
    lex.Source = &text;
    lex.Reset();
    lex.ActivateModule("KAVRO");
    if (state.range(0)) {
      for (const char* m : {"KGR", "KDB", "TPS", "VEZ", "GM3", "SETS", "SHELL", "KVM", "TREE"})
        lex.ActivateModule(m);
    }
    while (!lex.EndOfText) {
      lex.StartLine();
      do {
        lex.NextToken(false, false);
        ++tokens;
      } while (lex.Token != kv::TokEndOfLine);
    }
  }
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LexProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LookupWord(benchmark::State& state) {
  kv::TKAnalizator lex;
  lex.Reset();
  lex.ActivateModule("KAVRO");
  for (const char* m : {"KGR", "KDB", "TPS", "KIMS", "VEZ", "GM3", "SETS", "KGM", "SHELL", "KBDE",
                        "KVM", "JEX", "CAM", "TREE"})
    lex.ActivateModule(m);
  const char* words[] = {"PRINT", "unknownname", "BREPBLDR", "truncatetree", "X"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lex.LookupWord(words[i++ % 5], false));
}
BENCHMARK(BM_LookupWord);

}  // namespace
