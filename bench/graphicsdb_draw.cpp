// Redrawing a segment of line records with BaseOut, into the offscreen view and as a
// shell-only pass, at 10^5 and 10^6 records, beside QPainter drawing the same lines into an
// image of the view's size. Per-record time should not grow with the base.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLine>
#include <QPainter>
#include <vector>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/real48.h"
#include "bench/bench_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"

namespace {

namespace fs = std::filesystem;

std::string BaseFile() { return (fs::temp_directory_path() / "kv_bench_draw.dog").string(); }

struct TBase {
  kv::bench::TBenchView view{800, 600, -400, -300, 400, 300};
  explicit TBase(int64_t lines) {
    kv::DogCreateNewBase(1, BaseFile());
    kv::DogReadPage(0);
    kv::TDogAddress at;
    for (int64_t i = 0; i < lines; ++i) {
      kv::TDogCut c{};
      c.Head.Code = kv::kDogCut;
      c.Head.Layer = 1;
      c.Head.Color = 10;
      c.Head.LineType = 1;
      const double a = (i % 360) * 0.0174533;
      c.X2 = kv::Real48Encode(280 * std::cos(a));
      c.Y2 = kv::Real48Encode(280 * std::sin(a));
      kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
    }
    kv::DogFlushPage();
  }
  ~TBase() {
    kv::DogCloseBase(1);
    std::error_code ec;
    fs::remove(BaseFile(), ec);
  }
};

void Redraw(benchmark::State& state, bool shellOnly) {
  TBase base(state.range(0));
  for (auto _ : state) {
    kv::DogOut.ShellFlag = shellOnly;
    kv::DogOut.ShellOnly = shellOnly;
    kv::DogResetShell();
    kv::DogLoadVisibleLayers();
    kv::DogBaseOut();
  }
  kv::DogOut = {};
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The peer: the same lines, from the view's centre out 280 units at whole degrees, one
// drawLine each into an 800 x 600 image.
void BM_QPainterDrawLine(benchmark::State& state) {
  QImage image(800, 600, QImage::Format_RGB32);
  std::vector<QLine> lines;
  for (int d = 0; d < 360; ++d) {
    const double a = d * 0.0174533;
    lines.emplace_back(400, 300, 400 + static_cast<int>(std::lround(280 * std::cos(a))),
                       300 - static_cast<int>(std::lround(280 * std::sin(a))));
  }
  for (auto _ : state) {
    QPainter p(&image);
    p.setPen(QColor(255, 0, 0));
    for (int64_t i = 0; i < state.range(0); ++i) p.drawLine(lines[static_cast<size_t>(i % 360)]);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RedrawOnce() {
  kv::DogOut.ShellFlag = false;
  kv::DogOut.ShellOnly = false;
  kv::DogResetShell();
  kv::DogLoadVisibleLayers();
  kv::DogBaseOut();
}

// Zoomed in on the lines' ends along the x axis: a window of 8 x 6 units that two of the 360
// directions cross, so one line in 180 shows. The redraws of an unchanged segment after the
// first two stand only on the lines that meet the window (the index is made by the second).
void BM_BaseOutZoomedIn(benchmark::State& state) {
  TBase base(state.range(0));
  base.view->SetWindow(272, -3, 280, 3);
  RedrawOnce();
  RedrawOnce();
  for (auto _ : state) RedrawOnce();
  kv::DogOut = {};
  state.counters["visited"] = static_cast<double>(kv::DogWalk.RedrawVisits);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same after each change of the base: the first redraw walks every record, the second
// makes the index as it walks and then draws through it.
void BM_BaseOutZoomedInAfterChange(benchmark::State& state) {
  TBase base(state.range(0));
  base.view->SetWindow(272, -3, 280, 3);
  for (auto _ : state) {
    ++kv::Dog.Changes;
    RedrawOnce();
    RedrawOnce();
  }
  kv::DogOut = {};
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BaseOutIntoView(benchmark::State& state) { Redraw(state, false); }
void BM_BaseOutShellOnly(benchmark::State& state) { Redraw(state, true); }
BENCHMARK(BM_QPainterDrawLine)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseOutIntoView)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseOutZoomedIn)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseOutZoomedInAfterChange)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseOutShellOnly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
