// The toolkit's foundations: a handler call with 100 bus cells in use against a plain nested
// call of the same empty subroutine, and the index of a 512-entry resource library.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/library_folder.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"
#include "runtime/api/api.h"
#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/vm/operand_bus.h"
#include "shell/toolkit/shell_handlers.h"
#include "shell/toolkit/win_resource.h"

namespace {

// The program MAIN and the empty subroutine EMPTY, started and loaded.
void StartProgram() {
  // A static initialised by a lambda runs once, so the first benchmark to come here writes and
  // starts the program and the later ones share it.
  static const bool started = [] {
    auto cell = [](std::int16_t tag, std::int16_t w0 = 0, std::int32_t offset = 0) {
      kv::TOperandCell c{};
      c.Tag = tag;
      c.SetWord(0, w0);
      c.SetOffset(offset);
      return c;
    };
    // Copies the cells as they lie in memory, so the code in the image has the layout of
    // TOperandCell: the four cells of MAIN become 4 * sizeof(TOperandCell) bytes.
    auto bytes = [](const std::vector<kv::TOperandCell>& cells) {
      return std::string(reinterpret_cast<const char*>(cells.data()), cells.size() * sizeof(kv::TOperandCell));
    };
    const std::vector<kv::TOperandCell> header = {cell(0, 3), cell(0), cell(0)};
    std::vector<kv::TOperandCell> main = header, empty = header;
    main.push_back(cell(44));
    empty.push_back(cell(31));
    empty.push_back(cell(43));
    kv::TKvxImageContent content;
    content.ModuleName = "MAIN.KVX";
    content.Resources.push_back({99, "MAIN", bytes(main), 0});
    // The benchmarks call the subroutine by this name, both directly and through the handler list.
    content.Resources.push_back({99, "EMPTY", bytes(empty), 0});
    const std::string image = kv::WriteKvxImage(content);
    const std::string file = kv::platform::ScratchPath("MAIN.KVX").string();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    // The file must be closed before QelStart gets its path, or part of the image could still sit
    // in the stream's buffer.
    std::fclose(f);
    kv::QelStart(kv::platform::PathTextFromNative(file), nullptr, 0);
    return kv::QelLoadProgram();
  }();
  (void)started;
}

void FillBus() {
  // Filling starts at cell 1; cell 0 is left as it is.
  for (int i = 1; i <= 100; ++i) {
    kv::OperandBus.Cells[i].Tag = 99;
    kv::OperandBus.Cells[i].SetNumber(i);
  }
  // The top marks the last cell in use, here the hundredth. It is global and keeps its value after
  // a benchmark ends.
  kv::OperandBus.BusTop = 100;
}

void BM_PlainNestedCall(benchmark::State& state) {
  StartProgram();
  FillBus();
  // The baseline for the handler benchmarks: the same subroutine, started by its name with the
  // same full bus.
  for (auto _ : state) kv::QelRunSubByName("EMPTY");
}
BENCHMARK(BM_PlainNestedCall)->Unit(benchmark::kMicrosecond);

void BM_ShellCallHandler(benchmark::State& state) {
  StartProgram();
  FillBus();
  kv::TShellHandlerList list;
  // The handler is registered once, outside the timed loop; the rounds use only its index.
  const std::int32_t index = kv::ShellAddHandler(list, "EMPTY");
  for (auto _ : state) kv::ShellCallHandler(list, nullptr, nullptr, nullptr, index);
}
BENCHMARK(BM_ShellCallHandler)->Unit(benchmark::kMicrosecond);

// The same handler call with an empty bus: what the copy of the 100 cells costs is the
// difference.
void BM_ShellCallHandlerEmptyBus(benchmark::State& state) {
  StartProgram();
  // Needed because an earlier benchmark may have left the top at 100, and then this one would
  // measure a full bus again.
  kv::OperandBus.BusTop = 0;
  kv::TShellHandlerList list;
  const std::int32_t index = kv::ShellAddHandler(list, "EMPTY");
  for (auto _ : state) kv::ShellCallHandler(list, nullptr, nullptr, nullptr, index);
}
BENCHMARK(BM_ShellCallHandlerEmptyBus)->Unit(benchmark::kMicrosecond);

void BM_IndexOf512Resources(benchmark::State& state) {
  const std::string file = kv::platform::ExecutableFolder() + "/../generated/ne_fixtures/big.dll";
  for (auto _ : state) {
    // A new object in each round, so the time covers opening the library and building its index,
    // not a lookup in a finished one.
    kv::WinResource res(file);
    benchmark::DoNotOptimize(res.Size());
  }
}
BENCHMARK(BM_IndexOf512Resources)->Unit(benchmark::kMicrosecond);

}  // namespace
