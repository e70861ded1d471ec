#pragma once
// The top-level windows of a test's own X server (x_server.h) by title, as xwininfo lists them,
// and a window closed as a window manager's close button would (WM_DELETE_WINDOW).
#include <dlfcn.h>

#include <chrono>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/command_output.h"

namespace kv::test {

struct TXWindow {
  unsigned long Id = 0;
  std::string Title;  // UTF-8
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The first top-level window whose title begins with `title`, nothing when none shows.
inline std::optional<TXWindow> FindXWindow(const std::string& display, const std::string& title) {
  int code = 0;
  const std::string tree = CommandOutput("xwininfo -display '" + display + "' -root -children 2>&1", code);
  static const std::regex line(R"re(^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))re");
  std::istringstream in(tree);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (!std::regex_search(text, m, line) || m[2].str().rfind(title, 0) != 0) continue;
    TXWindow w;
    w.Id = std::stoul(m[1].str(), nullptr, 16);
    w.Title = m[2].str();
    w.Width = std::stoi(m[3].str());
    w.Height = std::stoi(m[4].str());
    w.Left = std::stoi(m[5].str());
    w.Top = std::stoi(m[6].str());
    return w;
  }
  return std::nullopt;
}

// Waits up to `ms` for the window to show.
inline std::optional<TXWindow> WaitForXWindow(const std::string& display, const std::string& title, int ms) {
  for (int waited = 0;; waited += 100) {
    if (auto w = FindXWindow(display, title)) return w;
    if (waited >= ms) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// Asks the window to close, as its title bar's close button does.
inline bool CloseXWindow(const std::string& display, unsigned long window) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
  auto atom = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<int (*)(void*, unsigned long, int, long, void*)>(dlsym(x11, "XSendEvent"));
  auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
  bool sent = false;
  if (open && close && atom && send && sync)
    if (void* d = open(display.c_str())) {
      // XClientMessageEvent as Xlib lays it out on 64-bit Linux.
      struct {
        int type;
        unsigned long serial;
        int send_event;
        void* display;
        unsigned long window;
        unsigned long message_type;
        int format;
        long data[5];
      } event{};
      event.type = 33;  // ClientMessage
      event.display = d;
      event.window = window;
      event.message_type = atom(d, "WM_PROTOCOLS", 0);
      event.format = 32;
      event.data[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW", 0));
      union {
        decltype(event) message;
        long pad[24];  // the size of XEvent
      } xevent{};
      xevent.message = event;
      sent = send(d, window, 0, 0, &xevent) != 0;
      sync(d, 0);
      close(d);
    }
  dlclose(x11);
  return sent;
}

// Brings the window above the others, as a click on its title bar would.
inline bool RaiseXWindow(const std::string& display, unsigned long window) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
  auto raise = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(x11, "XRaiseWindow"));
  auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
  bool raised = false;
  if (open && close && raise && sync)
    if (void* d = open(display.c_str())) {
      raised = raise(d, window) != 0;
      sync(d, 0);
      close(d);
    }
  dlclose(x11);
  return raised;
}

}  // namespace kv::test
