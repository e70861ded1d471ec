#include "graphics/kgr_console.h"

#include <cstdio>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"

namespace kv {

namespace {

// No display: the console is as large as GR, and a key wait is answered with Enter at once
// (said once on standard error) so that nothing waits for a person who is not there.
class TNoDisplayConsole final : public TKgrConsole {
 public:
  uint16_t PixelWidth() override { return GR() ? static_cast<uint16_t>(GR()->Width()) : 640; }
  uint16_t PixelHeight() override { return GR() ? static_cast<uint16_t>(GR()->Height()) : 480; }
  uint16_t Columns() override { return static_cast<uint16_t>(PixelWidth() / 8); }
  uint8_t Rows() override { return static_cast<uint8_t>(PixelHeight() / 16); }
  void SetScreenMode(uint8_t) override {}
  void ShowTextScreen() override {}
  void WaitAnyInput() override {}
  bool KeyPressed() override { return true; }
  void ReadKey(uint8_t& kind, uint8_t& code) override {
    if (!told_) {
      std::fputs("KGR: no console for key input, Enter taken\n", stderr);
      told_ = true;
    }
    kind = 2;
    code = 13;
  }
  bool ShiftHeld() override { return false; }
  bool MouseClicked() override { return false; }
  bool MouseDown() override { return false; }
  uint8_t WaitMouseClick() override { return 1; }
  void SetMousePos(int32_t, int32_t) override {}
  uint16_t MouseX() override { return 0; }
  uint16_t MouseY() override { return 0; }
  bool MouseEnabled() override { return false; }
  void HidePointer() override {}
  void ShowPointer() override {}
  int32_t DisplayClientWidth() override { return PixelWidth(); }
  int32_t DisplayClientHeight() override { return PixelHeight(); }
  intptr_t SaveScreenRect(int32_t, int32_t, int32_t, int32_t) override { return 0; }
  void RestoreScreenRect(intptr_t& saved, bool) override { saved = 0; }
  void WriteAt(std::string_view, int32_t, int32_t, uint8_t) override {}
  uint8_t CharColour() override { return 7; }
  uint8_t BackColour() override { return 0; }

 private:
  bool told_ = false;
};

TNoDisplayConsole noDisplay;
TKgrConsole* installed = nullptr;

}  // namespace

TKgrConsole& KgrConsole() { return installed ? *installed : noDisplay; }

TKgrConsole* SetKgrConsole(TKgrConsole* console) {
  TKgrConsole* previous = installed;
  installed = console;
  return previous;
}

}  // namespace kv
