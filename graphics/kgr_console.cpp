#include "graphics/kgr_console.h"

#include <map>
#include <memory>

#include "graphics/console_input.h"
#include "graphics/current_view.h"
#include "graphics/display_form.h"
#include "graphics/kgr_view.h"

namespace kv {

namespace {

// The display form's console. Without a form (a run with no console start) the sizes are
// GR's and the waits end on their defaults as the console's input does.
class TDisplayKgrConsole final : public TKgrConsole {
 public:
  uint16_t PixelWidth() override {
    if (ApIWindowWidth) return ApIWindowWidth;
    return GR() ? static_cast<uint16_t>(GR()->Width()) : 640;
  }
  uint16_t PixelHeight() override {
    if (ApIWindowWidth) return ApIWindowHeight;
    return GR() ? static_cast<uint16_t>(GR()->Height()) : 480;
  }
  uint16_t Columns() override { return ApIWindowWidth ? ApIColumns : static_cast<uint16_t>(PixelWidth() / 8); }
  uint8_t Rows() override { return ApIWindowWidth ? ApIRows : static_cast<uint8_t>(PixelHeight() / 16); }

  void SetScreenMode(uint8_t mode) override {
    if (LiveDisplayConsole()) ApISetScreenMode(mode);
  }
  void ShowTextScreen() override {
    if (TDisplayConsole* c = LiveDisplayConsole()) c->ShowTextScreen();
  }
  void WaitAnyInput() override { ApIWaitAnyInput(); }

  bool KeyPressed() override { return ApIKeyPressed(); }
  void ReadKey(uint8_t& kind, uint8_t& code) override {
    ApIReadKey();
    kind = ApIKeyKind;
    code = ApIKeyCode;
  }
  bool ShiftHeld() override { return (Keyboard().Shift & 1) != 0; }
  bool MouseClicked() override { return ApIMouseClicked(); }
  bool MouseDown() override { return ApIMouseDown(); }
  uint8_t WaitMouseClick() override {
    ApIWaitMouseClick();
    return (ApIKeyCode & 2) && !(ApIKeyCode & 1) ? 2 : 1;  // from the button mask
  }
  void SetMousePos(int32_t x, int32_t y) override { ApISetMousePos(x, y); }
  uint16_t MouseX() override { return ApIMouseX; }
  uint16_t MouseY() override { return ApIMouseY; }
  bool MouseEnabled() override { return ApIMousePresent != 0; }
  void HidePointer() override { ApIHidePointer(); }
  void ShowPointer() override { ApIShowPointer(); }
  int32_t DisplayClientWidth() override {
    TDisplayConsole* c = LiveDisplayConsole();
    return c && c->Disp() ? c->Disp()->ClientWidth() : PixelWidth();
  }
  int32_t DisplayClientHeight() override {
    TDisplayConsole* c = LiveDisplayConsole();
    return c && c->Disp() ? c->Disp()->ClientHeight() : PixelHeight();
  }

  intptr_t SaveScreenRect(int32_t column, int32_t row, int32_t length, int32_t height) override {
    if (!LiveDisplayConsole()) return 0;
    std::unique_ptr<TApIScreenSave> save;
    ApISaveScreenRect(save, column, row, length, height);
    if (!save) return 0;
    const intptr_t id = ++lastId_;
    saves_[id] = std::move(save);
    return id;
  }
  void RestoreScreenRect(intptr_t& saved, bool free) override {
    const auto it = saves_.find(saved);
    if (it != saves_.end()) {
      ApIRestoreScreenRect(it->second, free);
      if (free) saves_.erase(it);
    }
    if (free) saved = 0;
  }
  void WriteAt(std::string_view text, int32_t column, int32_t row, uint8_t attribute) override {
    if (LiveDisplayConsole()) ApIWriteAt(text, column, row, attribute);
  }
  uint8_t CharColour() override {
    return LiveDisplayConsole() ? static_cast<uint8_t>(LiveDisplayConsole()->CharColour()) : 14;
  }
  uint8_t BackColour() override {
    return LiveDisplayConsole() ? static_cast<uint8_t>(LiveDisplayConsole()->BackColour()) : 0;
  }

 private:
  std::map<intptr_t, std::unique_ptr<TApIScreenSave>> saves_;
  intptr_t lastId_ = 0;
};

TDisplayKgrConsole display;
TKgrConsole* installed = nullptr;

}  // namespace

TKgrConsole& KgrConsole() { return installed ? *installed : display; }

TKgrConsole* SetKgrConsole(TKgrConsole* console) {
  TKgrConsole* previous = installed;
  installed = console;
  return previous;
}

}  // namespace kv
