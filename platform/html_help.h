#pragma once
// The platform's HTML help module, "HHCTRL.OCX": HtmlHelpA shows compiled help files (.chm) in
// help windows, one per file, over a text browser. It is built in: asking for the module by
// name finds it without loading any file.
//
// Commands: 0 a topic (file "help.chm::/html/a.htm", blanks around "::" allowed), 1 the
// contents, 2 the index at a keyword (data: the keyword text), 15 a context number through the
// file's context map (data: the number), 18 close every help window. Off the user-interface
// thread, 18 only asks that thread to close them and waits until it has.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

enum : unsigned {
  HH_DISPLAY_TOPIC = 0x0,
  HH_DISPLAY_TOC = 0x1,
  HH_DISPLAY_INDEX = 0x2,
  HH_HELP_CONTEXT = 0xF,
  HH_CLOSE_ALL = 0x12,
};

// The help window of the file, null when the file, topic or context cannot be shown
// (HH_CLOSE_ALL answers null too).
void* HtmlHelpA(void* caller, const char* file, unsigned command, uintptr_t data);
using THtmlHelpA = void* (*)(void* caller, const char* file, unsigned command, uintptr_t data);

// The built-in module's export by name ("HtmlHelpA"); null for any other module or name.
void* BuiltInModuleEntry(std::string_view module, std::string_view name);

// The thread of the application object (any thread while there is none).
bool CurrentThreadIsUiThread();

// What each open help window shows, for tests and batch runs.
struct THelpWindowState {
  std::string File;   // as the request named it
  std::string Topic;  // the file's path of the page ("html/a.htm"); "#contents" or "#index" for those
  std::string Title;
  std::string Html;   // the page as shown
};
std::vector<THelpWindowState> HelpWindows();

// The view a help window shows its page in (the text browser; tests see only the state).
class THelpView {
 public:
  virtual ~THelpView() = default;
  virtual void Show(const std::string& title, const std::string& html) = 0;
  // A link of the page leads to this path inside the file.
  virtual void SetLinkHandler(void (*follow)(void* window, const std::string& path), void* window) = 0;
};

}  // namespace kv::platform
