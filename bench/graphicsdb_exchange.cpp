// DXF export of a base of 100k lines (i*0.1, 0)-(i*0.1, 10), 10k circles at (i, 20) of
// radius 0.5 and 10k texts "T"i at (i, 30) of height 0.25, through doExportDXF's path. Beside
// it tools/ezdxf_write_bench.py writes the same drawing as R12 with ezdxf and prints its time.
// The XML export of it at two sizes, and the editor's element search against the plain one.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/dma.h"
#include "core/library_folder.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/exchange/dog_exchange.h"
#include "graphicsdb/exchange/dog_xml_export.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_graph_obj.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "bench/peer_drawing.h"
#include "tests/support/build_path.h"

namespace {

namespace fs = std::filesystem;

std::string Temp(const char* name) { return (fs::temp_directory_path() / name).string(); }

// The lines' count n; circles and texts a tenth of it each.
void MakeDrawing(int n = 100000) { kv::bench::MakePeerDrawing(Temp("kv_bench_exchange.dog"), n); }

void BM_ExportDxf120k(benchmark::State& state) {
  kv::SetLibraryFolder(std::string(KV_BENCH_LIB_DIR) + "/");
  MakeDrawing();
  kv::TDogDxfExport r;
  r.File = Temp("kv_bench_exchange.dxf");
  for (auto _ : state)
    if (kv::DogExportDxf(r) != 0) state.SkipWithError("export failed");
  state.SetItemsProcessed(state.iterations() * 120000);
  kv::DogCloseBase(1);
  std::error_code ec;
  fs::remove(Temp("kv_bench_exchange.dog"), ec);
  fs::remove(r.File, ec);
}
BENCHMARK(BM_ExportDxf120k)->Unit(benchmark::kMillisecond);

// Peak resident memory of the process so far, in MB.
double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024;
}

// The XML export of the same drawing, and of half of it: the times should stand about 2 : 1,
// the peak memory not grow with the drawing (peak_growth_MB: the process's peak after the
// exports over its peak before them). Beside it xmllint --stream reads the file written, in
// the same run (xmllint_ms, wall time of one read).
void BM_ExportXml(benchmark::State& state) {
  MakeDrawing(static_cast<int>(state.range(0)));
  const std::string file = Temp("kv_bench_exchange.xml");
  const double before = PeakMb();
  for (auto _ : state)
    if (!kv::DogExportXml(file)) state.SkipWithError("export failed");
  state.counters["peak_growth_MB"] = PeakMb() - before;
  const auto start = std::chrono::steady_clock::now();
  const int rc = std::system(("xmllint --stream --noout " + file).c_str());
  const std::chrono::duration<double, std::milli> lint = std::chrono::steady_clock::now() - start;
  if (rc == 0) state.counters["xmllint_ms"] = lint.count();
  state.SetItemsProcessed(state.iterations() * state.range(0) * 12 / 10);
  kv::DogCloseBase(1);
  std::error_code ec;
  fs::remove(Temp("kv_bench_exchange.dog"), ec);
  fs::remove(file, ec);
}
BENCHMARK(BM_ExportXml)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The editor's element search at one point of the 120k drawing, through the page box index
// the segment output made, against the element search that reads every page.
constexpr double kPickX = 5000.02, kPickY = 5;

void BM_FindGraphObj(benchmark::State& state) {
  MakeDrawing();
  if (!kv::DogBase.PageBoxes) kv::DogBase.PageBoxes = std::make_unique<kv::TDMA>(sizeof(kv::TDogPageBox), 10, 10, false);
  kv::DogOutSegmToKcad(true, true, -1, kv::TDogWindow{});
  for (auto _ : state) {
    kv::TDogGraphObj out;
    if (!kv::DogFindGraphObj(kPickX, kPickY, kv::TDogCodeSet::All(), -1, out)) state.SkipWithError("nothing found");
  }
  kv::DogCloseBase(1);
  std::error_code ec;
  fs::remove(Temp("kv_bench_exchange.dog"), ec);
}
BENCHMARK(BM_FindGraphObj)->Unit(benchmark::kMicrosecond);

void BM_FindElementSamePick(benchmark::State& state) {
  MakeDrawing();
  for (auto _ : state) {
    kv::DogFind.FindX = kPickX;
    kv::DogFind.FindY = kPickY;
    kv::DogFind.FindCodes = kv::TDogCodeSet::All();
    double d = 0;
    if (!kv::DogFindElement(d, false)) state.SkipWithError("nothing found");
  }
  kv::DogCloseBase(1);
  std::error_code ec;
  fs::remove(Temp("kv_bench_exchange.dog"), ec);
}
BENCHMARK(BM_FindElementSamePick)->Unit(benchmark::kMicrosecond);

}  // namespace
