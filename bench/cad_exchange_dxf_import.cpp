// The DXF import: an R12 drawing of 100,000 lines, 10,000 circles and 10,000 texts read into
// the tree, and read and turned into program text. KV_BENCH_DXF names another drawing to
// read (tools/dxf_read_bench.sh gives it ezdxf's file of the same content and times ezdxf's
// reading beside it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cad/exchange/dxf_tree.h"
#include "cad/exchange/kvr_file.h"
#include "platform/message_box.h"

namespace {

namespace fs = std::filesystem;

void Pair(std::ofstream& out, int code, const std::string& value) { out << code << "\n" << value << "\n"; }

// Six significant digits hold every coordinate written here: 99999 * 0.1 comes out as 9999.9,
// without the tail of its binary form.
std::string Real(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// The static's initializer runs once per process, so both benchmarks read the same file. A drawing
// named by KV_BENCH_DXF is returned as it is and nothing is written.
const std::string& Drawing() {
  static const std::string file = [] {
    if (const char* given = std::getenv("KV_BENCH_DXF")) return std::string(given);
    const std::string path = (fs::temp_directory_path() / "kvbench-dxf-import.dxf").string();
    // The stream is local to the lambda: its destructor flushes and closes the file before any
    // caller gets the path.
    std::ofstream out(path, std::ios::binary);
    Pair(out, 0, "SECTION");
    Pair(out, 2, "HEADER");
    Pair(out, 9, "$ACADVER");
    Pair(out, 1, "AC1009");
    Pair(out, 0, "ENDSEC");
    Pair(out, 0, "SECTION");
    Pair(out, 2, "ENTITIES");
    for (int i = 0; i < 100000; ++i) {
      Pair(out, 0, "LINE");
      Pair(out, 8, "0");
      Pair(out, 10, Real(i * 0.1));
      Pair(out, 20, "0");
      Pair(out, 30, "0");
      Pair(out, 11, Real(i * 0.1));
      Pair(out, 21, "10");
      Pair(out, 31, "0");
    }
    for (int i = 0; i < 10000; ++i) {
      Pair(out, 0, "CIRCLE");
      Pair(out, 8, "0");
      Pair(out, 10, Real(i));
      Pair(out, 20, "20");
      Pair(out, 30, "0");
      Pair(out, 40, "0.5");
    }
    for (int i = 0; i < 10000; ++i) {
      Pair(out, 0, "TEXT");
      Pair(out, 8, "0");
      Pair(out, 10, Real(i));
      Pair(out, 20, "30");
      Pair(out, 30, "0");
      Pair(out, 40, "0.25");
      Pair(out, 1, "T" + std::to_string(i));
    }
    Pair(out, 0, "ENDSEC");
    Pair(out, 0, "EOF");
    return path;
  }();
  return file;
}

void BM_ReadDxf120k(benchmark::State& state) {
  // Asked for before the loop, which keeps the writing of the drawing out of the measured time.
  const std::string& file = Drawing();
  for (auto _ : state) {
    // The tree dies at the end of each pass, so the time covers releasing it as well as reading.
    auto tree = kv::cad::DXFReadFile(file);
    benchmark::DoNotOptimize(tree.get());
  }
}
BENCHMARK(BM_ReadDxf120k)->Unit(benchmark::kMillisecond);

void BM_ImportDxf120kAsText(benchmark::State& state) {
  const std::string& file = Drawing();
  // Answers message boxes with OK from code, so that one raised during the import does not wait
  // for a user.
  kv::platform::SetMessageBoxResponder([](const kv::platform::MessageBoxRequest&) { return kv::platform::IDOK; });
  size_t lines = 0;
  for (auto _ : state) {
    auto tree = kv::cad::DXFReadFile(file);
    kv::cad::TKVRFile generator(*tree);
    // KvrOptions outlives the generator. Setting all three to -1 gives each pass the same start,
    // whatever layer, colour and style the one before left.
    kv::cad::KvrOptions.CurLayer = kv::cad::KvrOptions.CurColour = kv::cad::KvrOptions.CurStyle = -1;
    int32_t page = -1, offset = -1;
    generator.Generate(0, 6, true, 0.05, false, page, offset);
    // Copied out because the generator and its Output are gone after the pass.
    lines = generator.Output.size();
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ImportDxf120kAsText)->Unit(benchmark::kMillisecond);

}  // namespace
