#pragma once
// The print job: each drawing of the output list lives in a print base of its own (run once
// into it when it was added), and the job replays those bases onto one printer page through
// the printing surface, each at its scale and place, with the progress window counting the
// elements the run-time draws.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "cad/views/kcad_print_layout.h"
#include "cad/views/kcad_print_setup.h"
#include "cad/views/kcad_print_view.h"
#include "platform/printer_canvas.h"

namespace kv::cad {

class TPrintProgress;

// The job's counters: drawable elements of all drawings, drawn so far, and the percentage
// one element makes.
struct TPrintCounters {
  std::int32_t PrintElemTotal = 0;
  std::int32_t PrintElemCount = 0;
  double PrintPercentStep = 0;
  bool Paused = false;  // while the images are drawn apart
};
TPrintCounters& PrintCounters();
// The surface of the running job, null between jobs.
TKGRViewPr*& PrintView();
// The progress window of the running job, null between jobs.
TPrintProgress*& PrintProgressWindow();

// The percentage after `count` elements: one decimal from 1000 elements on, else a whole
// number (a half to the even one).
std::string PrintPercentText(std::int32_t count, std::int32_t total, double step);
// One more element drawn (the run-time's incElemNum).
void IncElemNum();

// Print bases and the temporary program live in the process's private scratch folder.
std::filesystem::path KcadPrintFolder();
std::string PrintBaseName(std::uint16_t segment);  // "prn<segment>"
std::filesystem::path PrintBaseFile(const std::string& baseName);  // the folder, name, ".dog"
std::filesystem::path BrowseBaseFile();                            // "noname.dog"
struct TPrintBaseReplay;
// The browse base opened again (which closes any print base), then every "prn" base of the
// list deleted; the list emptied.
void RemovePrintBases(TPrintList& list, TPrintBaseReplay* replay = nullptr);

// What the job asks of the run-time, bound to its exports by name; tests put their own.
struct TPrintBaseReplay {
  std::function<bool(const std::filesystem::path& file)> Open;  // the base opened, page 0 read
  std::function<void()> Rewind;                                 // page 0 read again
  std::function<std::int32_t()> Count;                          // drawable elements of the segment
  std::function<void()> DrawImages;                             // its image records only
  std::function<void()> Draw;                                   // the segment, images left out
  std::function<void(TKGRView* view)> SetGRtoPrinter;
  std::function<void(TKGRView* printing)> RestoreGR;
  bool ImagesBelow = true;  // the settings' "Изображения внизу"
};
TPrintBaseReplay RunTimePrintReplay();

struct TPrintJobInput {
  const TPrintList* List = nullptr;
  TPrintSetupRecord Setup;
  TPrinterMetrics Metrics;
  platform::TPrinterPage Page;
  std::string PdfFile;  // written as it stands; empty: the default printer (the PDF printer asks)
  std::filesystem::path OpenBase;  // the print base the run-time has open, when the caller knows it
};
// Every drawing of the list on one page. False when the printer could not start (its message
// shown) or the job was cancelled (the page dropped).
bool PrintList(platform::TPrinterCanvas& printer, const TPrintJobInput& job, TPrintBaseReplay& replay);
inline constexpr const char* kPrinterOpenError = "Ошибка открытия устройства вывода!\r\n";

}  // namespace kv::cad
