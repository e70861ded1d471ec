#include "shell/console/run_time_console.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "graphics/current_view.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_view.h"
#include "graphics/kt_message_dialog.h"
#include "graphics/text_grid.h"
#include "graphics/text_panel.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/qt_dialog.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/statement_end.h"
#include "shell/console/console_output.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/display_form.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"

namespace kv {
namespace {

// The display form, made when it waits for its first need.
platform::TForm* Form() {
  TDisp* d = ApIDisp();
  return d ? &d->Form() : nullptr;
}

void Echo(std::string_view text) {
  if (!ConsoleRunner().EchoToStdout) return;
  const std::string utf8 = platform::ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

class TRunTimeConsole final : public TConsole {
 public:
  void ApIInit() override {
    if (DisplayWidth > 0 && DisplayHeight > 0) kv::SetWindSize(DisplayWidth, DisplayHeight);
    kv::ApIInit();
    // Where dialog windows reach a person, message boxes and error reports show in the
    // system's own dialog; batch and offscreen runs keep the platform's answerable boxes.
    static bool ownDialogs = false;
    if (!ownDialogs && platform::DialogWindowsAvailable()) {
      InstallKtMessageDialog();
      ownDialogs = true;
    }
  }
  void ApIClose() override { kv::ApIClose(); }
  bool DisplayExists() const override { return ApIDispIfMade() != nullptr || DisplayPending(); }
  void HideDisp() override {
    if (platform::TForm* f = Form()) f->Hide();
  }
  void ShowDisp() override {
    if (platform::TForm* f = Form()) f->Show();
  }
  bool IsEditorDisplay() const override { return ApIInsideCad == 1 || ApIHostKind == hkCadEditor; }
  void ProcessMessages() override {
    TDisp* d = ApIDispIfMade();
    if (!d) {
      // No window of the program exists before its form comes: nothing to pump until then
      // (making the form wakes the pump).
      if (DisplayPending()) ConsolePumpIdle = 1;
      return;
    }
    platform::TForm* f = &d->Form();
    if (f->OnScreen())
      platform::ProcessMessages();
    else if (!platform::DisplayPresent())
      ConsolePumpIdle = 1;  // drawn off screen, the form is never on screen: nothing to pump
  }
  void SetCaption(std::string_view text) override {
    if (platform::TForm* f = Form()) f->SetCaption(text);
  }
  std::string Caption() const override {
    platform::TForm* f = Form();
    return f ? f->Caption() : std::string();
  }
  void* WindowHandle() const override { return Form(); }
  void FocusDisp() override { ApIFocusWindow(); }
  std::int32_t DispLeft() const override {
    platform::TForm* f = Form();
    return f ? f->Left() : 0;
  }
  std::int32_t DispTop() const override {
    platform::TForm* f = Form();
    return f ? f->Top() : 0;
  }
  void ApIPlaceWindow(std::int32_t left, std::int32_t top) override { kv::ApIPlaceWindow(left, top); }
  void ReleaseWaits() override { ReleaseConsoleWaits(); }
  void ResetWaits() override { ResetConsoleInput(); }

  void ApIWrite(std::string_view text) override {
    Echo(text);
    kv::ApIWrite(text);
  }
  void ApIWriteLn(std::string_view text) override {
    Echo(text);
    Echo("\n");
    kv::ApIWriteLn(text);
  }
  void ApIWriteAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute) override {
    // An empty text places the console cursor (PRINT's column and row moves).
    if (text.empty()) {
      if (TTextGrid* grid = ConsoleText()) grid->GotoXY(column, row);
      return;
    }
    kv::ApIWriteAt(text, column, row, attribute);
  }
  bool ApIReadLine(std::string& text, std::int32_t column, std::int32_t row, TKeyFilter filter,
                   const TExitKeys& exitKeys, int backColour, int charColour, int width) override {
    column = std::max(column, 1);
    row = std::max(row, 1);
    if (width <= 0) width = std::max<std::int32_t>(ApIColumns - column + 1, 1);
    if (TConsoleRunner& runner = ConsoleRunner(); runner.LineSource) {
      std::string line;
      if (EndOfWork || !runner.LineSource(line)) {
        EndOfWork = 1;
        return false;
      }
      text.clear();
      for (char c : line)
        if (!filter || filter(c)) text += c;
      LineEdit().ShowText(text, (column - 1) * ApICellWidth, (row - 1) * ApICellHeight, width * ApICellWidth,
                          ApIPalette(charColour), ApIPalette(backColour), {});
      ApIKeyKind = 2;
      ApIKeyCode = 0x0D;
      return true;
    }
    TLineKeyFilter keys;
    if (filter) keys = [filter](char c) { return filter(c) ? c : '\0'; };
    kv::ApIReadLine(text, column, row, width, static_cast<std::uint8_t>(charColour),
                    static_cast<std::uint8_t>(backColour), exitKeys, nullptr, keys);
    Echo(text);
    Echo("\n");
    return !EndOfWork;
  }
  void ClearScreen() override {
    if (TTextGrid* grid = ConsoleText()) grid->Clear();
  }
  void SetTextColours(int charColour, int backColour) override {
    ApITextColour = static_cast<std::uint8_t>(charColour & 15);
    ApIBackColour = static_cast<std::uint8_t>(backColour & 15);
    if (TTextGrid* p = ConsoleText()) {
      p->ColorChr = ApIPalette(ApITextColour);
      p->SetBackColor(ApIPalette(ApIBackColour));
    }
  }
  int CharColour() const override { return ApITextColour; }
  int BackColour() const override { return ApIBackColour; }
  std::int32_t CursorColumn() const override {
    const TTextGrid* grid = ConsoleText();
    return grid ? grid->CursorColumn() : 1;
  }
  std::int32_t CursorRow() const override {
    const TTextGrid* grid = ConsoleText();
    return grid ? grid->CursorRow() : 1;
  }
  std::int32_t Columns() const override { return ApIColumns; }
};

// The KGR module's console. Before any set-up the sizes are GR's.
class TRunTimeKgrConsole final : public TKgrConsole {
 public:
  uint16_t PixelWidth() override {
    if (ApIWindowWidth) return ApIWindowWidth;
    return GR() ? static_cast<uint16_t>(GR()->Width()) : 640;
  }
  uint16_t PixelHeight() override {
    if (ApIWindowWidth) return ApIWindowHeight;
    return GR() ? static_cast<uint16_t>(GR()->Height()) : 480;
  }
  uint16_t Columns() override { return ApIColumns ? ApIColumns : static_cast<uint16_t>(PixelWidth() / 8); }
  uint8_t Rows() override { return ApIRows ? ApIRows : static_cast<uint8_t>(PixelHeight() / 16); }
  void SetScreenMode(uint8_t mode) override { ApISetScreenMode(mode); }
  void ShowTextScreen() override { kv::ShowTextScreen(); }
  void WaitAnyInput() override { ApIWaitAnyInput(); }
  bool KeyPressed() override { return ApIKeyPressed(); }
  void ReadKey(uint8_t& kind, uint8_t& code) override {
    ApIReadKey();
    kind = ApIKeyKind;
    code = ApIKeyCode;
  }
  bool ShiftHeld() override { return (Keyboard().Shift & platform::ssShift) != 0; }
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
    platform::TForm* f = Form();
    return f ? f->ClientWidth() : PixelWidth();
  }
  int32_t DisplayClientHeight() override {
    platform::TForm* f = Form();
    return f ? f->ClientHeight() : PixelHeight();
  }
  intptr_t SaveScreenRect(int32_t column, int32_t row, int32_t length, int32_t height) override {
    if (!ApIScreenMode) return 0;
    std::unique_ptr<TApIScreenSave> save;
    ApISaveScreenRect(save, column, row, height, length);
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
    kv::ApIWriteAt(text, column, row, attribute);
  }
  uint8_t CharColour() override { return ApITextColour; }
  uint8_t BackColour() override { return ApIBackColour; }

 private:
  std::map<intptr_t, std::unique_ptr<TApIScreenSave>> saves_;
  intptr_t lastId_ = 0;
};

}  // namespace

TConsoleRunner& ConsoleRunner() {
  static TConsoleRunner runner;
  return runner;
}

TConsole& RunTimeConsole() {
  static TRunTimeConsole console;
  return console;
}

TKgrConsole& RunTimeKgrConsole() {
  static TRunTimeKgrConsole console;
  return console;
}

void InstallConsole() {
  SetConsole(&RunTimeConsole());
  SetDefaultKgrConsole(&RunTimeKgrConsole());
}

}  // namespace kv
