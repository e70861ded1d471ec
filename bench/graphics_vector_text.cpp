// Vector text throughput: texts drawn (and measured) per second through a pen that only
// accumulates, with the fonts the build made.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/vector_font_manager.h"

namespace {

// Every coordinate the font sends goes into the sum, so the result depends on all of them while
// the pen itself costs next to nothing. Moves add y and lines subtract it.
class SumPen : public kv::TFont2ViewStub {
 public:
  void MoveTo(double x, double y) override { sum += x + y; }
  void LineTo(double x, double y) override { sum += x - y; }
  double sum = 0;
};

// A drawing label, Latin and Cyrillic (Windows-1251).
const std::string kText = "Detail 12-A \xC4\xE5\xF2\xE0\xEB\xFC \xB9" "5 \xF1\xF2\xE0\xEB\xFC 45 HRC, R=2.5";

// One body for drawing and measuring. SkipWithError does not leave the function, so the return has
// to follow it before font is used.
void DrawText(benchmark::State& state, const char* fontName, bool measure) {
  kv::TVectorFont* font = kv::FontManager().GetFont(fontName);
  if (!font) {
    state.SkipWithError("font not found: build the fonts (target kv_fonts) first");
    return;
  }
  SumPen pen;
  pen.height = 5;
  pen.slant = 15;
  pen.direction = 0.3;
  for (auto _ : state) {
    // Each pass starts from the same position, whatever the previous one left in the pen. The sum
    // is not reset and runs on through all passes.
    pen.posX = pen.posY = 0;
    if (measure) {
      kv::Real48 w, h;
      font->MeasureText(kText, pen, w, h);
      benchmark::DoNotOptimize(w);
    } else {
      font->DrawText(kText, pen);
    }
    benchmark::DoNotOptimize(pen.sum);
  }
  state.SetItemsProcessed(state.iterations());  // texts
  // The text is in Windows-1251, one byte to a character, so size() is the count of characters.
  // kIsRate divides the total by the elapsed time.
  state.counters["chars/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kText.size()), benchmark::Counter::kIsRate);
}

void BM_FntDraw(benchmark::State& s) { DrawText(s, "FONT.FNT", false); }
void BM_FntMeasure(benchmark::State& s) { DrawText(s, "FONT.FNT", true); }
void BM_ChrDraw(benchmark::State& s) { DrawText(s, "LITT.CHR", false); }
void BM_ChrDrawTriplex(benchmark::State& s) { DrawText(s, "TRIP.CHR", false); }

BENCHMARK(BM_FntDraw);
BENCHMARK(BM_FntMeasure);
BENCHMARK(BM_ChrDraw);
BENCHMARK(BM_ChrDrawTriplex);

}  // namespace
