#pragma once
// The keyboard of a test's own X server (x_server.h) typed on through the server's test
// extension, as a person's keys would be: the libraries are loaded when first used, and a
// server or library that is missing makes the calls answer false.
#include <dlfcn.h>

#include <chrono>
#include <string>
#include <thread>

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
  // One key by its X name ("Return", "Tab", "Escape", "a"), pressed and let go.
  bool Key(const std::string& name, bool shifted = false) {
    if (!display_) return false;
    const unsigned code = keycode_(display_, keysym_(name.c_str()));
    const unsigned shift = keycode_(display_, keysym_("Shift_L"));
    if (code == 0) return false;
    if (shifted) key_(display_, shift, 1, 0);
    key_(display_, code, 1, 0);
    key_(display_, code, 0, 0);
    if (shifted) key_(display_, shift, 0, 0);
    sync_(display_, 0);
    // A person's pace: the program takes each key before the next comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return true;
  }
  // Letters, digits and '-', '_', '.' typed key by key (capitals with Shift).
  bool Type(const std::string& text) {
    for (char c : text) {
      std::string name(1, c);
      bool shifted = false;
      if (c >= 'A' && c <= 'Z') {
        name = std::string(1, static_cast<char>(c - 'A' + 'a'));
        shifted = true;
      } else if (c == '-') {
        name = "minus";
      } else if (c == '_') {
        name = "minus";
        shifted = true;
      } else if (c == '.') {
        name = "period";
      } else if (c == ' ') {
        name = "space";
      }
      if (!Key(name, shifted)) return false;
    }
    return true;
  }

 private:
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
