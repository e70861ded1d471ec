// Blocks and copies: a redraw that leaves out 10^4 selected lines of the active set, a DOGBLOCK
// insertion of a block of 10^4 lines as a row of 10 copies, and COPYSEGM of a segment of 10^5
// lines; the bases in the temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/heap_string.h"
#include "core/real48.h"
#include "bench/bench_view.h"
#include "graphicsdb/blocks/dog_block_base.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/statements/vez_block_state.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/operand_bus.h"

namespace {

namespace fs = std::filesystem;

// TBase sets up what the statements need: the statement module, the set stores, a new base of
// short lines and a block base file; its destructor takes these down again. Statement puts a
// statement's cells on the global operand bus and runs it through VezDispatch. The redraw and the
// block insertion need SelectAll first, since they work on the active set, while the segment copy
// takes the lines straight from the base. The bus, the base and the selection are global, so only
// one TBase may live at a time.
std::string File(const char* name) { return (fs::temp_directory_path() / name).string(); }

void Statement(std::vector<kv::TOperandCell> cells) {
  // The bus counts its arguments from 1: cells[0] goes to Cells[1], and a statement of three cells
  // has base 1, end 3 and top 3.
  for (size_t i = 0; i < cells.size(); ++i) kv::OperandBus.Cells[i + 1] = cells[i];
  kv::OperandBus.SetArgBase(1);
  kv::OperandBus.SetArgEnd(static_cast<int>(cells.size()));
  kv::OperandBus.BusTop = static_cast<int>(cells.size());
  kv::VezDispatch();
}

kv::TOperandCell Word(int16_t tag, double v = 0) { return kv::MakeCell(tag, v); }
kv::TOperandCell Text(std::string_view s) {
  kv::TOperandCell c = kv::MakeCell(kv::tag::String, 0);
  c.SetHeapStr(kv::HeapStrNew(s));
  return c;
}

struct TBase {
  kv::bench::TBenchView view{800, 600, -400, -300, 400, 300};
  std::vector<kv::TDogAddress> lines;
  explicit TBase(int64_t count) {
    kv::InstallVezModule();
    kv::SetsStoresStart();
    kv::DogCreateNewBase(1, File("kv_bench_blocks.dog"));
    kv::DogBase.Folder = File("");
    kv::DogSetBlockBase(File("kv_bench_block_base.dog"));
    kv::DogReadPage(0);
    kv::Dog.Segment = 0;
    kv::DogSegments.Working = kv::DogSegments.Addressed = 0;
    for (int64_t i = 0; i < count; ++i) {
      kv::TDogCut c{};
      c.Head.Code = kv::kDogCut;
      c.Head.Layer = 1;
      c.Head.Color = 10;
      c.Head.LineType = 1;
      c.X1 = kv::Real48Encode(static_cast<double>(i % 500) - 250);
      c.X2 = kv::Real48Encode(static_cast<double>(i % 500) - 249);
      c.Y2 = kv::Real48Encode(static_cast<double>(i % 300) - 150);
      kv::TDogAddress at;
      kv::DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
      lines.push_back(at);
    }
    kv::DogFlushPage();
  }
  void SelectAll() {
    // Set 1 is emptied before the addresses go in, so selecting again would not list each line
    // twice.
    kv::SetsStores()->Sets->Truncate(1, 0);
    for (const kv::TDogAddress& a : lines) kv::DogSetAppend(1, a);
    kv::DogSelection.ActiveSet = 1;
  }
  ~TBase() {
    // The selection is reset before the stores holding its set are stopped, and both base files
    // are closed before they are deleted.
    kv::DogSelection = kv::TDogSelection{};
    kv::DogBase.BlockBase.Close();
    kv::DogBase.BlockBaseOpen = 0;
    kv::DogCloseBase(1);
    kv::SetsStoresStop();
    std::error_code ec;
    fs::remove(File("kv_bench_blocks.dog"), ec);
    fs::remove(File("kv_bench_block_base.dog"), ec);
  }
};

void BM_RedrawLeavingOutTheActiveSet(benchmark::State& state) {
  TBase base(state.range(0));
  base.SelectAll();
  // The end address is at page kDogMaxPage, so the redraw is not cut short at a nearer record.
  for (auto _ : state) kv::DogShowTillAdr(kv::kDogMaxPage, 0, true);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RedrawLeavingOutTheActiveSet)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DogBlockInsertion(benchmark::State& state) {
  TBase base(state.range(0));
  base.SelectAll();
  // The bare statement runs once, untimed, after the lines are selected; the timed ones add the
  // offset and the number of copies.
  Statement({Word(122)});
  for (auto _ : state) {
    // Each round replaces the last one's copies.
    Statement({Word(122), Word(kv::vez::kX, 600), Word(kv::vez::kN, 10)});
  }
  // Items are copied lines: 10000 lines in 10 copies count as 100000 a round.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 10);
}
BENCHMARK(BM_DogBlockInsertion)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CopySegm(benchmark::State& state) {
  TBase base(state.range(0));
  Statement({Word(134), Text("COPY")});
  // Read after the statement, as that is what changes the working segment from the 0 set by TBase.
  const int32_t target = kv::DogSegments.Working;
  for (auto _ : state) {
    // The target is emptied with the clock stopped, so each round copies into an empty segment and
    // the clearing is not counted.
    state.PauseTiming();
    kv::DogClearSegm(target);
    kv::TDogSegmentHeader header;
    kv::DogGetSegmHeader(target, header);
    kv::DogSegmEnd();
    state.ResumeTiming();
    Statement({Word(137), Text("\\"), Word(160, 2)});
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Every round's copies take new pages: a few rounds stay far from the base's last page.
BENCHMARK(BM_CopySegm)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
