// Instruction fetch through the program object: from an image in memory and from a file
// cached in four 16 KB pages (sequential, and jumping across more pages than are held).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "runtime/image/kvx.h"
#include "runtime/image/kvx_image_writer.h"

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

}  // namespace
