/*
 * Queues the recorded pages of print jobs and writes them out as PDF files, one job per timer
 * tick. The printer driver installed by the constructor fills the queue at any time, but the timer
 * is armed only while the server is started, not held and has a job. Jobs therefore pile up before
 * Start or during a hold, which is when CombineAll can merge them. Options are read from the
 * settings file as each job is saved, so a changed profile also applies to jobs already waiting.
 */
#include "platform/pdf_printer.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/printer_canvas.h"
#include "platform/printers.h"
#include "platform/timer.h"

namespace kv::platform {

namespace {

const char kPrinter[] = "KAVRO PDF";

std::string SettingsFile() { return NativePath(IncludeTrailingSlash(UserDataFolder()) + "KAVRO PDF/profiles.ini"); }

// How long a job waits before it is saved: $KV_PDF_SAVE_DELAY_MS, 20 unless set.
int Delay() {
  const char* text = std::getenv("KV_PDF_SAVE_DELAY_MS");
  // atoi gives 0 for text that is no number, so "abc" and "-5" both wait 1 ms, while "250" waits
  // 250.
  return text ? std::max(1, std::atoi(text)) : 20;
}

class TServer final : public IPdfServer {
 public:
  TServer() {
    // The driver keeps a pointer to this server, so the printer must not outlive it.
    InstallPrinter(kPrinter, [this](TPrintJob job) {
      queue_.push_back(std::move(job));
      Schedule();
    });
  }
  ~TServer() override {
    // The timer callback and the driver both use this object, so both go before its queue is
    // destroyed.
    KillTimers(this);
    RemovePrinter(kPrinter);
  }

  std::vector<std::string> Printers() override { return {kPrinter}; }
  bool ProfileExists(const std::string& profile) override { return Settings().SectionExists(Section(profile)); }
  bool AddProfile(const std::string& profile, const TPdfOptions& options) override {
    if (ProfileExists(profile)) return false;
    SetProfileOptions(profile, options);
    return true;
  }
  void SetProfileOptions(const std::string& profile, const TPdfOptions& o) override {
    // The file is loaded first so that the other profiles and the printer choices are written back
    // along with this section.
    IniFile ini = Settings();
    const std::string s = Section(profile);
    ini.WriteString(s, "UseAutosave", o.UseAutosave ? "1" : "0");
    ini.WriteString(s, "UseAutosaveDirectory", o.UseAutosaveDirectory ? "1" : "0");
    ini.WriteString(s, "AutosaveFormat", std::to_string(o.AutosaveFormat));
    ini.WriteString(s, "AutosaveDirectory", o.AutosaveDirectory);
    ini.WriteString(s, "AutosaveFilename", o.AutosaveFilename);
    Save(ini);
  }
  std::string PrinterProfile(const std::string& printer) override {
    return Settings().ReadString("Printers", printer, "");
  }
  void SetPrinterProfile(const std::string& printer, const std::string& profile) override {
    IniFile ini = Settings();
    ini.WriteString("Printers", printer, profile);
    Save(ini);
  }
  TPdfOptions StandardOptions() override { return {}; }
  void SetHold(bool on) override {
    // Switching the hold on leaves an armed timer running; SaveNext sees the flag and returns.
    // Switching it off arms the timer for the jobs that waited.
    hold_ = on;
    Schedule();
  }
  bool Start(const std::string&, bool) override {
    started_ = true;
    Schedule();
    return true;
  }
  int JobCount() override { return static_cast<int>(queue_.size()); }
  void CombineAll() override {
    while (queue_.size() > 1) {
      // Pages are appended in print order: A, B, C becomes A+B, then A+B+C. The merged job keeps
      // the first job's title and page layout. The second job is moved out before the erase, which
      // would destroy it.
      TPrintJob next = std::move(queue_[1]);
      queue_.erase(queue_.begin() + 1);
      queue_.front().Pages.insert(queue_.front().Pages.end(), next.Pages.begin(), next.Pages.end());
    }
  }
  bool Close() override {
    // Queued jobs stay, and a later Start takes them up again.
    started_ = false;
    KillTimers(this);
    return true;
  }

 private:
  static std::string Section(const std::string& profile) { return "Profile " + profile; }
  static IniFile Settings() {
    IniFile ini;
    ini.Load(SettingsFile());
    return ini;
  }
  static void Save(const IniFile& ini) {
    ForceDirectories(PathTextFromNative(std::filesystem::path(SettingsFile()).parent_path().string()));
    ini.Save(SettingsFile());
  }
  TPdfOptions Options(const std::string& profile) {
    const IniFile ini = Settings();
    const std::string s = Section(profile);
    TPdfOptions o;
    // Missing keys read as off or empty, so a printer without a stored profile gets options under
    // which SaveNext writes nothing.
    o.UseAutosave = ini.ReadString(s, "UseAutosave", "0") == "1";
    o.UseAutosaveDirectory = ini.ReadString(s, "UseAutosaveDirectory", "0") == "1";
    o.AutosaveFormat = std::atoi(ini.ReadString(s, "AutosaveFormat", "0").c_str());
    o.AutosaveDirectory = ini.ReadString(s, "AutosaveDirectory", "");
    o.AutosaveFilename = ini.ReadString(s, "AutosaveFilename", "");
    return o;
  }
  void Schedule() {
    // A timer already running is left alone, so a job arriving during the wait does not postpone
    // the one before it.
    if (started_ && !hold_ && !queue_.empty() && !TimerActive(this, 1)) SetTimer(this, 1, Delay(), [this] { SaveNext(); });
  }
  // The first job, saved as its printer's profile says (a job that is not to be saved
  // unattended would ask where: it is dropped).
  void SaveNext() {
    // The timer is stopped first, otherwise Schedule would find it active and not start a fresh
    // wait for the next job. The conditions are tested again because they may have changed since
    // it was armed.
    KillTimer(this, 1);
    if (!started_ || hold_ || queue_.empty()) return;
    TPrintJob job = std::move(queue_.front());
    queue_.pop_front();
    const TPdfOptions o = Options(PrinterProfile(kPrinter));
    if (o.UseAutosave && o.AutosaveFormat == 0 && !o.AutosaveFilename.empty()) {
      const std::string folder = o.UseAutosaveDirectory ? o.AutosaveDirectory : DocumentsFolder();
      WriteRecordedPages(NativePath(IncludeTrailingSlash(folder) + o.AutosaveFilename + ".PDF"), job.Page, job.Pages);
    }
    Schedule();
  }

  std::deque<TPrintJob> queue_;
  bool started_ = false, hold_ = false;
};

}  // namespace

std::unique_ptr<IPdfServer> NewPdfPrinterServer() { return std::make_unique<TServer>(); }

}  // namespace kv::platform
