// The character console: a full screen of text written row by row, and a screenful of
// scrolling writes on the last row followed by one repaint of the panel.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/text_panel.h"

namespace {

kv::TTextPanel& Panel() {
  static kv::TTextPanel* panel = [] {
    auto* p = new kv::TTextPanel();
    p->Font().name = "KTW_SYSTEM16";
    p->FontChanged();
    p->SetSize(640, 480);
    p->Clear();
    return p;
  }();
  return *panel;
}

void BM_WriteFullScreen(benchmark::State& state) {
  kv::TTextPanel& p = Panel();
  const std::string line(80, 'K');
  for (auto _ : state) {
    for (int r = 1; r <= p.MaxY(); ++r) p.WriteAt(line, 1, r, 0x00FFFF, 0x800000);
  }
  state.SetItemsProcessed(state.iterations() * p.MaxY());
}
BENCHMARK(BM_WriteFullScreen)->Unit(benchmark::kMicrosecond);

void BM_WriteLnScrolling(benchmark::State& state) {
  kv::TTextPanel& p = Panel();
  const std::string line = "scrolling line of the console " + std::string(40, '=');
  // A screenful of scrolling lines, then the screen is shown once.
  for (auto _ : state) {
    for (int i = 0; i < p.MaxY(); ++i) {
      p.GotoXY(1, p.MaxY());
      p.WriteLn(line);
    }
    p.Update();
  }
  state.SetItemsProcessed(state.iterations() * p.MaxY());
}
BENCHMARK(BM_WriteLnScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace
