#pragma once
// The run-time's help: compiled HTML help files shown through the platform's HTML help
// module. As the library loads, a viewer, a selector that always picks it and a WinHelp tester
// that declines everything are plugged into the help system; at shut-down every help window
// is closed, with at most a second's wait.
#include <memory>
#include <string>
#include <vector>

#include "platform/help_system.h"
#include "platform/html_help.h"

namespace kv {

// "HtmlHelp", cleared when the library unloads.
std::string& HelpViewerName();
// The bound HtmlHelpA of "HHCTRL.OCX"; null when the module was not found.
platform::THtmlHelpA& BoundHtmlHelp();

class TKVHelpViewer : public platform::THelpViewer {
 public:
  std::string GetViewerName() override { return HelpViewerName(); }
  int UnderstandsKeyword(const std::string&) override { return 1; }
  std::vector<std::string> GetHelpStrings(const std::string& keyword) override;
  bool CanShowTableOfContents() override { return true; }
  void ShowTableOfContents() override;
  void ShowHelp(const std::string& keyword) override;
  void NotifyID(int viewerId) override { ViewerID = viewerId; }
  void SoftShutDown() override;
  void ShutDown() override;
  bool UnderstandsTopic(const std::string&) override { return true; }
  void DisplayTopic(const std::string& topic) override;
  bool UnderstandsContext(int, const std::string&) override { return true; }
  void DisplayHelpByContext(int context, const std::string& file) override;

  int ViewerID = 0;
  platform::THelpManager* HelpManager = nullptr;
  // Files of the viewer's own (none are named: it stays empty).
  std::vector<std::string> HelpFiles;
  // What the last soft shut-down answered: 0 closed, 1460 timed out.
  int LastShutDownResult = -1;

 private:
  // The request's file when it exists, else empty.
  std::string HelpFile(const std::string& requested = {}) const;
};

class TKVHelpSelector : public platform::THelpSelector {
 public:
  explicit TKVHelpSelector(std::weak_ptr<TKVHelpViewer> viewer) : viewer_(std::move(viewer)) {}
  int SelectKeyword(const std::vector<std::string>&) override { return Own(); }
  int TableOfContents(const std::vector<std::string>&) override { return Own(); }

 private:
  // The viewer's entry in the help system's list.
  int Own() const;
  std::weak_ptr<TKVHelpViewer> viewer_;
};

class TKVHelpTester : public platform::TWinHelpTester {
 public:
  bool CanShowALink(const std::string&, const std::string&) override { return false; }
  bool CanShowTopic(const std::string&, const std::string&) override { return false; }
  bool CanShowContext(int, const std::string&) override { return false; }
  std::optional<std::vector<std::string>> GetHelpStrings(const std::string&) override { return std::nullopt; }
  std::string GetHelpPath() override { return {}; }
  std::string GetDefaultHelpFile() override { return {}; }
};

// Closes every help window on a worker thread that only asks the user-interface thread to do
// it. The caller waits at most `timeoutMs`, pumping messages when it is that thread; on time-out
// the answer is 1460 and the worker is left to end by itself.
int SoftShutDownHelp(platform::THtmlHelpA htmlHelp, int timeoutMs = 1000);

// Binding and registration as the library loads; the warning box when the module is missing.
void InstallHelpViewer();
// As it unloads: the viewer name is cleared and the help system lets the objects go.
void RemoveHelpViewer();
// The viewer registered by InstallHelpViewer (null before or without it).
std::shared_ptr<TKVHelpViewer> InstalledHelpViewer();

}  // namespace kv
