#pragma once
// The platform's own PDF printer: a server (pdf_server.h) with the one virtual printer "KAVRO PDF"
// in the machine's printer list, whose jobs are written with Qt's PDF writer (the recorded
// pages of printer_canvas.h). Its profiles and its printer-to-profile choice are kept in
// "KAVRO PDF/profiles.ini" of the user's application data, across runs. A job is saved on a
// timer of its own ($KV_PDF_SAVE_DELAY_MS, 20 ms unless set) while the caller pumps messages,
// as a server in a process of its own would. One server at a time owns the printer.
#include <memory>

#include "platform/pdf_server.h"

namespace kv::platform {

std::unique_ptr<IPdfServer> NewPdfPrinterServer();

}  // namespace kv::platform
