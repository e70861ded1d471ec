#pragma once
// What the editor's printing asks of the machine's printers: the default printer's page, its
// set-up dialog and the file a PDF printer writes. The print dialogs see only these hooks; the
// application joins them to the platform's printer list. Unjoined, the default printer is a
// PDF printer of an A4 portrait page at 600 dpi with 5 mm margins.
#include <functional>
#include <optional>
#include <string>

#include "platform/printer_canvas.h"

namespace kv::cad {

struct TKcadPrinterLink {
  std::function<platform::TPrinterPage()> DefaultPage;
  // The printer set-up dialog; false when it was cancelled.
  std::function<bool()> SetupDialog;
  // The file name a PDF printer writes the document to, asked when a document begins
  // (answerable in a batch run); nothing when the user cancelled.
  std::function<std::optional<std::string>()> AskPdfFile;
};

TKcadPrinterLink& KcadPrinterLink();
platform::TPrinterPage KcadDefaultPrinterPage();

}  // namespace kv::cad
