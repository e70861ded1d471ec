#include "cad/views/kcad_print_job.h"

#include <cmath>
#include <cstdio>
#include <system_error>

#include "cad/views/tprint_progress_form.h"
#include "core/real48.h"
#include "core/short_string.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/printers.h"
#include "platform/scratch_folder.h"

namespace kv::cad {

TPrintCounters& PrintCounters() {
  static TPrintCounters counters;
  return counters;
}

TKGRViewPr*& PrintView() {
  static TKGRViewPr* view = nullptr;
  return view;
}

TPrintProgress*& PrintProgressWindow() {
  static TPrintProgress* window = nullptr;
  return window;
}

std::string PrintPercentText(std::int32_t count, std::int32_t total, double step) {
  const double p = count * step;
  char buf[32];
  if (total >= 1000) std::snprintf(buf, sizeof buf, "%.1f", p);
  else std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(p));  // the default rounding: a half to even
  return buf;
}

void IncElemNum() {
  TPrintCounters& c = PrintCounters();
  if (c.Paused) return;
  c.PrintElemCount += 1;
  if (TPrintProgress* w = PrintProgressWindow())
    w->ShowProgress(PrintPercentText(c.PrintElemCount, c.PrintElemTotal, c.PrintPercentStep), c.PrintElemCount,
                    c.PrintElemTotal);
}

std::filesystem::path KcadPrintFolder() { return platform::ScratchFolder(); }

std::string PrintBaseName(std::uint16_t segment) { return "prn" + std::to_string(segment); }

std::filesystem::path PrintBaseFile(const std::string& baseName) { return platform::ScratchPath(baseName + ".dog"); }

std::filesystem::path BrowseBaseFile() { return PrintBaseFile("noname"); }

void RemovePrintBases(TPrintList& list, TPrintBaseReplay* replay) {
  if (replay && replay->Open) replay->Open(BrowseBaseFile());
  for (int i = 0; i < list.Count(); ++i) {
    std::error_code ec;
    std::filesystem::remove(PrintBaseFile(PrintBaseName(list[i].item.segment)), ec);
  }
  while (list.Count() > 0) list.Remove(list.Count() - 1);
}

namespace {

// A program that carries the run-time itself exports its functions; otherwise they are the
// run-time library's.
template <class F>
F PrintJobRunTimeFunction(const char* name) {
  void* f = platform::GetProcAddress(platform::ExecutableModule(), name);
  if (!f)
    if (platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll")) f = platform::GetProcAddress(lib, name);
  return reinterpret_cast<F>(f);
}

}  // namespace

TPrintBaseReplay RunTimePrintReplay() {
  TPrintBaseReplay r;
  const auto open = PrintJobRunTimeFunction<std::uint8_t (*)(const ShortString*)>("OpenOldBase");
  const auto getData = PrintJobRunTimeFunction<void (*)(std::int32_t)>("GetData1");
  const auto count = PrintJobRunTimeFunction<std::int32_t (*)()>("calcBaseOut");
  const auto draw = PrintJobRunTimeFunction<void (*)()>("BaseOut");
  const auto images = PrintJobRunTimeFunction<void (*)()>("baseBmpOut");
  const auto toPrinter = PrintJobRunTimeFunction<void* (*)(void*)>("SetGRtoPrinter");
  const auto restore = PrintJobRunTimeFunction<void* (*)()>("RestoreGR");
  if (open && getData)
    r.Open = [open, getData](const std::filesystem::path& file) {
      const std::string name = file.string();
      if (name.size() > 255) return false;
      const ShortString s(name);
      if (!open(&s)) return false;
      getData(0);
      return true;
    };
  if (getData) r.Rewind = [getData] { getData(0); };
  if (count) r.Count = count;
  if (draw) r.Draw = draw;
  if (images) r.DrawImages = images;
  if (toPrinter) r.SetGRtoPrinter = [toPrinter](TKGRView* v) { toPrinter(v); };
  if (restore && toPrinter)
    r.RestoreGR = [restore, toPrinter](TKGRView* printing) {
      // Without a surface of its own before, the run-time would keep drawing on the freed one.
      if (restore() == static_cast<void*>(printing)) toPrinter(nullptr);
    };
  return r;
}

bool PrintList(platform::TPrinterCanvas& printer, const TPrintJobInput& job, TPrintBaseReplay& replay) {
  std::string error;
  // A named file is written as it stands; otherwise the document goes to the default printer.
  const bool toDefault = job.PdfFile.empty();
  if (!replay.Open || !replay.Draw) error = "no run-time to draw the print bases";
  else if (toDefault) platform::BeginDefaultPrinterDoc(printer, "KAVRO-CAD", &error);
  else printer.BeginDoc(job.PdfFile, job.Page, &error);
  if (!printer.Printing()) {
    // A PDF file the user declined to name is no error.
    if (!error.empty())
      platform::MessageBox(platform::FromUtf8(kPrinterOpenError) + error, "", platform::MB_OKCANCEL | platform::MB_ICONERROR);
    return false;
  }
  const TPrintSetupRecord setup = ClampedSetup(job.Setup);
  TKGRViewPr view(printer);
  PrintView() = &view;
  view.ReinitBuffers();
  if (replay.SetGRtoPrinter) replay.SetGRtoPrinter(&view);
  view.ColorOutput = setup.outInColor;
  view.SetLineWidths(setup.widthPixels[0], setup.widthPixels[1], setup.widthPixels[2], setup.widthPixels[3]);
  TPrintPatterns& patterns = PrintPatterns();
  patterns = PatternsOf(setup);

  const TPrintList& list = *job.List;
  TPrintCounters& c = PrintCounters();
  c = {};
  // Opening a base closes the one before, which the run-time compacts: the base open already
  // is read from its header again instead. Counted from the last drawing to the first, which
  // then stays open for its drawing.
  std::filesystem::path current = job.OpenBase;
  const auto open = [&](const std::filesystem::path& file) {
    if (file == current && replay.Rewind) {
      replay.Rewind();
      return true;
    }
    current.clear();
    if (!replay.Open(file)) return false;
    current = file;
    return true;
  };
  for (int i = list.Count() - 1; i >= 0; --i)
    if (replay.Count && open(PrintBaseFile(PrintBaseName(list[i].item.segment)))) c.PrintElemTotal += replay.Count();
  if (c.PrintElemTotal > 0) c.PrintPercentStep = 100.0 / c.PrintElemTotal;
  if (TPrintProgress* w = PrintProgressWindow()) w->ProgressBar.Max = c.PrintElemTotal;

  for (int i = 0; i < list.Count() && !view.OutputCancelled; ++i) {
    const tPrintItem& item = list[i].item;
    if (!open(PrintBaseFile(PrintBaseName(item.segment)))) continue;
    // Counting takes this drawing's visible layers; then from its header again.
    if (replay.Count && replay.Rewind) {
      replay.Count();
      replay.Rewind();
    }
    // One world unit is one millimetre of the printable area, its origin at the lower left.
    view.SetViewport(0, 0, 1, 1);
    view.SetWindowKeepAspect(0, 0, job.Metrics.printableWidth, job.Metrics.printableHeight);
    const double xMin = Real48Decode(item.xMin), yMin = Real48Decode(item.yMin);
    view.ShiftWindow(item.xOffset - xMin * item.scale, item.yOffset - yMin * item.scale);
    view.ScaleWindow(item.scale * setup.printScaleX, item.scale * setup.printScaleY);
    view.PaperScale = item.scale;
    // A turned drawing turns a quarter counter-clockwise about the centre of its extents.
    view.quarterTurn = item.rotated != 0;
    view.pivotX = (xMin + Real48Decode(item.xMax)) / 2;
    view.pivotY = (yMin + Real48Decode(item.yMax)) / 2;
    if (replay.ImagesBelow && replay.DrawImages && replay.Rewind) {
      // The images first, uncounted: the main pass counts every element once.
      PrintCounters().Paused = true;
      replay.DrawImages();
      PrintCounters().Paused = false;
      replay.Rewind();
    }
    replay.Draw();
    if (printer.Aborted()) break;
  }
  const bool cancelled = view.OutputCancelled;
  if (cancelled) toDefault ? platform::AbortDefaultPrinterDoc(printer) : printer.Abort();
  else if (toDefault) platform::EndDefaultPrinterDoc(printer);
  else printer.EndDoc();
  if (replay.RestoreGR) replay.RestoreGR(&view);
  PrintView() = nullptr;
  return !cancelled;
}

}  // namespace kv::cad
