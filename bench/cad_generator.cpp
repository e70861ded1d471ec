// The base-to-program generator: one large segment with hatches and table cells placed after
// other statements (both rescan the text written so far), and a base of many segments.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/base/xb_dog_converter.h"
#include "core/error_byte.h"
#include "core/real48.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"

namespace {

using namespace kv;
namespace fs = std::filesystem;

std::string Folder() {
  // Made on the first call and shared by the benchmarks of this process; mkdtemp replaces the X's
  // in the string itself, hence path.data().
  static const std::string folder = [] {
    std::string path = (fs::temp_directory_path() / "kvbench-gen-XXXXXX").string();
    if (!mkdtemp(path.data())) std::abort();
    return path;
  }();
  return folder;
}

// Appends the record's bytes as they lie in memory, so T must be a plain struct with the layout of
// the stored record. Returns the address that DogAppendBytes filled in, for records that refer to
// this one.
template <typename T>
TDogAddress Add(const T& record) {
  TDogAddress at{-1, -1};
  DogAppendBytes(reinterpret_cast<const uint8_t*>(&record), sizeof record, at);
  return at;
}

TDogAddress Cut(double x, double y, uint8_t colour) {
  TDogCut c{};
  c.Head.Code = kDogCut, c.Head.Layer = 1, c.Head.Color = colour, c.Head.LineType = 1;
  c.X1 = Real48Encode(x), c.Y1 = Real48Encode(y), c.X2 = Real48Encode(x + 1), c.Y2 = Real48Encode(y + 0.5);
  return Add(c);
}

// Writes two records in a row: the stroke, then the list of the two cuts it refers to. The list's
// entries start at bytes 10 and 17, and their page and offset must fit 16 bits.
void Hatch(TDogAddress a, TDogAddress b) {
  TDogStroke s{};
  s.Head.Code = kDogStroke, s.Head.Layer = 1, s.Head.Color = 7;
  s.Step = Real48Encode(2);
  Add(s);
  uint8_t list[10 + 14] = {};
  TDogRefListHead head{kDogRefList, sizeof list, {}, 2, {}};
  std::memcpy(list, &head, sizeof head);
  for (int i = 0; i < 2; ++i) {
    const TDogAddress at = i == 0 ? a : b;
    TDogRefEntry e{kDogCut, 0, static_cast<int16_t>(at.Page), static_cast<int16_t>(at.Offset)};
    std::memcpy(list + 10 + 7 * i, &e, sizeof e);
  }
  TDogAddress at{};
  DogAppendBytes(list, sizeof list, at);
}

// `elements` records on the segment's page: lines, every tenth pair hatched, and a table
// whose cells come one by one after other statements.
void FillSegment(int elements, int hatches, int cells) {
  TDogTable t{};
  t.Head.Code = kDogTable, t.Head.Layer = 1, t.Head.Color = 7;
  t.Columns = 30, t.Rows = 30;
  for (int i = 0; i < 30; ++i) t.Width[i] = 10, t.Height[i] = 5;
  // The table goes in before its cells because each cell carries the table's address as its owner.
  // Without cells no table is written.
  const TDogAddress table = cells ? Add(t) : TDogAddress{};
  TDogTableCell cell{};
  cell.Head.Code = kDogTableCell, cell.Head.Layer = 1, cell.Head.Color = 5, cell.Head.FontSlot = 1;
  cell.Height = Real48Encode(2.5), cell.Align = 1;
  cell.OwnerPage = static_cast<int16_t>(table.Page), cell.OwnerOffset = static_cast<int16_t>(table.Offset);
  cell.Text = "cell";
  // A hatch takes two records and the table one, so the total stays at `elements`: 5000 with 500
  // hatches and 500 cells leaves 5000 - 1000 - 500 - 1 = 3499 lines.
  int lines = elements - 2 * hatches - cells - (cells ? 1 : 0);
  // Drawn ahead of the loop so that the first hatch already has a previous line to refer to; it
  // counts as one of the lines.
  TDogAddress previous = Cut(0, 0, 7);
  --lines;
  // Runs until all three counts are used up. With 3499 lines, the hatches end at i = 1996 and the
  // cells at i = 1497, both while lines are still being added.
  for (int i = 0; lines > 0 || hatches > 0 || cells > 0; ++i) {
    if (lines > 0) {
      const TDogAddress here = Cut(i, i % 100, static_cast<uint8_t>(7 + i % 3));
      --lines;
      if (hatches > 0 && i % 4 == 0) {
        Hatch(previous, here);
        --hatches;
      }
      // Set only after the hatch is written, which therefore refers to two neighbouring lines and
      // not to one line twice.
      previous = here;
    } else if (hatches > 0) {
      Hatch(previous, previous);
      --hatches;
    }
    if (cells > 0 && i % 3 == 0) {
      // The falling count picks the place: cells = 500 gives row 21, column 17. Up to 900 cells,
      // no two share a place.
      cell.Row = static_cast<uint8_t>(1 + cells % 30), cell.Column = static_cast<uint8_t>(1 + cells / 30 % 30);
      Add(cell);
      --cells;
    }
  }
}

// Clears the error byte and the page cache left by an earlier benchmark, then makes page 0 the
// current segment, so that what FillSegment appends goes to the root.
void OpenNewBase(const std::string& name) {
  ErrorByte = 0;
  DogCacheReset();
  DogCreateNewBase(1, Folder() + "/" + name);
  DogReadPage(0);
  Dog.Segment = 0;
  DogSegmEnd();
}

void BM_GenerateSegment(benchmark::State& state) {
  OpenNewBase("segment.dog");
  FillSegment(5000, 500, 500);
  DogFlushPage();
  tXMLBase base(Folder() + "/segment.sgb", nullptr, nullptr, {{1, "FONT.FNT", 0}});
  size_t lines = 0;
  for (auto _ : state) {
    // A new segment for each pass, so the text rescanned is that of this pass alone.
    tXBSegmentData segment(&base, nullptr);
    tXBDogConverter(base, {}).GenerateSegmentProgram(0, segment);
    lines = segment.ProgramLines().size();
  }
  state.counters["lines"] = static_cast<double>(lines);
  DogCloseBase(1);
}
BENCHMARK(BM_GenerateSegment)->Unit(benchmark::kMillisecond);

void BM_ConvertBase(benchmark::State& state) {
  OpenNewBase("base.dog");
  FillSegment(1000, 0, 0);
  // A segment holds 32 sub-segments: half of them under the root, each of the rest below one.
  std::vector<int32_t> pages{0};
  for (int s = 1; s < 50; ++s) {
    int32_t page = -1;
    // s = 1 to 25 go under the root; s = 26 goes under pages[1] and s = 49 under pages[24],
    // parents that already exist by then.
    DogMakeSegm(s <= 25 ? 0 : pages[static_cast<size_t>(s - 25)], page, "S" + std::to_string(s));
    pages.push_back(page);
    DogReadPage(page);
    // The new segment has to be made current before filling, or its lines would be appended to the
    // one filled before.
    Dog.Segment = page;
    DogSegmEnd();
    FillSegment(1000, 0, 0);
  }
  // The conversion is given the base by file name, so the last page is written out first.
  DogFlushPage();
  int32_t segments = 0;
  for (auto _ : state) {
    auto base = tXBDogConverter::CreateFromDog(Folder() + "/base.dog", nullptr, {}, nullptr);
    segments = base->SegmentCount();
  }
  state.counters["segments"] = segments;
  DogCloseBase(1);
}
BENCHMARK(BM_ConvertBase)->Unit(benchmark::kMillisecond);

// `sgbtool fromdog` of one segment of n line records in three colours: the time per record
// stays the same from 10^5 to 10^6 records.
void BM_ConvertLargeSegment(benchmark::State& state) {
  OpenNewBase("large.dog");
  FillSegment(static_cast<int>(state.range(0)), 0, 0);
  DogFlushPage();
  size_t lines = 0;
  for (auto _ : state) {
    auto base = tXBDogConverter::CreateFromDog(Folder() + "/large.dog", nullptr, {}, nullptr);
    lines = base->SegmentAt(0)->ProgramLines().size();
  }
  state.counters["lines"] = static_cast<double>(lines);
  // Reported as records per second, which makes the two sizes directly comparable.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  DogCloseBase(1);
}
// A fixed count of one keeps the library from calling the function again with more iterations,
// which would rebuild the base each time.
BENCHMARK(BM_ConvertLargeSegment)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
