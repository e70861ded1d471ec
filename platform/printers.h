#pragma once
// The machine's printers as programs pick them by index. A printer is a driver that takes each
// job as recorded pages: first the system's printers (Qt PrintSupport, a module of its own
// loaded when the list is first asked for), then those installed in the process (the PDF
// printer of pdf_server.h is one). Index 0 is the first of them.
//
// The default printer is the one chosen last, else the system's default, else the first; with
// none at all it is the process's own PDF printer (index -1), which asks for the file to write
// when a document begins. The default page is the system's default printer's at first.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer_canvas.h"

namespace kv::platform {

struct TPrintJob {
  std::string Title;  // Windows-1251
  TPrinterPage Page;
  TRecordedPages Pages;
};

using TPrinterDriver = std::function<void(TPrintJob job)>;

std::vector<std::string> PrinterNames();
// Index of the printer of that name (letter case ignored), -1 when there is none.
int PrinterIndex(const std::string& name);
// Installs a printer, or gives the installed one of that name its new driver; its index.
int InstallPrinter(const std::string& name, TPrinterDriver driver);
void RemovePrinter(const std::string& name);
// Hands the job to the printer; false when there is none of that index.
bool SendToPrinter(int index, TPrintJob job);

// The default printer's index, -1 for the PDF printer.
int DefaultPrinter();
// An index out of range (-1 too) makes the PDF printer the default.
void SetDefaultPrinter(int index);
// "PDF" for the PDF printer.
std::string DefaultPrinterName();
// The default printer's page as its set-up left it: A4 portrait, 600 dpi, 5 mm margins at first.
TPrinterPage DefaultPrinterPage();
void SetDefaultPrinterPage(const TPrinterPage& page);

// The printer set-up dialog: the default printer and its page. Answerable without a person: a
// responder installed by a test (it may change both; false cancels), else a scripted answer
// (KV_ANSWERS: "portrait" or "landscape", optionally followed by ";" and an installed
// printer's name or "PDF"; an empty item cancels), else on a screen a dialog choosing the
// printer (the installed ones, "PDF" too when it is the default or there is no other) and the
// page's paper and orientation, else it is cancelled (the question goes to standard
// error). False when cancelled or the answer names no printer.
struct TPrinterSetup {
  int Printer = -1;
  TPrinterPage Page;
};
using TPrinterSetupResponder = std::function<bool(TPrinterSetup& setup)>;
TPrinterSetupResponder SetPrinterSetupResponder(TPrinterSetupResponder responder);
bool RunPrinterSetupDialog();

// The file the PDF printer writes: a save dialog (a responder, KV_ANSWERS, the screen's;
// platform/file_dialog.h); nothing when cancelled.
std::optional<std::string> AskPdfPrinterFile(const std::string& proposed = "print.pdf");

// A document of the default printer on `canvas` (its page the default page): an installed
// printer's pages are recorded and handed to it at the end; the PDF printer asks for its file
// first, unless `pdfFile` names one. False when it cannot begin: `error` says why, and is
// empty when the user cancelled the file.
bool BeginDefaultPrinterDoc(TPrinterCanvas& canvas, const std::string& title, std::string* error = nullptr,
                            const std::string& pdfFile = {});
// Ends it: the PDF written or the pages sent; false when nothing was begun or it failed.
bool EndDefaultPrinterDoc(TPrinterCanvas& canvas);
// Drops it: nothing is written or sent.
void AbortDefaultPrinterDoc(TPrinterCanvas& canvas);

}  // namespace kv::platform
