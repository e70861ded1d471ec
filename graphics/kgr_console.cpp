/*
 * Decides which console answers the graphics statements. The choice is made again at every
 * KgrConsole call from two pointers, an installed one that wins over a default one, with a
 * built-in object answering when both are null. A newly set pointer therefore counts from the next
 * call, while a reference fetched earlier still leads to the old console. Nothing here deletes a
 * console, so it must outlive its time in either pointer.
 */
#include "graphics/kgr_console.h"

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"

namespace kv {

namespace {

// Until the window toolkit puts its console in: GR's size, and waits that end at once with
// their defaults (Enter, a left click where the mouse is).
class THeadlessKgrConsole final : public TKgrConsole {
 public:
  uint16_t PixelWidth() override { return GR() ? static_cast<uint16_t>(GR()->Width()) : 640; }
  uint16_t PixelHeight() override { return GR() ? static_cast<uint16_t>(GR()->Height()) : 480; }
  // Without GR the 640 by 480 fallback gives 80 columns and 30 rows.
  uint16_t Columns() override { return static_cast<uint16_t>(PixelWidth() / 8); }
  uint8_t Rows() override { return static_cast<uint8_t>(PixelHeight() / 16); }
  void SetScreenMode(uint8_t) override {}
  void ShowTextScreen() override {}
  void WaitAnyInput() override {}
  bool KeyPressed() override { return true; }
  void ReadKey(uint8_t& kind, uint8_t& code) override {
    // Kind 2 ends TPicker's loop, so GETPOS finishes at its first pass with key code 13.
    kind = 2;
    code = 13;
  }
  bool ShiftHeld() override { return false; }
  bool MouseClicked() override { return false; }
  bool MouseDown() override { return false; }
  uint8_t WaitMouseClick() override { return 1; }
  void SetMousePos(int32_t x, int32_t y) override {
    x_ = static_cast<uint16_t>(x < 0 ? 0 : x);
    y_ = static_cast<uint16_t>(y < 0 ? 0 : y);
  }
  uint16_t MouseX() override { return x_; }
  uint16_t MouseY() override { return y_; }
  bool MouseEnabled() override { return false; }
  void HidePointer() override {}
  void ShowPointer() override {}
  int32_t DisplayClientWidth() override { return PixelWidth(); }
  int32_t DisplayClientHeight() override { return PixelHeight(); }
  intptr_t SaveScreenRect(int32_t, int32_t, int32_t, int32_t) override { return 0; }
  void RestoreScreenRect(intptr_t& saved, bool free) override {
    if (free) saved = 0;
  }
  void WriteAt(std::string_view, int32_t, int32_t, uint8_t) override {}
  uint8_t CharColour() override { return 14; }
  uint8_t BackColour() override { return 0; }

 private:
  uint16_t x_ = 0, y_ = 0;
};

THeadlessKgrConsole headless;
TKgrConsole* byDefault = nullptr;
TKgrConsole* installed = nullptr;

}  // namespace

TKgrConsole& KgrConsole() {
  if (installed) return *installed;
  return byDefault ? *byDefault : headless;
}

// Returns the installed pointer alone, null when the default or headless console was answering, so
// handing the result back restores the earlier state.
TKgrConsole* SetKgrConsole(TKgrConsole* console) {
  TKgrConsole* previous = installed;
  installed = console;
  return previous;
}

void SetDefaultKgrConsole(TKgrConsole* console) { byDefault = console; }

}  // namespace kv
