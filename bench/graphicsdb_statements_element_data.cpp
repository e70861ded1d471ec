// GETDATA then PUTDATA UPDATE of each of 10^4 line records of a new base through one
// structure element, as a program that edits a drawing's lines does; the base file in the
// temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/dog_line_base.h"
#include "core/error_byte.h"
#include "core/heap_string.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/sets/sets_module.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/operand_bus.h"

namespace {

namespace fs = std::filesystem;

// Two dispatchers share the global operand bus here: SetsDispatch makes the structure, then
// VezDispatch runs the timed pair of statements on it. For each line address, the first statement
// reads the record into the structure and the second writes it back. Load must come before each
// dispatch, because it fills the bus and clears the error byte.
std::string BaseFile() { return (fs::temp_directory_path() / "kv_bench_element_data.dog").string(); }

void Load(const std::vector<kv::TOperandCell>& cells) {
  // Arguments start at Cells[1], so cells[0], the statement's own word, lies at the argument base.
  for (size_t i = 0; i < cells.size(); ++i) kv::OperandBus.Cells[i + 1] = cells[i];
  kv::OperandBus.SetArgBase(1);
  kv::OperandBus.SetArgEnd(static_cast<int>(cells.size()));
  kv::OperandBus.BusTop = static_cast<int>(cells.size());
  kv::ErrorByte = 0;
}

void BM_GetDataPutDataUpdate(benchmark::State& state) {
  using kv::MakeCell;
  const std::vector<kv::TDogAddress> lines = kv::bench::DogLineBase(BaseFile(), state.range(0));
  kv::InstallVezModule();
  Load({MakeCell(0, 0)});
  kv::SetsDispatch();
  kv::TOperandCell kind = MakeCell(kv::tag::String, 0);
  kind.SetHeapStr(kv::HeapStrNew("CUT"));
  // The cell (102, 1) comes back in both timed statements, which is how they reach the structure
  // made here.
  Load({MakeCell(103, 0), MakeCell(102, 1), MakeCell(85, 0), MakeCell(187, 0), kind});
  kv::SetsDispatch();
  for (auto _ : state) {
    for (const kv::TDogAddress& at : lines) {
      Load({MakeCell(187, 0), MakeCell(102, 1), MakeCell(kv::tag::Number, at.Page),
            MakeCell(kv::tag::Number, at.Offset)});
      kv::VezDispatch();
      Load({MakeCell(188, 0), MakeCell(102, 1), MakeCell(189, 0)});
      kv::VezDispatch();
      // Load cleared the byte just before this statement, so a non-zero value comes from PUTDATA
      // alone.
      if (kv::ErrorByte != 0) {
        state.SkipWithError("PUTDATA failed");
        break;
      }
    }
  }
  // A read and its write back count as one item.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Load({MakeCell(44, 0)});
  kv::SetsDispatch();
  kv::DogCloseBase(1);
  std::error_code ec;
  fs::remove(BaseFile(), ec);
}
BENCHMARK(BM_GetDataPutDataUpdate)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
