// The print job replaying a print base of the peers' drawing (n lines, n/10 circles, n/10
// texts) onto a PDF page through the printing surface, counting its elements, beside LibreCAD
// opening the same drawing as an ASCII DXF and printing it to PDF. BatchPrint is the whole
// run a user makes: `kavrocad base=FIX.dog print` with "{Press вывод}" and the PDF's name as
// the answer, the editor's start, the base's opening, the print base made and printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "bench/peer_drawing.h"
#include "cad/views/kcad_print_exports.h"
#include "cad/views/kcad_print_job.h"
#include "graphics/current_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_bases.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/library.h"
#include "platform/process.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"

namespace {

namespace fs = std::filesystem;
using namespace kv;
using namespace kv::cad;

// One slot, filled by SetGRtoPrinter and read back by RestoreGR, so the two hooks must be called
// in pairs and never nested: a second SetGRtoPrinter before the restore would overwrite the view
// to return to.
TKGRView* gOld = nullptr;

// Builds the hooks through which PrintList and RemovePrintBases reach the graphics database. They
// run in this process on the global Dog, with base 1 as the print base, so nothing else may be
// using base 1 while a job runs.
TPrintBaseReplay ThisProcessReplay() {
  TPrintBaseReplay r;
  r.Open = [](const fs::path& f) {
    // Base 1 may still be open from the previous job or iteration, so it is closed before the next
    // file is opened in its place.
    if (Dog.Base[1].Open) DogCloseBase(1);
    if (!DogOpenOldBase(f.string(), false)) return false;
    // The replay starts from page 0 and segment 0; Rewind reads the same page again to go back to
    // the start between passes.
    DogReadPage(0);
    Dog.Segment = 0;
    return true;
  };
  r.Rewind = [] { DogReadPage(0); };
  r.Count = [] {
    DogLoadVisibleLayers();
    return DogCalcBaseOut();
  };
  r.Draw = [] { DogBaseOut(); };
  r.SetGRtoPrinter = [](TKGRView* v) { gOld = SetGR(v); };
  // The view passed in is ignored; what comes back is the one SetGR returned when the printer's
  // view was set.
  r.RestoreGR = [](TKGRView*) { SetGR(gOld); };
  return r;
}

// Times PrintList alone: binding the functions, making the drawing and fitting it to the sheet are
// done once before the loop, and the globals set here are put back after it.
void BM_Replay(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  EditorLibrary = platform::ExecutableModule();
  ApIInsideCad = 1;
  KcadToolsBind("");
  KcadReplaceEntry(TKcadFn::incElemNum, reinterpret_cast<void*>(&incElemNum));
  // The drawing is written straight to the print base's own file, then base 1 is closed so that
  // the replay's Open reads it from disk as a job would.
  bench::MakePeerDrawing(PrintBaseFile("prn1").string(), n);
  DogCloseBase(1);
  TPrintList list;
  list.Add(MakePrintItem(1, 0, 0, n * 0.1, 30.25), "peers");
  TPrintJobInput job;
  job.List = &list;
  job.Page = {297, 210, 5, 600, false};
  job.Metrics = ReadPrinterMetrics(platform::PrinterCapsOf(job.Page));
  // An empty result leaves the item as it was made. job.List points at this same list, so a fit
  // applied here is what PrintList prints.
  if (const auto fit = FitToSheet(list[0].item, job.Metrics.printableWidth, job.Metrics.printableHeight))
    ApplyFit(list[0].item, *fit);
  job.PdfFile = (fs::temp_directory_path() / "kv_bench_print.pdf").string();
  ComputeWidthPixels(job.Setup, job.Page.dpi);
  TPrintBaseReplay replay = ThisProcessReplay();
  for (auto _ : state) {
    platform::TPrinterCanvas printer;
    if (!PrintList(printer, job, replay)) state.SkipWithError("the job printed nothing");
  }
  // n lines with n/10 circles and n/10 texts give n + n/5 elements, 120,000 for n = 100,000. The
  // comparison is exact, so over several iterations it holds only if the counter starts again with
  // each job.
  if (PrintCounters().PrintElemCount != n + n / 5) state.SkipWithError("not every element was drawn");
  state.SetItemsProcessed(state.iterations() * (n + n / 5));
  // The print bases go first, while the replay's hooks can still be used; base 1 is closed
  // afterwards only if it is still open.
  RemovePrintBases(list, &replay);
  if (Dog.Base[1].Open) DogCloseBase(1);
  fs::remove(job.PdfFile);
  ApIInsideCad = 0;
  EditorLibrary = nullptr;
  KcadToolsRelease();
}

// The peer: LibreCAD's dxf2pdf on the same drawing.
void BM_LibreCADPrint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / "kv_bench_print_peer";
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "peer.dxf");
    // A DXF group is two lines, the group code and then its value, so each call writes one
    // complete group.
    const auto w = [&](int code, const std::string& v) { f << code << "\n" << v << "\n"; };
    // Six significant digits are enough here: for n = 100,000 the largest coordinate is 99,999 *
    // 0.1, written in full as 9999.9.
    const auto num = [](double v) {
      char b[32];
      std::snprintf(b, sizeof b, "%.6g", v);
      return std::string(b);
    };
    w(0, "SECTION"), w(2, "ENTITIES");
    // Group 8 is the layer, 10/20 and 11/21 are the two ends: line i is a vertical from y = 0 to y
    // = 10 at x = i * 0.1. In the circles and texts below, 40 is the radius or the text height.
    for (int i = 0; i < n; ++i)
      w(0, "LINE"), w(8, "0"), w(10, num(i * 0.1)), w(20, "0"), w(11, num(i * 0.1)), w(21, "10");
    for (int i = 0; i < n / 10; ++i) w(0, "CIRCLE"), w(8, "0"), w(10, num(i)), w(20, "20"), w(40, "0.5");
    for (int i = 0; i < n / 10; ++i)
      w(0, "TEXT"), w(8, "0"), w(10, num(i)), w(20, "30"), w(40, "0.25"), w(1, "T" + std::to_string(i));
    w(0, "ENDSEC"), w(0, "EOF");
  }
  // The offscreen platform lets Qt start without a display. The time measured includes the shell
  // and the program's start, as BM_BatchPrint includes the editor's.
  const std::string command = "QT_QPA_PLATFORM=offscreen librecad dxf2pdf -a -o '" + (dir / "peer.pdf").string() + "' '" +
                              (dir / "peer.dxf").string() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0 || !fs::exists(dir / "peer.pdf")) {
      state.SkipWithError("LibreCAD printed nothing");
      break;
    }
    // Without this the existence check in the next iteration would pass on the old PDF.
    fs::remove(dir / "peer.pdf");
  }
  state.SetItemsProcessed(state.iterations() * (n + n / 5));
  fs::remove_all(dir);
}

void BM_BatchPrint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The process id in the name keeps runs going at the same time out of each other's folders.
  const fs::path dir = fs::temp_directory_path() / ("kv_bench_batch_print_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path dog = dir / "FIX.dog", pdf = dir / "fix.pdf";
  bench::MakePeerDrawing(dog.string(), n);
  DogCloseBase(1);
  // A user of its own: the editor's settings start afresh in every run. The benchmark's own
  // environment comes back afterwards.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  // An unset variable is saved as nullopt, apart from one set to an empty text, so that the end
  // can unset the first and restore the second.
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "QT_QPA_PLATFORM", "KV_KEYS",
                           "KV_ANSWERS"}) {
    const char* v = std::getenv(name);
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_KEYS", "{Press вывод}", 1);
  setenv("KV_ANSWERS", pdf.c_str(), 1);
  for (auto _ : state) {
    // Making the fresh home and deleting the last PDF are left out of the time; the child's start,
    // run and exit are all in it.
    state.PauseTiming();
    const fs::path home = dir / "home";
    fs::remove_all(home);
    for (const char* d : {"data", "docs", "config"}) fs::create_directories(home / d);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home / "docs").c_str(), 1);
    fs::remove(pdf);
    state.ResumeTiming();
    const int64_t pid = platform::StartProcess({KV_KAVROCAD, "base=" + dog.string(), "print"});
    // A failed start becomes -1, so it takes the same path as a nonzero exit code.
    const int rc = pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
    if (rc != 0 || !fs::exists(pdf)) {
      state.SkipWithError("the editor printed nothing");
      // Leaves only the loop: the folder's removal and the environment's restoration below must
      // still run.
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * (n + n / 5));
  fs::remove_all(dir);
  for (const auto& [name, value] : saved)
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
}

}  // namespace

BENCHMARK(BM_BatchPrint)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
// With no fixed iteration count the library repeats the job until the timing is steady enough; the
// two that start a whole process are held to three runs.
BENCHMARK(BM_Replay)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibreCADPrint)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
