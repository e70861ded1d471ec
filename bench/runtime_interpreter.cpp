// The interpreter on a numeric loop of 10^7 iterations (add, multiply, compare, jump), run
// from a buffer, as a program held in memory and as one read from its file; reports
// instructions per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/scratch_folder.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/image/operand_cell.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/variables.h"

namespace {

using kv::TOperandCell;

constexpr int32_t kIterations = 10'000'000;
constexpr int64_t kPerIteration = 13;

TOperandCell Cell(int code, double v = 0) { return kv::MakeCell(static_cast<int16_t>(code), v); }
TOperandCell Words(int code, int16_t w) {
  TOperandCell c{};
  c.Tag = static_cast<int16_t>(code);
  c.SetWord(0, w);
  return c;
}
TOperandCell Address(int code, int32_t d) {
  TOperandCell c{};
  c.Tag = static_cast<int16_t>(code);
  std::memcpy(c.Payload, &d, sizeof d);
  return c;
}

// i := 0; x := 1; loop: i := i + 1; x := x * 1.0000001; IF i < N THEN JUMP loop; END
std::vector<TOperandCell> Loop(bool withHeader) {
  std::vector<TOperandCell> code;
  const int32_t base = withHeader ? 3 : 0;
  if (withHeader) {
    TOperandCell h{};
    h.SetWord(0, 3);
    code.push_back(h);
    code.push_back(TOperandCell{});
    code.push_back(TOperandCell{});
  }
  code.push_back(Cell(99, 0));
  code.push_back(Words(92, 1601));
  code.push_back(Cell(99, 1));
  code.push_back(Words(92, 1602));
  const int32_t loop = base + 4;
  code.push_back(Cell(1601));
  code.push_back(Cell(99, 1));
  code.push_back(Cell(60));
  code.push_back(Words(92, 1601));
  code.push_back(Cell(1602));
  code.push_back(Cell(99, 1.0000001));
  code.push_back(Cell(62));
  code.push_back(Words(92, 1602));
  code.push_back(Cell(1601));
  code.push_back(Cell(99, kIterations));
  code.push_back(Cell(70));
  code.push_back(Address(22, base + 17));
  code.push_back(Address(21, loop));
  code.push_back(Address(44, 0));
  return code;
}

void Check(benchmark::State& state) {
  if (kv::QelGetNumber(1601) != kIterations) state.SkipWithError("the loop did not run through");
}

void BM_InterpreterBufferLoop(benchmark::State& state) {
  kv::QelStart("", nullptr, 0);
  const std::vector<TOperandCell> code = Loop(false);
  for (auto _ : state) {
    kv::EndOfWork = 0;
    kv::QelRunCamBuffer(code.data(), static_cast<int32_t>(code.size()));
  }
  Check(state);
  kv::QelStop();
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kIterations * kPerIteration,
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InterpreterBufferLoop)->Unit(benchmark::kMillisecond);

// The loop as a program image.
std::string LoopImage() {
  const std::vector<TOperandCell> code = Loop(true);
  kv::TKvxImageContent content;
  content.ModuleName = "BENCH.KVX";
  content.Resources.push_back(
      {99, "BENCH", std::string(reinterpret_cast<const char*>(code.data()), code.size() * 10), 0});
  return kv::WriteKvxImage(content);
}

// Starts (from the image, or from the file when `image` is nil), loads and runs the program
// once per iteration.
void RunProgram(benchmark::State& state, const std::string& name, const std::string* image) {
  for (auto _ : state) {
    kv::QelStart(name, image ? image->data() : nullptr,
                 image ? static_cast<int64_t>(image->size()) : 0);
    kv::QelLoadProgram();
    kv::QelMainLoop();
    state.PauseTiming();
    Check(state);
    kv::QelStop();
    state.ResumeTiming();
  }
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kIterations * kPerIteration,
      benchmark::Counter::kIsRate);
}

void BM_InterpreterProgramLoop(benchmark::State& state) {
  const std::string image = LoopImage();
  RunProgram(state, "bench.kvx", &image);
}
BENCHMARK(BM_InterpreterProgramLoop)->Unit(benchmark::kMillisecond);

// The same program read from its file, page by page.
void BM_InterpreterFileLoop(benchmark::State& state) {
  const std::string image = LoopImage();
  // The process's scratch folder goes at its end.
  const std::string file = kv::platform::ScratchPath("BENCH.KVX").string();
  std::ofstream(file, std::ios::binary)
      .write(image.data(), static_cast<std::streamsize>(image.size()));
  RunProgram(state, file, nullptr);
}
BENCHMARK(BM_InterpreterFileLoop)->Unit(benchmark::kMillisecond);

}  // namespace
