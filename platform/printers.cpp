/*
 * Keeps the process's printer list and default choice, and carries a document from a canvas to its
 * printer. The list is built from the system's printers on first use, which also fills in the
 * system's default name and page, so code that reads or sets the page asks for the list first. A
 * document takes one of two routes when it begins: with an index of 0 or more its pages are
 * recorded and handed to that printer's driver at the end, with -1 the canvas writes a PDF file
 * directly.
 */
#include "platform/printers.h"

#include <cstdio>
#include <utility>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/form.h"
#include "platform/print_support.h"
#include "platform/scripted_answers.h"

namespace kv::platform {

namespace {

struct TInstalled {
  std::string Name;
  TPrinterDriver Driver;
  std::string SystemName;  // UTF-8, a printer of the system's; empty for one of the process's
};

// Chosen is empty until a choice is made, and "PDF" stands for index -1, which has no entry in the
// list.
struct TDefault {
  std::string Chosen;  // the printer chosen last, by name: indices move when one is removed
  std::string System;  // the system's default printer
  TPrinterPage Page{210, 297, 5, 600, false};
  TPrinterSetupResponder Responder;
};

TDefault& Default() {
  static TDefault d;
  return d;
}

// The system's printers, each printing through the print-support module; the system's default
// printer gives the default page.
std::vector<TInstalled> SystemPrinters() {
  std::vector<TInstalled> out;
  for (TSystemPrinter& p : PrintSupportModule().SystemPrinters(PrintSupportHost())) {
    // Captured by value, since the driver runs long after this loop's list is gone. It stays in
    // UTF-8 for the module, while the list holds the converted name.
    const std::string system = p.Name;
    TPrinterDriver driver = [system](TPrintJob job) {
      job.Title = ToUtf8(job.Title);
      std::string error;
      // A driver returns nothing, so a failure shows only on standard error and SendToPrinter
      // still gives true.
      if (!PrintSupportModule().Print(PrintSupportHost(), system, job, {}, &error))
        std::fprintf(stderr, "printer %s: %s\n", system.c_str(), error.c_str());
    };
    out.push_back({FromUtf8(p.Name), std::move(driver), system});
    // The first printer marked default wins. Its name is stored as the list spells it, so that
    // PrinterIndex finds it.
    if (p.Default && Default().System.empty()) {
      Default().System = out.back().Name;
      Default().Page = p.Page;
    }
  }
  return out;
}

// Asked for the first time, the list is the system's printers.
std::vector<TInstalled>& Installed() {
  // SystemPrinters runs inside this initialisation, so it must not call Installed itself; it
  // touches only Default().
  static std::vector<TInstalled> printers = SystemPrinters();
  return printers;
}

// The document of the default printer being printed.
struct TOpenDoc {
  // Null while no document is open.
  TPrinterCanvas* Canvas = nullptr;
  int Printer = -1;
  std::string Title;
  TPrinterPage Page;
};

TOpenDoc& OpenDoc() {
  static TOpenDoc d;
  return d;
}

}  // namespace

std::vector<std::string> PrinterNames() {
  std::vector<std::string> names;
  for (const TInstalled& p : Installed()) names.push_back(p.Name);
  return names;
}

int PrinterIndex(const std::string& name) {
  const auto& all = Installed();
  for (size_t i = 0; i < all.size(); ++i)
    if (AnsiSameText(all[i].Name, name)) return static_cast<int>(i);
  return -1;
}

int InstallPrinter(const std::string& name, TPrinterDriver driver) {
  const int at = PrinterIndex(name);
  if (at >= 0) {
    // The entry keeps its place, so indices already handed out still hold.
    Installed()[static_cast<size_t>(at)].Driver = std::move(driver);
    return at;
  }
  Installed().push_back({name, std::move(driver), {}});
  return static_cast<int>(Installed().size() - 1);
}

void RemovePrinter(const std::string& name) {
  const int at = PrinterIndex(name);
  // Later printers move down by one: with A, B, C, removing B turns C from 2 into 1.
  if (at >= 0) Installed().erase(Installed().begin() + at);
}

bool SendToPrinter(int index, TPrintJob job) {
  auto& all = Installed();
  if (index < 0 || static_cast<size_t>(index) >= all.size() || !all[static_cast<size_t>(index)].Driver) return false;
  // A copy: the driver may install or remove printers while it works.
  const TPrinterDriver driver = all[static_cast<size_t>(index)].Driver;
  driver(std::move(job));
  return true;
}

int DefaultPrinter() {
  const std::string& chosen = Default().Chosen;
  if (chosen == "PDF") return -1;
  // A chosen printer that has since been removed falls through to the system's default, then to
  // the first.
  if (!chosen.empty())
    if (const int at = PrinterIndex(chosen); at >= 0) return at;
  // PrinterIndex takes the name by reference and builds the list before comparing, so System is
  // filled in time even on the first call. For the same reason the test for an empty name comes
  // after it.
  if (const int at = PrinterIndex(Default().System); !Default().System.empty() && at >= 0) return at;
  return Installed().empty() ? -1 : 0;
}

void SetDefaultPrinter(int index) {
  const auto& all = Installed();
  Default().Chosen = index >= 0 && static_cast<size_t>(index) < all.size() ? all[static_cast<size_t>(index)].Name : "PDF";
}

std::string DefaultPrinterName() {
  const int at = DefaultPrinter();
  return at < 0 ? "PDF" : Installed()[static_cast<size_t>(at)].Name;
}

TPrinterPage DefaultPrinterPage() {
  Installed();  // the system's default printer sets it up first
  return Default().Page;
}

void SetDefaultPrinterPage(const TPrinterPage& page) {
  // Building the list later would overwrite the page set here with that of the system's default
  // printer.
  Installed();
  Default().Page = page;
}

TPrinterSetupResponder SetPrinterSetupResponder(TPrinterSetupResponder responder) {
  // The previous responder is returned, so a caller can put it back.
  return std::exchange(Default().Responder, std::move(responder));
}

std::vector<std::string> PrinterSetupChoices() {
  std::vector<std::string> names;
  for (const TInstalled& p : Installed()) names.push_back(ToUtf8(p.Name));
  return PrintSupportModule().PrinterChoices(names, DefaultPrinter() < 0);
}

bool RunPrinterSetupDialog() {
  // The changes are made on a copy and stored only at the end, so a cancelled set-up leaves the
  // defaults as they were.
  TPrinterSetup setup{DefaultPrinter(), DefaultPrinterPage()};
  if (Default().Responder) {
    if (!Default().Responder(setup)) return false;
  } else if (std::optional<std::string> answer = NextScriptedText()) {
    if (answer->empty()) return false;
    // "landscape;PDF" splits into the orientation and the printer -1. Plain "landscape" has no
    // semicolon, so the whole answer is the orientation and the printer stays.
    const size_t semi = answer->find(';');
    const std::string orientation = answer->substr(0, semi);
    if (AnsiSameText(orientation, "landscape")) setup.Page.landscape = true;
    else if (AnsiSameText(orientation, "portrait")) setup.Page.landscape = false;
    else return false;
    if (semi != std::string::npos) {
      const std::string name = answer->substr(semi + 1);
      if (AnsiSameText(name, "PDF")) setup.Printer = -1;
      else if ((setup.Printer = PrinterIndex(name)) < 0) return false;
    }
  } else if (DisplayPresent()) {
    // The printer and its page on screen; a choice past the installed printers is "PDF".
    const std::vector<std::string> choices = PrinterSetupChoices();
    // "PDF" comes last in the choices. With two printers installed, -1 starts at entry 2, and a
    // returned 2 is past the installed ones and becomes -1 again.
    int chosen = setup.Printer >= 0 ? setup.Printer : static_cast<int>(choices.size()) - 1;
    if (!PrintSupportModule().PrinterSetupDialog(PrintSupportHost(), choices, chosen, setup.Page)) return false;
    setup.Printer = chosen >= 0 && static_cast<size_t>(chosen) < Installed().size() ? chosen : -1;
  } else {
    std::fprintf(stderr, "printer set-up: no answer, cancelled\n");
    return false;
  }
  SetDefaultPrinter(setup.Printer);
  SetDefaultPrinterPage(setup.Page);
  return true;
}

std::optional<std::string> AskPdfPrinterFile(const std::string& proposed) {
  TFileDialogRequest r;
  r.Save = true;
  r.FileName = proposed;
  r.Filter = "PDF (*.pdf)|*.pdf";
  r.DefaultExt = "pdf";
  r.Options |= OFN_OVERWRITEPROMPT;
  std::optional<std::string> file = RunFileDialog(r);
  if (file && file->empty()) file.reset();
  return file;
}

bool BeginDefaultPrinterDoc(TPrinterCanvas& canvas, const std::string& title, std::string* error,
                            const std::string& pdfFile) {
  // Cleared first, so that false with an empty error can mean the user cancelled the file.
  if (error) error->clear();
  if (canvas.Printing()) {
    if (error) *error = "a document is being printed";
    return false;
  }
  const TPrinterPage page = DefaultPrinterPage();
  // A given file bypasses the default printer, even an installed one.
  const int printer = pdfFile.empty() ? DefaultPrinter() : -1;
  if (printer >= 0) {
    if (!canvas.BeginRecording(page)) {
      if (error) *error = "the printer cannot record the document";
      return false;
    }
  } else {
    std::string file = pdfFile;
    if (file.empty()) {
      std::optional<std::string> asked = AskPdfPrinterFile();
      if (!asked) return false;
      file = *asked;
    }
    if (!canvas.BeginDoc(file, page, error)) return false;
  }
  // Noted only once the canvas has begun, so a failed start leaves no open document behind.
  OpenDoc() = {&canvas, printer, title, page};
  return true;
}

bool EndDefaultPrinterDoc(TPrinterCanvas& canvas) {
  TOpenDoc doc = OpenDoc();
  if (doc.Canvas != &canvas) return false;
  // Cleared before the pages are sent, so the driver runs with no document noted as open.
  OpenDoc() = {};
  if (doc.Printer < 0) return canvas.EndDoc();
  TRecordedPages pages = canvas.EndRecording();
  if (pages.empty()) return false;
  return SendToPrinter(doc.Printer, {doc.Title, doc.Page, std::move(pages)});
}

void AbortDefaultPrinterDoc(TPrinterCanvas& canvas) {
  // A document open on another canvas stays noted; this canvas is aborted either way.
  if (OpenDoc().Canvas == &canvas) OpenDoc() = {};
  canvas.Abort();
}

}  // namespace kv::platform
