#include "platform/help_system.h"

#include <algorithm>

namespace kv::platform {

THelpManager* THelpManager::RegisterViewer(std::shared_ptr<THelpViewer> viewer) {
  viewers_.push_back(viewer);
  viewer->NotifyID(static_cast<int>(viewers_.size()));
  return this;
}

void THelpManager::UnregisterViewer(const THelpViewer* viewer) {
  std::erase_if(viewers_, [viewer](const auto& v) { return v.get() == viewer; });
}

std::string THelpManager::FileOf(const std::string& requested) const {
  if (!requested.empty()) return requested;
  if (!HelpFile.empty()) return HelpFile;
  return ApplicationHelpFile();
}

bool THelpManager::ShowTableOfContents() {
  std::vector<std::shared_ptr<THelpViewer>> able;
  for (const auto& v : viewers_)
    if (v->CanShowTableOfContents()) able.push_back(v);
  if (able.empty()) return false;
  size_t pick = 0;
  if (able.size() > 1 && selector_) {
    std::vector<std::string> names;
    for (const auto& v : able) names.push_back(v->GetViewerName());
    pick = static_cast<size_t>(std::clamp(selector_->TableOfContents(names), 0, static_cast<int>(able.size()) - 1));
  }
  able[pick]->ShowTableOfContents();
  return true;
}

bool THelpManager::ShowHelp(const std::string& keyword) {
  std::vector<std::pair<std::shared_ptr<THelpViewer>, std::string>> entries;
  std::vector<std::shared_ptr<THelpViewer>> able;
  for (const auto& v : viewers_)
    if (v->UnderstandsKeyword(keyword) > 0) able.push_back(v);
  if (able.empty()) return false;
  if (able.size() == 1) {
    able[0]->ShowHelp(keyword);
    return true;
  }
  choices_.clear();
  for (const auto& v : able)
    for (std::string& s : v->GetHelpStrings(keyword)) {
      entries.emplace_back(v, s);
      choices_.push_back(std::move(s));
    }
  if (entries.empty()) return false;
  const int pick = selector_ ? selector_->SelectKeyword(choices_) : 0;
  if (pick < 0 || pick >= static_cast<int>(entries.size())) return false;
  entries[static_cast<size_t>(pick)].first->ShowHelp(keyword);
  return true;
}

bool THelpManager::ShowTopic(const std::string& topic) {
  for (const auto& v : viewers_)
    if (v->UnderstandsTopic(topic)) {
      v->DisplayTopic(topic);
      return true;
    }
  return false;
}

bool THelpManager::ShowContext(int context, const std::string& file) {
  for (const auto& v : viewers_)
    if (v->UnderstandsContext(context, file)) {
      v->DisplayHelpByContext(context, file);
      return true;
    }
  return false;
}

void THelpManager::ShutDown() {
  const auto viewers = viewers_;
  for (const auto& v : viewers) v->ShutDown();
  viewers_.clear();
}

// The help system lives as long as the process: libraries unloading at its end still reach it.
THelpManager& HelpSystem() {
  static auto* manager = new THelpManager;
  return *manager;
}

std::string& ApplicationHelpFile() {
  static auto* file = new std::string;
  return *file;
}

std::shared_ptr<TWinHelpTester>& WinHelpTester() {
  static auto* tester = new std::shared_ptr<TWinHelpTester>;
  return *tester;
}

}  // namespace kv::platform
