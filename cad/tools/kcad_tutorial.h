#pragma once
// The outside tutorial library ("Tutorial\KTTutorial.dll", here Tutorial/libKTTutorial.so in
// the library folder): loaded when the main form is shown, initialised on the first use of the
// menu item, run and stopped by it, and finished on closing. Its window may take a side of the
// screen; the main form is then squeezed to keep clear of it.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/canvas.h"
#include "platform/library.h"

namespace kv::cad {

class TKcadTutorial {
 public:
  TKcadTutorial();
  ~TKcadTutorial();
  TKcadTutorial(const TKcadTutorial&) = delete;
  TKcadTutorial& operator=(const TKcadTutorial&) = delete;

  // The main form's bounds (left, top, right, bottom) as they are and as they are set.
  std::function<platform::TRect()> GetBounds;
  std::function<void(const platform::TRect&)> SetBounds;
  // The menu item: enabled when the library loaded; checked while a tutorial runs.
  std::function<void(bool enabled)> EnableMenuItem;
  std::function<void(bool checked)> CheckMenuItem;

  platform::HMODULE TutorialLib = nullptr;
  bool TutorialStarted = false;
  uint8_t TutorialSide = 0;  // 0 none, 1 left, 2 right, 3 top, 4 bottom
  int32_t TutorialPos = 0;   // the screen coordinate of the tutorial window's inner edge
  int32_t TutorialEdge = 0;  // the main form's own edge on that side before it was squeezed

  // Loads the library from the library folder, by its absolute path only: a library of that
  // name in the current folder is never taken. False when there is none.
  bool Load(const std::string& libraryDir);
  // TFMod2D.ToggleTutorial.
  void ToggleTutorial();
  // KcadTutorialRunChanged.
  void RunChanged(int32_t flag);
  // TFMod2D.ApplyTutorialDock.
  void ApplyTutorialDock(uint8_t side, int32_t position);
  // The main form resized while a side is taken: it keeps clear of the tutorial window.
  void KeepClear(bool maximized, int screenWidth, int screenHeight);
  // The close query: the tutorial is finished when it was started.
  void Finish();
  void Free();

 private:
  template <class F>
  F Entry(const char* name) const {
    return TutorialLib ? reinterpret_cast<F>(platform::GetProcAddress(TutorialLib, name)) : nullptr;
  }
  std::string libraryDir_;
};

}  // namespace kv::cad
