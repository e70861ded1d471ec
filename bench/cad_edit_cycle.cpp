// The debugger's side of an edit on the drawing, over the peers' drawing (n lines, n/10 circles,
// n/10 texts) made into the drawing's program by the base-to-program generator: the rewrite of
// one moved line by AddLineInModel (target: at most 5 ms at 100,000 lines), the program's
// translation under its header into the object the run-time runs, and, with the real run-time
// in this process, a whole edit (the rewrite, the translation, the run that writes the segment
// and the drawing panel's redraw) and the redraw alone. The peer of the last two is LibreCAD
// opening and printing the same drawing written as DXF (`tools/edit_cycle_librecad.sh`).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/peer_drawing.h"
#include "cad/base/xb_dog_converter.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "platform/library.h"
#include "runtime/api/api.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/runtime_host.h"
#include "core/error_byte.h"
#include "graphicsdb/store/dog_segments.h"
#include "runtime/translator/lexer.h"
#include "tests/support/build_path.h"

namespace {

using namespace kv;
using namespace kv::cad;
namespace fs = std::filesystem;

std::string Folder() {
  static const std::string folder = [] {
    std::string path = (fs::temp_directory_path() / "kvbench-edit-XXXXXX").string();
    if (!mkdtemp(path.data())) std::abort();
    return path;
  }();
  return folder;
}

// The generator's program of the drawing.
std::vector<std::string> DrawingProgram(int n) {
  ErrorByte = 0;
  DogCacheReset();
  bench::MakePeerDrawing(Folder() + "/peer.dog", n);
  tXMLBase base(Folder() + "/peer.sgb", nullptr, nullptr, {{1, "FONT.FNT", 0}});
  tXBSegmentData segment(&base, nullptr);
  tXBDogConverter(base, {}).GenerateSegmentProgram(0, segment);
  std::vector<std::string> lines = segment.ProgramLines();
  DogCloseBase(1);
  return lines;
}

// The debugger holding the program as after a run: every line's map entry, and each line's
// record at an address of its own.
TFKigiDeb& Debugger(const std::vector<std::string>& lines) {
  KigiCreateGeometryTables(Folder());
  KigiCreateDebugger();
  TFKigiDeb& d = *KigiDeb();
  d.SetLines(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    d.ProgLines.Add(lines[i]);
    d.ProgLines.SetLineElement(static_cast<int32_t>(i), 14, 1 + static_cast<int32_t>(i / 100),
                               static_cast<int32_t>(i % 100) * 40);
    tDebLineData& data = d.LineData[i];
    data.DrawCode = 14;
    data.FirstPage = 1 + static_cast<int32_t>(i / 100);
    data.FirstOffset = static_cast<int32_t>(i % 100) * 40;
  }
  return d;
}

void Done() {
  KigiDestroyDebugger();
  KigiDestroyGeometryTables();
}

void BM_Rewrite(benchmark::State& state) {
  const std::vector<std::string> lines = DrawingProgram(static_cast<int>(state.range(0)));
  TFKigiDeb& d = Debugger(lines);
  // A line in the middle moved back and forth.
  const int32_t middle = d.LineCount() / 2;
  const int32_t page = d.LineData[static_cast<size_t>(middle)].FirstPage;
  const int32_t offset = d.LineData[static_cast<size_t>(middle)].FirstOffset;
  const std::string texts[2] = {lines[static_cast<size_t>(middle)], "cut 5000.5,0,5000.5,10"};
  int k = 0;
  for (auto _ : state) {
    d.AddLineInModel(texts[++k % 2], page, offset, 14, 0, -1, 0, 0, 0, 0, false);
  }
  state.counters["lines"] = d.LineCount();
  Done();
}
BENCHMARK(BM_Rewrite)->Name("rewrite")->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_Translate(benchmark::State& state) {
  TKAnalizator::MessageFileName = std::string(KV_BENCH_LIB_DIR) + "/QEL.ERR";
  const std::vector<std::string> lines = DrawingProgram(static_cast<int>(state.range(0)));
  TFKigiDeb& d = Debugger(lines);
  d.CallSub = [](const std::string&) { return 0; };  // no run-time here: the translation alone
  for (auto _ : state) d.CompileAndRun();
  if (!d.ErrorList.empty()) state.SkipWithError(d.ErrorList.front().c_str());
  state.counters["lines"] = d.LineCount();
  Done();
}
BENCHMARK(BM_Translate)->Name("translate")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The editor's model page over the real run-time: the page's base open, the run-time drawing
// into the editor's view, the drawing panel showing the run-time's current segment.
struct TEditCycle {
  TFKigiDeb* d = nullptr;
  kv::TKGRView view;
  TDogPanel panel;
  const TKcadRuntime* rt = nullptr;

  explicit TEditCycle(const std::vector<std::string>& lines) {
    d = cad::test::StartRunTimeAsEditorHost(std::string(KV_BENCH_LIB_DIR) + "/QEL.ERR", Folder() + "/page.dog",
                                            KV_BENCH_DRAWLIB, Folder());
    if (!d) std::abort();
    rt = &KcadBindRuntime();
    // The panel's view: the drawing shown whole.
    view.SetSize(1200, 700);
    view.Loaded();
    view.SetWindow(-50, -20, 10050, 40);
    panel.View = &view;
    panel.Hooks.DrawGraphics = [this](int32_t layer) {
      if (rt->OutSegmToKCAD) panel.OnRunTimeView([&] { rt->OutSegmToKCAD(0, 0, layer, {}); });
    };
    d->SetLines(lines);
    Run();
  }
  ~TEditCycle() { cad::test::StopRunTimeAsEditorHost(); }
  // The program run as the debugger runs it, the segment it wrote drawn on the panel.
  void Run() {
    d->RunProgram(true);
    panel.RedrawBase(true);
  }
  bool Failed(benchmark::State& state) {
    if (!d->ErrorList.empty()) state.SkipWithError(d->ErrorList.front().c_str());
    return !d->ErrorList.empty();
  }
};

void BM_Edit(benchmark::State& state) {
  const std::vector<std::string> lines = DrawingProgram(static_cast<int>(state.range(0)));
  TEditCycle cycle(lines);
  TFKigiDeb& d = *cycle.d;
  if (cycle.Failed(state)) return;
  // The middle line (one of the cuts) as the run recorded it, its end moved up and back.
  const int32_t middle = d.LineCount() / 2;
  const tDebLineData at = d.LineData[static_cast<size_t>(middle)];
  std::string moved = lines[static_cast<size_t>(middle)];
  const size_t end = moved.rfind("y(10)");
  if (moved.rfind("cut ", 0) != 0 || end == std::string::npos) return state.SkipWithError("no cut in the middle");
  moved.replace(end, 5, "y(12)");
  const std::string texts[2] = {lines[static_cast<size_t>(middle)], moved};
  int k = 0;
  for (auto _ : state) {
    // Where the last run put the line's record.
    const tDebLineData& now = d.LineData[static_cast<size_t>(middle)];
    d.AddLineInModel(texts[++k % 2], now.FirstPage, now.FirstOffset, at.DrawCode, 0, -1, 0, 0, 0, 0, false);
    cycle.Run();
  }
  cycle.Failed(state);
  state.counters["lines"] = d.LineCount();
}
BENCHMARK(BM_Edit)->Name("edit")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_Redraw(benchmark::State& state) {
  const std::vector<std::string> lines = DrawingProgram(static_cast<int>(state.range(0)));
  TEditCycle cycle(lines);
  if (cycle.Failed(state)) return;
  for (auto _ : state) cycle.panel.RedrawBase(true);
  state.counters["lines"] = cycle.d->LineCount();
}
BENCHMARK(BM_Redraw)->Name("redraw")->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
