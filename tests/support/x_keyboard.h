#pragma once
// The keyboard of a test's own X server (x_server.h) typed on through the server's test
// extension, as a person's keys would: keys by their X names ("Return", "z", "slash"), with
// modifiers held down around them. A server or library that is missing makes the calls answer
// false.
#include <dlfcn.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kv::test {

class TXKeyboard {
 public:
  explicit TXKeyboard(const std::string& display) {
    x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    xtst_ = x11_ ? dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!xtst_) return;
    open_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
    sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(x11_, "XSync"));
    keysym_ = reinterpret_cast<unsigned long (*)(const char*)>(dlsym(x11_, "XStringToKeysym"));
    keycode_ = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11_, "XKeysymToKeycode"));
    key_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeKeyEvent"));
    if (open_ && close_ && sync_ && keysym_ && keycode_ && key_) display_ = open_(display.c_str());
  }
  ~TXKeyboard() {
    if (display_) close_(display_);
    if (xtst_) dlclose(xtst_);
    if (x11_) dlclose(x11_);
  }
  TXKeyboard(const TXKeyboard&) = delete;
  TXKeyboard& operator=(const TXKeyboard&) = delete;

  bool Usable() const { return display_ != nullptr; }
  // The key pressed and let go with `modifiers` ("Control_L", "Shift_L") held.
  bool Press(const std::string& key, const std::vector<std::string>& modifiers = {}) {
    if (!display_) return false;
    std::vector<unsigned> held;
    for (const std::string& m : modifiers) held.push_back(Code(m));
    const unsigned code = Code(key);
    if (!code) return false;
    for (unsigned m : held) key_(display_, m, 1, 0);
    key_(display_, code, 1, 0);
    key_(display_, code, 0, 0);
    for (auto m = held.rbegin(); m != held.rend(); ++m) key_(display_, *m, 0, 0);
    sync_(display_, 0);
    // A person's pace: the program takes each key before the next comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return true;
  }
  // One key by its X name, with Shift held when `shifted`.
  bool Key(const std::string& name, bool shifted = false) {
    return shifted ? Press(name, {"Shift_L"}) : Press(name);
  }
  // Plain text of Latin letters, digits, spaces and "/._-" typed key by key, capitals with Shift.
  bool Type(const std::string& text) {
    for (const char c : text) {
      const bool upper = c >= 'A' && c <= 'Z';
      const std::string name = c == '/'   ? "slash"
                               : c == '.' ? "period"
                               : c == '-' ? "minus"
                               : c == '_' ? "minus"
                               : c == ' ' ? "space"
                               : upper    ? std::string(1, static_cast<char>(c - 'A' + 'a'))
                                          : std::string(1, c);
      const bool shifted = upper || c == '_';
      if (!(shifted ? Press(name, {"Shift_L"}) : Press(name))) return false;
    }
    return true;
  }

 private:
  unsigned Code(const std::string& name) { return keycode_(display_, keysym_(name.c_str())); }
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* display_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  unsigned long (*keysym_)(const char*) = nullptr;
  unsigned char (*keycode_)(void*, unsigned long) = nullptr;
  int (*key_)(void*, unsigned, int, unsigned long) = nullptr;
};

}  // namespace kv::test
