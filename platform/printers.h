#pragma once
// The machine's printers as programs pick them by index. Nothing prints on paper here: a
// printer is a driver installed in the process (the PDF printer of pdf_server.h is one), which
// takes each job as recorded pages. Index 0 is the first printer installed.
#include <functional>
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

}  // namespace kv::platform
