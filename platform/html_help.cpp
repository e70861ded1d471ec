/*
 * Answers help requests out of compiled help files. HtmlHelpA splits its file text into file and
 * topic, WindowOf finds or opens that file's THelpWindow, and the window reads a page from its
 * TChmFile, or builds a list of links from a sitemap, and hands it to its view. A link followed in
 * the view comes back through the handler and takes the same route as a requested topic. The map
 * of windows has no lock, so requests from other threads are turned away or, for closing, handed
 * over.
 */
#include "platform/html_help.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "platform/chm_file.h"

namespace kv::platform {

// The text-browser window (qt_html_help.cpp).
std::unique_ptr<THelpView> MakeHelpView();
// Runs `job` on the user-interface thread and waits for it; false when there is no such
// thread to ask (no application object), and the job did not run.
bool RunOnUiThread(void (*job)());

namespace {

// Works byte for byte, so the result is as long as the input and a position found in it also holds
// in the original; ShowTopic relies on this. The cast keeps negative char values away from
// std::tolower, which is undefined for them.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string TrimBlanks(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

// "a/b/../c.htm" relative to the folder of `from`.
std::string Resolve(const std::string& from, std::string link) {
  const size_t hash = link.find('#');
  if (hash != std::string::npos) link.resize(hash);
  if (!link.empty() && link[0] == '/') return link.substr(1);
  std::string base = from.substr(0, from.find_last_of('/') + 1);
  // Each "../" takes one folder off the base. From "a/b/x.htm" the base is "a/b/"; the search
  // skips its final slash and leaves "a/", so "../c.htm" becomes "a/c.htm". Once the base is
  // empty, further steps up are dropped.
  while (link.rfind("../", 0) == 0) {
    link.erase(0, 3);
    if (!base.empty()) base.erase(base.find_last_of('/', base.size() - 2) + 1);
  }
  return base + link;
}

std::string HtmlText(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

class THelpWindow {
 public:
  THelpWindow(std::string file, std::unique_ptr<TChmFile> chm) : file_(std::move(file)), chm_(std::move(chm)) {}

  bool ShowTopic(const std::string& path) {
    const std::optional<std::string> page = chm_->Read("/" + path);
    if (!page) return false;
    std::string title = path;
    // Tags are found in the lower-case copy, but the title is cut from the page as written; 7 is
    // the length of the opening tag. Without both tags in order, the path stays the title.
    const std::string lower = Lower(*page);
    const size_t t = lower.find("<title>"), te = lower.find("</title>");
    if (t != std::string::npos && te != std::string::npos && te > t) title = page->substr(t + 7, te - t - 7);
    Show(path, title, *page);
    return true;
  }

  // A list of links to the sitemap's entries, under the file's title.
  bool ShowList(const std::string& topic, const std::string& sitemapFile) {
    if (sitemapFile.empty()) return false;
    const std::optional<std::string> sitemap = chm_->Read("/" + sitemapFile);
    if (!sitemap) return false;
    std::string html = "<html><body><h1>" + HtmlText(chm_->Title()) + "</h1><ul>";
    // The leading slash makes Resolve take each link from the root of the file, whatever topic_
    // holds at the time.
    for (const TSitemapEntry& e : ParseSitemap(*sitemap))
      html += "<li><a href=\"/" + HtmlText(e.Local) + "\">" + HtmlText(e.Name) + "</a></li>";
    html += "</ul></body></html>";
    Show(topic, chm_->Title(), html);
    return true;
  }

  bool ShowKeyword(const std::string& keyword) {
    const std::optional<std::string> sitemap = chm_->IndexFile().empty() ? std::nullopt : chm_->Read("/" + chm_->IndexFile());
    // The first entry that matches and whose page can be read wins. An empty keyword or no such
    // entry falls through to the whole list.
    if (sitemap && !keyword.empty())
      for (const TSitemapEntry& e : ParseSitemap(*sitemap))
        if (Lower(e.Name) == Lower(keyword) && ShowTopic(e.Local)) return true;
    return ShowList("#index", chm_->IndexFile());
  }

  bool ShowContext(uint32_t context) {
    const std::optional<std::string> topic = chm_->ContextTopic(context);
    return topic && ShowTopic(*topic);
  }

  THelpWindowState State() const { return {file_, topic_, title_, html_}; }
  const TChmFile& Chm() const { return *chm_; }

 private:
  // The topic is stored before the page is shown because the link handler resolves relative links
  // against it. The view is made only once there is a page to show.
  void Show(const std::string& topic, const std::string& title, const std::string& html) {
    topic_ = topic;
    title_ = title;
    html_ = html;
    if (!view_) {
      view_ = MakeHelpView();
      // The view keeps a bare pointer to this window. The map holds windows by unique_ptr, so the
      // address stays the same while other windows are added.
      view_->SetLinkHandler(
          [](void* w, const std::string& link) {
            auto* self = static_cast<THelpWindow*>(w);
            self->ShowTopic(Resolve(self->topic_, link));
          },
          this);
    }
    view_->Show(title_, html_);
  }

  std::string file_;
  std::unique_ptr<TChmFile> chm_;
  std::unique_ptr<THelpView> view_;
  std::string topic_, title_, html_;
};

// Help windows by file name (letter case ignored); touched on the user-interface thread only.
// Never freed: the windows may outlive the static objects the process ends with.
std::map<std::string, std::unique_ptr<THelpWindow>>& Windows() {
  static auto* windows = new std::map<std::string, std::unique_ptr<THelpWindow>>;
  return *windows;
}

// Files are keyed in lower case, so "A.chm" and "a.CHM" share one window, opened under the first
// spelling. A failed open stores nothing, and the next request tries again.
THelpWindow* WindowOf(const std::string& file) {
  auto& windows = Windows();
  const std::string key = Lower(file);
  if (auto it = windows.find(key); it != windows.end()) return it->second.get();
  std::unique_ptr<TChmFile> chm = TChmFile::Open(file);
  if (!chm) return nullptr;
  return (windows[key] = std::make_unique<THelpWindow>(file, std::move(chm))).get();
}

void CloseAll() { Windows().clear(); }

}  // namespace

void* HtmlHelpA(void*, const char* fileText, unsigned command, uintptr_t data) {
  try {
    // Comes before the null check because closing needs no file.
    if (command == HH_CLOSE_ALL) {
      if (CurrentThreadIsUiThread()) CloseAll();
      else RunOnUiThread(&CloseAll);
      return nullptr;
    }
    if (!fileText || !CurrentThreadIsUiThread()) return nullptr;
    std::string file = fileText, topic;
    // "file::/topic>window": the window name is ignored, one window serves each file.
    if (const size_t gt = file.find('>'); gt != std::string::npos) file.resize(gt);
    // "help.chm :: /html/a.htm" gives the file "help.chm" and the topic "html/a.htm"; the slash
    // goes because ShowTopic adds its own.
    if (const size_t sep = file.find("::"); sep != std::string::npos) {
      topic = TrimBlanks(file.substr(sep + 2));
      file = TrimBlanks(file.substr(0, sep));
      if (!topic.empty() && topic[0] == '/') topic.erase(0, 1);
    }
    THelpWindow* w = WindowOf(file);
    if (!w) return nullptr;
    bool shown = false;
    switch (command) {
      case HH_DISPLAY_TOPIC:
        shown = w->ShowTopic(topic.empty() ? w->Chm().DefaultTopic() : topic);
        break;
      case HH_DISPLAY_TOC:
        shown = w->ShowList("#contents", w->Chm().ContentsFile());
        break;
      case HH_DISPLAY_INDEX:
        shown = w->ShowKeyword(data ? reinterpret_cast<const char*>(data) : "");
        break;
      case HH_HELP_CONTEXT:
        shown = w->ShowContext(static_cast<uint32_t>(data));
        break;
      default:
        break;
    }
    return shown ? w : nullptr;
  } catch (...) {
    return nullptr;
  }
}

void* BuiltInModuleEntry(std::string_view module, std::string_view name) {
  if (Lower(module) == "hhctrl.ocx" && name == "HtmlHelpA") return reinterpret_cast<void*>(&HtmlHelpA);
  return nullptr;
}

std::vector<THelpWindowState> HelpWindows() {
  std::vector<THelpWindowState> out;
  if (!CurrentThreadIsUiThread()) return out;
  for (const auto& [key, w] : Windows()) out.push_back(w->State());
  return out;
}

}  // namespace kv::platform
