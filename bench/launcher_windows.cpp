// The standard windows at program size: the model inspector filled from a model of 2,000
// properties, and a grid window of 100 rows by 20 columns loaded from its cell structure and
// saved back. The structures live in memory.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <tuple>

#include "launcher/inspector_form.h"
#include "launcher/std_grid_form.h"
#include "runtime/model/class_model.h"
#include "runtime/model/model_export.h"

namespace {

using Key = std::tuple<int32_t, int32_t, std::string, int32_t>;

// Both benchmarks keep their window structures in maps keyed by structure, element, field name and
// index, and the windows reach them only through the callbacks made by Fields. A read of a missing
// key returns false and leaves the output as it was; a write makes or replaces the entry. The
// callbacks hold a pointer to this object, so it must stay in place and outlive the TStructAccess
// made from them. The inspector is one window filled again in each round, while the grid window is
// made anew each time.
struct Structs {
  std::map<Key, int32_t> ints;
  std::map<Key, std::string> strs;
  kv::launcher::TStructFields Fields() {
    kv::launcher::TStructFields f;
    f.GetInt = [this](int32_t s, int32_t e, std::string_view n, int32_t& out, int32_t i) {
      const auto it = ints.find({s, e, std::string(n), i});
      if (it == ints.end()) return false;
      out = it->second;
      return true;
    };
    f.GetStr = [this](int32_t s, int32_t e, std::string_view n, std::string& out, int32_t i) {
      const auto it = strs.find({s, e, std::string(n), i});
      if (it == strs.end()) return false;
      out = it->second;
      return true;
    };
    f.PutInt = [this](int32_t s, int32_t e, std::string_view n, int32_t v, int32_t i) {
      ints[{s, e, std::string(n), i}] = v;
      return true;
    };
    f.PutStr = [this](int32_t s, int32_t e, std::string_view n, std::string_view v, int32_t i) {
      strs[{s, e, std::string(n), i}] = std::string(v);
      return true;
    };
    return f;
  }
};

void BM_inspector_fill(benchmark::State& state) {
  kv::TClassTable table;
  auto* root = new kv::TKClass(nullptr, &table);
  root->FObjectName = kv::HeapStrNew("Root");
  root->Comment = kv::HeapStrNew("root");
  table.Add(root);
  for (int i = 0; i < 2000; ++i) {
    // AddProperty returns the number by which the lines below reach the new property. Property 7
    // is named P7, has the comment "property 7" and holds 7.
    const int32_t p = root->AddProperty(("P" + std::to_string(i)).c_str(), kv::kRecInteger);
    root->GetProperty(p)->Inter = 1;
    root->GetProperty(p)->PropComment = kv::HeapStrNew("property " + std::to_string(i));
    root->SetInteger(p, i);
  }
  Structs s;
  const std::pair<const char*, int32_t> ints[] = {{"Left", 0},     {"Top", 0},      {"Width", 564}, {"Height", 344},
                                                  {"Position", 0}, {"Recursive", 0}, {"ReadOnly", 0}, {"Select", 0},
                                                  {"ShowName", 0}, {"Objects", 0},   {"Focused", 1}};
  // Structure 50, element 1 is the address that LoadFromStructure is given below; all the window's
  // fields have to be under it.
  for (auto [f, v] : ints) s.ints[{50, 1, f, 1}] = v;
  for (const char* f : {"ObjectName", "PropList", "CurrentName"}) s.strs[{50, 1, f, 1}] = "";
  // This is the comment of the last property, not its name P1999, as the numbers run from 0 to
  // 1999.
  s.strs[{50, 1, "Current", 1}] = "property 1999";
  s.strs[{50, 1, "Buttons", 1}] = "OK,Cancel";
  kv::launcher::TStructAccess access(s.Fields());
  kv::launcher::TInspectorRunTime rt;
  rt.UserTree = [](kv::platform::TTreeModel& tree, kv::TAbstractKClass* object, bool objects, bool properties,
                   const std::vector<std::string>&) {
    // The cast down to TKClass holds because the table was given only root, which is a TKClass.
    UserTree(&tree, static_cast<kv::TKClass*>(object), objects, properties, nullptr, -1, nullptr);
  };
  rt.ClassTable = [&table] { return static_cast<kv::TAbstractClassTable*>(&table); };
  kv::launcher::TuMinspect inspector(access, rt);
  for (auto _ : state) {
    // The same inspector is loaded in every round, so a round also has to replace the tree left by
    // the one before.
    if (!inspector.LoadFromStructure(50, 1, 0, 0)) state.SkipWithError("the inspector did not load");
    benchmark::DoNotOptimize(inspector.Tree().Focused());
  }
  // 2000 properties and the root make 2001. Since this is checked after all the rounds, it would
  // also show items piling up from one load to the next.
  if (inspector.Tree().Items.TotalCount() != 2001) state.SkipWithError("not every property is in the tree");
  table.DestroyAll();
}
BENCHMARK(BM_inspector_fill)->Name("inspector_fill_2000")->Unit(benchmark::kMillisecond);

void BM_grid_window(benchmark::State& state) {
  constexpr int kRows = 100, kCols = 20, kCells = 30;
  Structs s;
  // CellStruct sends the window to structure 30, where the loop below puts the cells, and ColCount
  // and RowCount use the same constants as that loop.
  const std::pair<const char*, int32_t> ints[] = {
      {"Position", 0}, {"Left", 0},      {"Top", 0},     {"Width", 688},         {"Height", 453},
      {"Focused", 1},  {"FixedCols", 1}, {"FixedRows", 1}, {"DefaultColWidth", 64}, {"DefaultRowHeight", 24},
      {"ColCount", kCols}, {"RowCount", kRows}, {"Col", 1}, {"Row", 1}, {"CellStruct", kCells}};
  for (auto [f, v] : ints) s.ints[{12, 1, f, 1}] = v;
  s.strs[{12, 1, "Title", 1}] = "Grid";
  s.strs[{12, 1, "Buttons", 1}] = "OK,Cancel";
  // Cell elements are numbered from 1, row by row, while Col and Row count from 0: row 1, column 0
  // is element 21 with the text "20".
  int32_t i = 1;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c, ++i) {
      s.ints[{kCells, i, "Col", 1}] = c;
      s.ints[{kCells, i, "Row", 1}] = r;
      s.strs[{kCells, i, "Str", 1}] = std::to_string(r * kCols + c);
      s.ints[{kCells, i, "Height", 1}] = 0;
      s.ints[{kCells, i, "Width", 1}] = 0;
    }
  kv::launcher::TStructAccess access(s.Fields());
  for (auto _ : state) {
    // Made inside the loop, so the time includes creating and destroying the window as well as
    // loading and saving.
    kv::launcher::TfrmKXStdGrid grid(access);
    // Saving is tried only after a successful load. It writes to the structure just read, so the
    // next round loads what this one saved.
    if (!grid.LoadFromStructure(12, 1, 0, 0) || !grid.SaveToStructure(12, 1, 0, 0))
      state.SkipWithError("the grid window did not load and save");
    // The column comes first: column 19, row 99 is the last of the 2000 cells.
    benchmark::DoNotOptimize(grid.Grid().Cell(19, 99));
  }
}
BENCHMARK(BM_grid_window)->Name("grid_window_100x20")->Unit(benchmark::kMillisecond);

}  // namespace
