// Regenerating every hatch of a drawing: 10^4 seed hatches of lines, each in a square of four
// segments. "genall" is the run-time's GenAllHatch alone; "regenerate" is the view panel's
// "Обновить штриховки" in an editor of this process, behind the hatch progress window started by
// the main form's hook (the messages let in before every record, its 10 ms timer reading the
// count). A hatch's boundary search stands on the pick index held for the run and the run knows
// where the segment ends: the time grows with the count, not its square.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_view.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/tdogpanel.h"
#include "cad/tools/kcad_hatch.h"
#include "cad/views/tfviewpanel.h"
#include "core/real48.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/store/dog_store.h"
#include "graphicsdb/tests/pump_console.h"
#include "platform/application.h"
#include "platform/message_loop.h"

namespace {

namespace fs = std::filesystem;
using namespace kv;

constexpr double kSide = 10, kPitch = 12;

template <typename T>
void Put(const T& record) {
  TDogAddress at{-1, -1};
  DogAppendBytes(reinterpret_cast<const uint8_t*>(&record), sizeof record, at);
}

void Line(double x1, double y1, double x2, double y2) {
  TDogCut c{};
  c.Head.Code = kDogCut;
  c.Head.Length = sizeof c;
  c.Head.Layer = 1;
  c.Head.LineType = 1;
  c.X1 = Real48Encode(x1), c.Y1 = Real48Encode(y1), c.X2 = Real48Encode(x2), c.Y2 = Real48Encode(y2);
  Put(c);
}

// n squares in rows of 100, each followed by its hatch; the shell around them all.
void HatchBase(const std::string& file, int n) {
  DogCreateNewBase(1, file);
  DogReadPage(0);
  Dog.Segment = 0;
  for (int i = 0; i < n; ++i) {
    const double x = (i % 100) * kPitch, y = (i / 100) * kPitch;
    Line(x, y, x + kSide, y);
    Line(x + kSide, y, x + kSide, y + kSide);
    Line(x + kSide, y + kSide, x, y + kSide);
    Line(x, y + kSide, x, y);
    TDogHatch h{};
    h.Head.Code = kDogHatch;
    h.Head.Length = sizeof h;
    h.Head.Layer = 1;
    h.Head.Color = 3;
    h.X = Real48Encode(x + kSide / 2), h.Y = Real48Encode(y + kSide / 2);
    h.Angle = Real48Encode(0.7853981634), h.Step = Real48Encode(2), h.One = Real48Encode(1);
    Put(h);
  }
  DogFlushPage();
  const double shell[4] = {-1, -1, 100 * kPitch + 1, (n / 100 + 1) * kPitch + 1};
  for (int k = 0; k < 4; ++k) Dog.Shell[k] = Real48Encode(shell[k]);
  DogWalk.HatchRunning = 1;
}

std::string BaseFile() { return (fs::temp_directory_path() / "kv_bench_cad_hatch.dog").string(); }

int32_t Cuts() {
  int32_t n = 0;
  GetData1(0);
  for (uint8_t code = SetNextRecord(); code != kDogEnd; code = SetNextRecord()) n += code == kDogHatchLine;
  return n;
}

void BM_GenAll(benchmark::State& state) {
  HatchBase(BaseFile(), static_cast<int>(state.range(0)));
  bench::TBenchView view(1000, 1000, -10, -10, 100 * kPitch, 100 * kPitch);
  for (auto _ : state) GenAllHatch();
  state.counters["hatches"] = getCurHatchNumber();
  state.counters["cuts"] = Cuts();
  DogWalk.HatchRunning = 0;
  DogCloseBase(1);
}
BENCHMARK(BM_GenAll)->Name("genall")->Arg(1'000)->Arg(3'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The editor of this process over folders of its own, its hatches bound to the run-time in it.
struct TEditor {
  fs::path folder = fs::temp_directory_path() / "kv_bench_cad_hatch";
  TEditor() {
    fs::remove_all(folder);
    for (const char* d : {"data", "docs", "config"}) fs::create_directories(folder / d);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (folder / "docs").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    cad::KcadInitEditor(nullptr, true, false);
    cad::TKcadHatchRuntime& r = cad::KcadHatchRuntime();
    r.GenAllHatch = &::GenAllHatch;
    r.quantityHatch = &::quantityHatch;
    r.getCurHatchNumber = &::getCurHatchNumber;
    r.setMessagesFlag = &::setMessagesFlag;
  }
  ~TEditor() {
    cad::KcadHatchRuntime() = {};
    cad::KcadFreeEditor();
    fs::remove_all(folder);
  }
};

void BM_Regenerate(benchmark::State& state) {
  TEditor editor;
  cad::TKcadHatchTools* tools = cad::KcadHatchTools();
  cad::TKcadEditor* e = cad::KcadEditor();
  if (!tools || !e || !e->Dog || !e->Dog->View) {
    state.SkipWithError("no editor");
    return;
  }
  HatchBase(BaseFile(), static_cast<int>(state.range(0)));
  e->Dog->View->SetWindow(-10, -10, 100 * kPitch, 100 * kPitch);
  // The run-time's console in the editor lets the window messages in.
  test::TPumpConsole pump([] { platform::ProcessMessages(); });
  TConsole* before = SetConsole(&pump);
  for (auto _ : state) {
    setMessagesFlag(1);
    tools->RegenerateHatches(true);
    setMessagesFlag(0);
  }
  state.counters["hatches"] = getCurHatchNumber();
  SetConsole(before);
  DogWalk.HatchRunning = 0;
  DogCloseBase(1);
}
BENCHMARK(BM_Regenerate)->Name("regenerate")->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
