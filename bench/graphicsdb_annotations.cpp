// Drawing annotations into the offscreen view: 10^4 linear dimensions and 10^4 texts, their
// records alternating between two vector fonts of the font table, so every text width
// switches the view's font.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/real48.h"
#include "bench/bench_view.h"
#include "graphicsdb/annotations/dog_annotation_drawers.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 10000;

// The view is a member declared first, so it exists before the constructor body selects fonts in
// it, and it is destroyed only after the destructor body has closed the base.
struct TView {
  kv::bench::TBenchView view{800, 600, 0, 0, 800, 600};
  std::string file = (fs::temp_directory_path() / "kv_bench_annotations.dog").string();
  uint8_t fonts[2] = {0, 0};
  TView() {
    kv::DogCreateNewBase(1, file);
    kv::DogReadPage(0);
    const char* names[2] = {"SANS.CHR", "LITT.CHR"};
    for (int k = 0; k < 2; ++k) {
      view->SelectVectorFont(names[k]);
      // DogFontNumber takes no argument, so it has to be called straight after its font is
      // selected; the two numbers then go into the records' FontSlot.
      fonts[k] = kv::DogFontNumber();
    }
  }
  ~TView() {
    kv::DogCloseBase(1);
    // With an error code, remove reports a failure instead of throwing, which matters inside a
    // destructor.
    std::error_code ec;
    fs::remove(file, ec);
  }
};

void BM_DrawLinearDimensions(benchmark::State& state) {
  TView v;
  std::vector<kv::TDogSizeL> records(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    kv::TDogSizeL& r = records[i];
    r.Head.Code = kv::kDogSizeL;
    r.Head.Layer = 1;
    // Even records take the first font and odd ones the second, so no two neighbours share a font.
    r.Head.FontSlot = v.fonts[i % 2];
    // A grid of 40 columns and 30 rows, 20 units apart, that keeps the start points inside the 800
    // x 600 window. After 1200 records it starts again: i = 1241 gives column 1 and row 31 % 30 =
    // 1, the point (20, 20), the same as i = 41.
    const double x = (i % 40) * 20, y = (i / 40 % 30) * 20;
    r.X1 = kv::Real48Encode(x);
    r.Y1 = kv::Real48Encode(y);
    r.X2 = kv::Real48Encode(x + 15);
    r.Y2 = kv::Real48Encode(y);
    r.Angle = kv::Real48Encode(M_PI / 2);
    r.Offset = kv::Real48Encode(8);
    r.Value = kv::Real48Encode(1e37);
    r.UpperDev = kv::Real48Encode(0.1);
    r.LowerDev = kv::Real48Encode(-0.2);
    r.Shift = 9999;
    r.Height = kv::Real48Encode(3.5);
    r.TolHeight = kv::Real48Encode(2.5);
  }
  // The records are handed over straight from the vector as bytes; they are never appended to the
  // base, so no search or page reading for them is in the time.
  for (auto _ : state)
    for (const kv::TDogSizeL& r : records) kv::DogDrawSizeL(reinterpret_cast<const uint8_t*>(&r), 0, 7);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_DrawTexts(benchmark::State& state) {
  TView v;
  std::vector<kv::TDogString> records(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    kv::TDogString& r = records[i];
    r.Head.Code = kv::kDogString;
    r.Head.Layer = 1;
    r.Head.FontSlot = v.fonts[i % 2];
    // The same grid as for the dimensions: x runs from 0 to 780 and y from 0 to 580.
    r.X = kv::Real48Encode((i % 40) * 20);
    r.Y = kv::Real48Encode((i / 40 % 30) * 20);
    r.Height = kv::Real48Encode(3.5);
    r.Text = "Detail 12-A, R=2.5";
  }
  for (auto _ : state)
    for (const kv::TDogString& r : records) kv::DogDrawTextRecord(reinterpret_cast<const uint8_t*>(&r), 0, 7);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_DrawLinearDimensions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTexts)->Unit(benchmark::kMillisecond);

}  // namespace
