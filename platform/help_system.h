#pragma once
// The application's help system: viewers register with the help manager, which hands each
// request (contents, keyword, topic, context number) to the viewers that understand it and,
// when several do, lets the selector choose. A WinHelp tester answers whether old-style
// requests can be shown. The help file of a request: the one it names, else the manager's
// current help file, else the application's.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::platform {

class THelpManager;

class THelpViewer {
 public:
  virtual ~THelpViewer() = default;
  virtual std::string GetViewerName() = 0;
  // How many matches the keyword has here.
  virtual int UnderstandsKeyword(const std::string& keyword) = 0;
  // The entries of the choice list for the keyword.
  virtual std::vector<std::string> GetHelpStrings(const std::string& keyword) = 0;
  virtual bool CanShowTableOfContents() = 0;
  virtual void ShowTableOfContents() = 0;
  virtual void ShowHelp(const std::string& keyword) = 0;
  // The viewer's number in the manager's list, from 1.
  virtual void NotifyID(int viewerId) = 0;
  virtual void SoftShutDown() = 0;
  virtual void ShutDown() = 0;
  virtual bool UnderstandsTopic(const std::string& topic) = 0;
  virtual void DisplayTopic(const std::string& topic) = 0;
  virtual bool UnderstandsContext(int context, const std::string& file) = 0;
  virtual void DisplayHelpByContext(int context, const std::string& file) = 0;
};

class THelpSelector {
 public:
  virtual ~THelpSelector() = default;
  // The index of the chosen entry.
  virtual int SelectKeyword(const std::vector<std::string>& keywords) = 0;
  virtual int TableOfContents(const std::vector<std::string>& contents) = 0;
};

class TWinHelpTester {
 public:
  virtual ~TWinHelpTester() = default;
  virtual bool CanShowALink(const std::string& link, const std::string& file) = 0;
  virtual bool CanShowTopic(const std::string& topic, const std::string& file) = 0;
  virtual bool CanShowContext(int context, const std::string& file) = 0;
  // No list: nullopt.
  virtual std::optional<std::vector<std::string>> GetHelpStrings(const std::string& link) = 0;
  virtual std::string GetHelpPath() = 0;
  virtual std::string GetDefaultHelpFile() = 0;
};

class THelpManager {
 public:
  // The viewer is held until it is unregistered or the manager shuts down; it learns its
  // number at once. The manager is what the viewer keeps to reach the help system.
  THelpManager* RegisterViewer(std::shared_ptr<THelpViewer> viewer);
  void UnregisterViewer(const THelpViewer* viewer);
  void SetHelpSelector(std::shared_ptr<THelpSelector> selector) { selector_ = std::move(selector); }
  const std::vector<std::shared_ptr<THelpViewer>>& Viewers() const { return viewers_; }

  // The current help file (a form's), empty for none.
  std::string HelpFile;
  // The window the help windows belong to.
  void* Handle = nullptr;
  // The file a request names, else HelpFile, else the application's.
  std::string FileOf(const std::string& requested) const;

  // False when no viewer took the request.
  bool ShowTableOfContents();
  bool ShowHelp(const std::string& keyword);
  bool ShowTopic(const std::string& topic);
  bool ShowContext(int context, const std::string& file);
  // The choice list of the last keyword request that several viewers understood.
  const std::vector<std::string>& LastChoices() const { return choices_; }
  // Every viewer's ShutDown, then the list is empty.
  void ShutDown();

 private:
  std::vector<std::shared_ptr<THelpViewer>> viewers_;
  std::shared_ptr<THelpSelector> selector_;
  std::vector<std::string> choices_;
};

THelpManager& HelpSystem();
// The application's help file.
std::string& ApplicationHelpFile();
std::shared_ptr<TWinHelpTester>& WinHelpTester();

}  // namespace kv::platform
