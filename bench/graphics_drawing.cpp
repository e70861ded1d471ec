// Drawing into the back buffer of a view: world lines, arcs and vector text per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "graphics/kgr_view.h"

namespace {

std::unique_ptr<kv::TKGRView> MakeView() {
  auto v = std::make_unique<kv::TKGRView>();
  v->SetSize(800, 600);
  v->Loaded();
  v->SetWindow(-400, -300, 400, 300);
  v->LockScreen();  // the buffer alone, as a picture is built
  return v;
}

void BM_Lines(benchmark::State& state) {
  auto v = MakeView();
  v->SetPenColorIndex(static_cast<int>(state.range(1)));
  if (state.range(0)) v->SetXorMode();
  int i = 0;
  for (auto _ : state) {
    const double a = (i++ % 360) * 0.0174533;
    v->DrawSegment(0, 0, 280 * std::cos(a), 280 * std::sin(a));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lines)->ArgNames({"xor", "colour"})->Args({0, 12})->Args({1, 12});

void BM_DashedLines(benchmark::State& state) {
  auto v = MakeView();
  v->SetPenColorIndex(10);
  v->SetLineStyle(3);
  int i = 0;
  for (auto _ : state) {
    const double a = (i++ % 360) * 0.0174533;
    v->DrawSegment(0, 0, 280 * std::cos(a), 280 * std::sin(a));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DashedLines);

// Arcs of a given radius in world units (one unit is one pixel here).
void BM_Arcs(benchmark::State& state) {
  auto v = MakeView();
  v->SetPenColorIndex(14);
  const double r = static_cast<double>(state.range(0));
  for (auto _ : state) v->DrawArc(0, 0, r, 0, 0, r, r);  // a quarter
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Arcs)->Arg(20)->Arg(200);

void BM_Circles(benchmark::State& state) {
  auto v = MakeView();
  v->SetPenColorIndex(11);
  const double r = static_cast<double>(state.range(0));
  for (auto _ : state) v->DrawCircle(0, 0, r);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Circles)->Arg(20)->Arg(200);

// A huge circle through the geometric path: only the visible part is drawn.
void BM_HugeCircle(benchmark::State& state) {
  auto v = MakeView();
  v->SetPenColorIndex(11);
  for (auto _ : state) v->DrawCircle(0, -1e6, 1e6 + 100);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HugeCircle);

void BM_VectorText(benchmark::State& state) {
  auto v = MakeView();
  if (!v->SelectVectorFont("FONT.FNT")) {
    state.SkipWithError("no vector font container found");
    return;
  }
  v->SetPenColorIndex(15);
  v->SetTextHeight(12);
  for (auto _ : state) {
    v->SetTextPos(-300, 0);
    v->VectorTextOut("KAVRO 3 0123456789");
  }
  state.SetItemsProcessed(state.iterations() * 18);  // characters
}
BENCHMARK(BM_VectorText);

}  // namespace
