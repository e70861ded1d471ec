#pragma once
// Inside the platform layer only: the boundary of the print-support module
// (libkv_printsupport.so), which holds printing over the system's printers and their page
// set-up dialog. A process that never asks for a printer never loads it, nor the system's
// print libraries.
//
// Printer names cross the boundary in UTF-8, as the system spells them.
#include <string>
#include <vector>

#include "platform/printers.h"

namespace kv::platform {

struct TNativeWindow;

// What the module asks of the platform that loaded it.
struct TPrintSupportHost {
  void (*EnsureApplication)();
  // The fonts the recorded pages were drawn in.
  void (*EnsureFontDatabase)();
  // A dialog window owned by the application's main form while there is one.
  void (*OwnByMainForm)(TNativeWindow* dialog);
};

struct TSystemPrinter {
  std::string Name;
  bool Default = false;
  // Its page as the system sets it up: paper, orientation, unprintable border, resolution.
  TPrinterPage Page;
};

struct TPrintSupportModule {
  std::vector<TSystemPrinter> (*SystemPrinters)(const TPrintSupportHost& host);
  // Plays the job's pages (its title in UTF-8) back on the printer of that name at the job's page; into `pdfFile`
  // as PDF instead when it is given. False with `error` when the printer cannot take it.
  bool (*Print)(const TPrintSupportHost& host, const std::string& printer, const TPrintJob& job,
                const std::string& pdfFile, std::string* error);
  // What the printer set-up offers: the printers given (UTF-8), then the PDF printer "PDF"
  // when it is the default or there is no other.
  std::vector<std::string> (*PrinterChoices)(const std::vector<std::string>& printers, bool pdfDefault);
  // The printer set-up dialog on screen: one of `choices` (`chosen` its index) and the page's
  // paper and orientation, starting from `page`; false when cancelled.
  bool (*PrinterSetupDialog)(const TPrintSupportHost& host, const std::vector<std::string>& choices, int& chosen,
                             TPrinterPage& page);
};

inline constexpr const char* kPrintSupportModuleEntry = "KvPrintSupportModule";
using TPrintSupportModuleEntry = const TPrintSupportModule* ();

// The loaded module (loaded on the first call, kept to the end of the process); a missing
// module ends the process with its reason.
const TPrintSupportModule& PrintSupportModule();
const TPrintSupportHost& PrintSupportHost();

// The printers the on-screen set-up offers now (UTF-8): the installed ones, then "PDF" when it
// is the default or none is installed.
std::vector<std::string> PrinterSetupChoices();

}  // namespace kv::platform
