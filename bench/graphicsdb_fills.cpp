// Stroke and pattern hatching of a large area: a 600 x 400 rectangle of four lines filling
// the offscreen view, hatched 1 unit apart, and with a crossed pattern of our hatch.pat.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/library_folder.h"
#include "core/real48.h"
#include "core/unaligned.h"
#include "bench/bench_view.h"
#include "graphicsdb/fills/dog_fill_drawers.h"
#include "graphicsdb/fills/dog_pattern.h"
#include "graphicsdb/store/dog_store.h"

namespace {

namespace fs = std::filesystem;

// The base holds the four sides, then the hatching record, then a reference list naming the sides.
// The sides go first because the list needs their addresses.
struct TArea {
  kv::bench::TBenchView view{800, 600, -400, -300, 400, 300};
  std::string file = (fs::temp_directory_path() / "kv_bench_fills.dog").string();
  kv::TDogAddress hatching{-1, -1};
  explicit TArea(uint8_t code) {
    kv::DogCreateNewBase(1, file);
    kv::DogReadPage(0);
    // The fifth corner repeats the first, so side k can run from corner k to corner k + 1 for k =
    // 3 as well, and the rectangle closes.
    const double x[5] = {-300, 300, 300, -300, -300}, y[5] = {-200, -200, 200, 200, -200};
    kv::TDogAddress lines[4], at;
    for (int k = 0; k < 4; ++k) {
      kv::TDogCut c{};
      c.Head.Code = kv::kDogCut;
      c.Head.Layer = 1;
      c.Head.LineType = 1;
      c.X1 = kv::Real48Encode(x[k]);
      c.Y1 = kv::Real48Encode(y[k]);
      c.X2 = kv::Real48Encode(x[k + 1]);
      c.Y2 = kv::Real48Encode(y[k + 1]);
      kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, lines[k]);
    }
    // The record is laid out by hand at fixed byte offsets. A Real48 takes 6 bytes, so in the
    // stroke record the value at 8 ends just where the one at 14 begins.
    uint8_t record[32] = {};
    record[0] = code;
    record[5] = 1;
    if (code == kv::kDogStroke) {
      kv::StoreUnaligned(record + 8, kv::Real48Encode(0.5));
      kv::StoreUnaligned(record + 14, kv::Real48Encode(1.0));
    } else {
      kv::StoreUnaligned(record + 8, kv::Real48Encode(0.0));
      // A length byte followed by the characters, without a closing zero: 5 at offset 14, CROSS at
      // 15 to 19. The next value stands at 23 whatever the length of the name.
      record[14] = 5;
      std::memcpy(record + 15, "CROSS", 5);
      kv::StoreUnaligned(record + 23, kv::Real48Encode(1.0));
    }
    // Only as many bytes as the table gives for this code are written, so the buffer must be at
    // least that large. The address is kept for the benchmarks.
    kv::DogAppendBytes(record, kv::kDogRecordSize[code], hatching);
    // 38 bytes are 10 of head and four entries of 7. The count of entries stands at offset 6, and
    // entry k at 10 + 7 * k, so the last one fills bytes 31 to 37. A different number of sides
    // changes the array size, the length byte and the count together.
    uint8_t list[38] = {kv::kDogRefList, 38, 0};
    kv::StoreUnaligned<int16_t>(list + 6, 4);
    for (int k = 0; k < 4; ++k) {
      // Page and offset are narrowed to 16 bits, which suits a base as small as this one.
      const kv::TDogRefEntry e{kv::kDogCut, 0, static_cast<int16_t>(lines[k].Page), static_cast<int16_t>(lines[k].Offset)};
      std::memcpy(list + 10 + 7 * k, &e, sizeof e);
    }
    kv::DogAppendBytes(list, sizeof list, at);
    kv::DogFlushPage();
  }
  ~TArea() {
    kv::DogCloseBase(1);
    std::error_code ec;
    fs::remove(file, ec);
  }
};

void BM_StrokeLargeArea(benchmark::State& state) {
  TArea a(kv::kDogStroke);
  for (auto _ : state) {
    // The pointer is set anew in every pass, before DogRecordPtr is read, so a pass does not
    // depend on where the drawing before it left the pointer.
    kv::DogSetPointer(a.hatching.Page, a.hatching.Offset);
    kv::DogDrawStroke(kv::DogRecordPtr(), 0, 7);
  }
}

void BM_PatternHatchingLargeArea(benchmark::State& state) {
  TArea a(kv::kDogStrokeU);
  // The benchmark lives in bin/, the pattern file beside the libraries in lib/.
  if (!fs::exists(kv::LibraryFolder() + "hatch.pat")) kv::SetLibraryFolder(kv::LibraryFolder() + "../lib");
  // Looked for again after the folder may have changed. On the early return the destructor of a
  // still closes the base and removes its file.
  if (!fs::exists(kv::LibraryFolder() + "hatch.pat")) {
    state.SkipWithError("hatch.pat is not beside the libraries: build first");
    return;
  }
  for (auto _ : state) {
    kv::DogSetPointer(a.hatching.Page, a.hatching.Offset);
    kv::DogDrawStrokeU(kv::DogRecordPtr(), 0, 7);
  }
}

BENCHMARK(BM_StrokeLargeArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternHatchingLargeArea)->Unit(benchmark::kMillisecond);

}  // namespace
