// Instruction fetch through the program object: from an image in memory and from a file
// cached in four 16 KB pages (sequential, and jumping across more pages than are held); and
// translated programs of more code than those four pages run from their image and from their
// file: a loop in a page after the fourth, a loop whose body crosses page boundaries, and one
// whose body spans about eight pages, more than the file's store keeps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/translated_program.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter.h"

namespace {

constexpr int kCells = 200000;

std::string Image() {
  kv::TKvxImageContent content;
  content.ModuleName = "BENCH.KVX";
  std::string code(size_t{kCells} * 10, '\0');
  for (int i = 0; i < kCells; ++i) {
    kv::TOperandCell c = kv::MakeCell(static_cast<int16_t>(101 + i % 500), i);
    std::memcpy(code.data() + static_cast<size_t>(i) * 10, &c, 10);
  }
  content.Resources.push_back({99, "BENCH", code, 0});
  return kv::WriteKvxImage(content);
}

const std::string& SharedImage() {
  static const std::string image = Image();
  return image;
}

std::string ImageFile() {
  static const std::string path = [] {
    const auto p = std::filesystem::temp_directory_path() / "kv_bench_fetch.kvx";
    std::ofstream(p, std::ios::binary) << SharedImage();
    return p.string();
  }();
  return path;
}

void Fetch(benchmark::State& state, kv::TKVX& kvx, int stride) {
  kv::TOperandCell c;
  int i = 0;
  for (auto _ : state) {
    kvx.SetInstructionIndex(i);
    kvx.ReadInstruction(c);
    benchmark::DoNotOptimize(c);
    i = (i + stride) % kCells;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FetchFromMemory(benchmark::State& state) {
  const std::string& image = SharedImage();
  auto kvx = kv::TKVX::CreateFromImage("BENCH.KVX", int64_t(image.size()), image.data());
  kvx->Load("BENCH.KVX");
  Fetch(state, *kvx, 1);
}
BENCHMARK(BM_FetchFromMemory);

void BM_FetchFromFileSequential(benchmark::State& state) {
  kv::TKVX kvx(ImageFile());
  Fetch(state, kvx, 1);
}
BENCHMARK(BM_FetchFromFileSequential);

void BM_FetchFromFileJumping(benchmark::State& state) {
  kv::TKVX kvx(ImageFile());
  Fetch(state, kvx, 7919);  // about 77 KB apart: a page load on most fetches
}
BENCHMARK(BM_FetchFromFileJumping);

// Straight code of about six pages that runs once, then `loop`, then what it prints.
std::vector<std::string> PagedProgram(const std::vector<std::string>& loop) {
  std::vector<std::string> text = {"XX = 0; SS = 0; TT = 0"};
  for (int k = 1; k <= 2500; ++k) text.push_back("XX = XX + " + std::to_string(k));
  text.insert(text.end(), loop.begin(), loop.end());
  text.insert(text.end(), {"PRINT XX; PRINT SS; PRINT TT", "END"});
  return text;
}

// 10^7 passes of one statement.
std::vector<std::string> TightLoop() {
  return PagedProgram({"FOR II = 1 TO 10000000 DO SS = SS + II * 0.5 - 1.0"});
}

// 25,000 passes of a body of 400 statements, about 1.7 pages long.
std::vector<std::string> LongBody() {
  std::vector<std::string> loop = {"FOR II = 1 TO 25000 DO BEGIN"};
  for (int k = 1; k <= 400; ++k) loop.push_back("  TT = TT + II * " + std::to_string(k));
  loop.push_back("END");
  return PagedProgram(loop);
}

// 5,000 passes of a body of 2,000 statements, about 8.5 pages long.
std::vector<std::string> WideBody() {
  std::vector<std::string> loop = {"FOR II = 1 TO 5000 DO BEGIN"};
  for (int k = 1; k <= 2000; ++k) loop.push_back("  TT = TT + II * " + std::to_string(k));
  loop.push_back("END");
  return PagedProgram(loop);
}

// Runs the program once per iteration from its image in memory or from its file, checks what
// it printed and counts the statements of its loop run per second.
void RunPaged(benchmark::State& state, const std::vector<std::string>& text, bool fromFile, double statements,
              const char* printed) {
  std::string error;
  const std::string image = kvbench::TranslatedImage({{"PAGED", text}}, error);
  if (image.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (image.size() <= size_t{5} * kv::TKVX::PageSize) {
    state.SkipWithError("the program is no larger than the pages kept");
    return;
  }
  const auto file = std::filesystem::temp_directory_path() / "kv_bench_paged.kvx";
  std::ofstream(file, std::ios::binary) << image;
  kv::HeadlessConsole().Capture = true;
  for (auto _ : state) {
    kv::HeadlessConsole().Output.clear();
    if (fromFile) kv::QelStart(file.string(), nullptr, 0);
    else kv::QelStart(file.string(), image.data(), static_cast<int64_t>(image.size()));
    kv::QelLoadProgram();
    kv::QelMainLoop();
    kv::QelStop();
  }
  if (kv::HeadlessConsole().Output != printed)
    state.SkipWithError(("unexpected output: " + kv::HeadlessConsole().Output).c_str());
  state.counters["statements/s"] =
      benchmark::Counter(statements * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// XX = 1 + ... + 2500; SS = 0.5 (1 + ... + 10^7) - 10^7; TT = (1 + ... + 25000) (1 + ... + 400).
constexpr const char* kTightPrinted = "3126250\n24999992500000\n0\n";
constexpr const char* kLongPrinted = "3126250\n0\n25063502500000\n";
// TT = (1 + ... + 5000) (1 + ... + 2000).
constexpr const char* kWidePrinted = "3126250\n0\n25017502500000\n";

void BM_PagedTightLoopFromMemory(benchmark::State& state) { RunPaged(state, TightLoop(), false, 1e7, kTightPrinted); }
BENCHMARK(BM_PagedTightLoopFromMemory)->Unit(benchmark::kMillisecond);
void BM_PagedTightLoopFromFile(benchmark::State& state) { RunPaged(state, TightLoop(), true, 1e7, kTightPrinted); }
BENCHMARK(BM_PagedTightLoopFromFile)->Unit(benchmark::kMillisecond);
void BM_PagedLongBodyFromMemory(benchmark::State& state) { RunPaged(state, LongBody(), false, 1e7, kLongPrinted); }
BENCHMARK(BM_PagedLongBodyFromMemory)->Unit(benchmark::kMillisecond);
void BM_PagedLongBodyFromFile(benchmark::State& state) { RunPaged(state, LongBody(), true, 1e7, kLongPrinted); }
BENCHMARK(BM_PagedLongBodyFromFile)->Unit(benchmark::kMillisecond);
void BM_PagedWideBodyFromMemory(benchmark::State& state) { RunPaged(state, WideBody(), false, 1e7, kWidePrinted); }
BENCHMARK(BM_PagedWideBodyFromMemory)->Unit(benchmark::kMillisecond);
void BM_PagedWideBodyFromFile(benchmark::State& state) { RunPaged(state, WideBody(), true, 1e7, kWidePrinted); }
BENCHMARK(BM_PagedWideBodyFromFile)->Unit(benchmark::kMillisecond);

}  // namespace
