// Lists of the file selection and of structures: a file list filled from a folder of 10,000
// files, and AddRecent on a list of 1,000 lines kept in a program structure.
#include <benchmark/benchmark.h>

#include "bench/shell_controls_screen.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/library_folder.h"
#include "platform/drives.h"
#include "platform/paths.h"
#include "platform/scripted_input.h"
#include "runtime/sets/sets_stores.h"
#include "shell/controls/file_selection.h"
#include "shell/controls/struct_strings.h"
#include "shell/windows/obj_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/tests/test_console.h"
#include "shell/windows/window_manager.h"

namespace {

using namespace kv;

using TScreen = bench::TControlsScreen;

void BM_FileListOf10000Files(benchmark::State& state) {
  TScreen screen;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kv_bench_filelist";
  std::filesystem::create_directories(folder);
  for (int i = 0; i < 10000; ++i) std::ofstream(folder / ("f" + std::to_string(i) + ".dxf"));
  auto* list = new TKhiFileListBox;
  list->InitDirect(10, 10, 200, 100, "", 101, 0, nullptr, nullptr, -1);
  list->InitList(0, 10, 200);
  screen.panel->AddObject(list, 1);
  list->Extension = "DXF";
  const std::string text = platform::WindowsPathText(folder.string());
  for (auto _ : state) {
    list->Refill(text, false);
    benchmark::DoNotOptimize(list->List->Count());
  }
  state.counters["names"] = list->List->Count();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FileListOf10000Files)->Unit(benchmark::kMillisecond);

void BM_AddRecentOnAStructureOf1000Lines(benchmark::State& state) {
  SetsStoresStart();
  StructHeap& structs = *SetsStores()->Structs;
  TStructField fields[2] = {};
  fields[0].Name = "N";
  fields[0].Type = kFieldInteger;
  fields[0].Count = 1;
  fields[1].Name = "T";
  fields[1].Type = kFieldString;
  fields[1].Count = 1;
  fields[1].Length = 20;
  structs.NewStruct(1, 2, {fields[0], fields[1]});
  TKhiStructStrings lines;
  lines.Bind(1, 1, 1000);
  for (int i = 1; i <= 1000; ++i) lines.AddRecent("line " + std::to_string(i));
  int n = 0;
  for (auto _ : state) {
    // An existing line moved to the end: a search and a shift of the lines after it.
    lines.AddRecent("line " + std::to_string(1 + (n++ * 37) % 1000));
  }
  SetsStoresStop();
}
BENCHMARK(BM_AddRecentOnAStructureOf1000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
