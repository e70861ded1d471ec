#pragma once
// The pointer of a test's own X server (x_server.h) moved and its buttons pressed through the
// server's test extension, as a person's mouse would: the libraries are loaded when first
// used, and a server or library that is missing makes the calls answer false.
#include <dlfcn.h>

#include <string>

namespace kv::test {

class TXPointer {
 public:
  explicit TXPointer(const std::string& display) {
    x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    xtst_ = x11_ ? dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!xtst_) return;
    open_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
    sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(x11_, "XSync"));
    motion_ = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(xtst_, "XTestFakeMotionEvent"));
    button_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeButtonEvent"));
    if (open_ && close_ && sync_ && motion_ && button_) display_ = open_(display.c_str());
  }
  ~TXPointer() {
    if (display_) close_(display_);
    if (xtst_) dlclose(xtst_);
    if (x11_) dlclose(x11_);
  }
  TXPointer(const TXPointer&) = delete;
  TXPointer& operator=(const TXPointer&) = delete;

  bool Usable() const { return display_ != nullptr; }
  // The pointer to the screen point (x, y).
  bool MoveTo(int x, int y) { return display_ && motion_(display_, -1, x, y, 0) && Sync(); }
  // The left button held down or let go where the pointer is; between the two a move drags.
  bool Press() { return display_ && button_(display_, 1, 1, 0) && Sync(); }
  bool Release() { return display_ && button_(display_, 1, 0, 0) && Sync(); }
  // The left button pressed and released `times` times in a row where the pointer is.
  bool Click(int times = 1) {
    if (!display_) return false;
    for (int k = 0; k < times; ++k)
      if (!button_(display_, 1, 1, 0) || !button_(display_, 1, 0, 0)) return false;
    return Sync();
  }
  // The wheel turned where the pointer is by `notches`: positive away from the person (X's
  // button 4), negative towards them (button 5).
  bool Wheel(int notches) {
    if (!display_) return false;
    const unsigned button = notches > 0 ? 4 : 5;
    for (int k = 0; k < (notches > 0 ? notches : -notches); ++k)
      if (!button_(display_, button, 1, 0) || !button_(display_, button, 0, 0)) return false;
    return Sync();
  }

 private:
  bool Sync() {
    sync_(display_, 0);
    return true;
  }
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* display_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
  int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
};

}  // namespace kv::test
