// A stand-in for an outside PDF printer's server that is installed but cannot be used (an
// unsupported version): the library "PDFCreator.dll" loads, and its maker makes no server.
// The tests that need a printer that fails load it; otherwise the platform's own PDF printer
// (pdf_printer.h) answers.
#include "platform/pdf_server.h"

extern "C" __attribute__((visibility("default"))) kv::platform::IPdfServer* CoclsPDFCreator_Create() { return nullptr; }
