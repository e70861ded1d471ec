#pragma once
// The PDF printer as the process-planning module drives it: a server with one virtual printer
// in the machine's printer list (printers.h), profiles of saving options, a queue of the jobs
// the printer took, a hold switch that keeps them waiting, combining the queued jobs into one,
// and saving each job unattended as a PDF file into a folder under a name. It works apart from
// the caller, as a server in its own process would: jobs are saved on its own timer while the
// caller pumps messages.
//
// An outside server is the library "PDFCreator.dll", made with its CoclsPDFCreator_Create; the
// platform's own server is pdf_printer.h. Texts are Windows-1251.
#include <string>
#include <vector>

namespace kv::platform {

struct TPdfOptions {
  bool UseAutosave = false;           // save every job without asking
  bool UseAutosaveDirectory = false;  // into AutosaveDirectory (else the documents folder)
  int AutosaveFormat = 0;             // 0 PDF
  std::string AutosaveDirectory;
  std::string AutosaveFilename;       // without the extension, which the server adds (".PDF")
  bool operator==(const TPdfOptions&) const = default;
};

class IPdfServer {
 public:
  virtual ~IPdfServer() = default;
  // The server's virtual printers, by name.
  virtual std::vector<std::string> Printers() = 0;
  virtual bool ProfileExists(const std::string& profile) = 0;
  virtual bool AddProfile(const std::string& profile, const TPdfOptions& options) = 0;
  virtual void SetProfileOptions(const std::string& profile, const TPdfOptions& options) = 0;
  virtual std::string PrinterProfile(const std::string& printer) = 0;
  virtual void SetPrinterProfile(const std::string& printer, const std::string& profile) = 0;
  virtual TPdfOptions StandardOptions() = 0;
  // While on, jobs the printer takes wait in the queue.
  virtual void SetHold(bool on) = 0;
  virtual bool Start(const std::string& parameters, bool force) = 0;
  virtual int JobCount() = 0;
  virtual void CombineAll() = 0;
  virtual bool Close() = 0;
};

// The stand-in library's maker, found by name.
using TPdfServerMaker = IPdfServer* (*)();
inline constexpr char kPdfServerLibrary[] = "PDFCreator.dll";
inline constexpr char kPdfServerMaker[] = "CoclsPDFCreator_Create";

}  // namespace kv::platform
