#include "graphics/graphics_subsystems.h"

#include "graphics/console_input.h"
#include "graphics/display_form.h"
#include "graphics/kgr_module.h"
#include "graphics/kt_message_dialog.h"
#include "platform/qt_dialog.h"
#include "runtime/vm/console.h"

namespace kv {
namespace {

// Stands for the display console until it is first used, so that installing it (at library
// load) makes no window, surface or application object yet.
class TDeferredDisplayConsole final : public TConsole {
 public:
  void ApIInit() override {
    DisplayConsole().ApIInit();
    // Where dialog windows reach a person, message boxes and error reports show in the
    // system's own dialog; batch and offscreen runs keep the platform's answerable boxes.
    static bool ownDialogs = false;
    if (!ownDialogs && platform::DialogWindowsAvailable()) {
      InstallKtMessageDialog();
      ownDialogs = true;
    }
  }
  void ApIClose() override {
    if (LiveDisplayConsole()) LiveDisplayConsole()->ApIClose();
  }
  bool DisplayExists() const override { return LiveDisplayConsole() && LiveDisplayConsole()->DisplayExists(); }
  void HideDisp() override {
    if (LiveDisplayConsole()) LiveDisplayConsole()->HideDisp();
  }
  void ShowDisp() override {
    if (LiveDisplayConsole()) LiveDisplayConsole()->ShowDisp();
  }
  void ProcessMessages() override {
    if (LiveDisplayConsole()) LiveDisplayConsole()->ProcessMessages();
  }
  void ApIWrite(std::string_view text) override { DisplayConsole().ApIWrite(text); }
  void ApIWriteLn(std::string_view text) override { DisplayConsole().ApIWriteLn(text); }
  void ApIWriteAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute) override {
    DisplayConsole().ApIWriteAt(text, column, row, attribute);
  }
  bool ApIReadLine(std::string& text, std::int32_t column, std::int32_t row, TKeyFilter filter,
                   const TExitKeys& exitKeys, int backColour, int charColour, int width) override {
    return DisplayConsole().ApIReadLine(text, column, row, filter, exitKeys, backColour, charColour, width);
  }
  void ClearScreen() override { DisplayConsole().ClearScreen(); }
  void SetTextColours(int charColour, int backColour) override {
    DisplayConsole().SetTextColours(charColour, backColour);
  }
  int CharColour() const override { return DisplayConsole().CharColour(); }
  int BackColour() const override { return DisplayConsole().BackColour(); }
  std::int32_t CursorColumn() const override { return DisplayConsole().CursorColumn(); }
  std::int32_t CursorRow() const override { return DisplayConsole().CursorRow(); }

  // The form as the exported run-time API reaches it (nothing while there is none).
  void SetCaption(std::string_view text) override {
    if (TDisp* d = Form()) d->SetCaption(text);
  }
  std::string Caption() const override {
    TDisp* d = Form();
    return d ? d->Caption() : std::string();
  }
  void* WindowHandle() const override {
    TDisp* d = Form();
    return d ? &d->Window() : nullptr;
  }
  void FocusDisp() override {
    if (TDisp* d = Form(); d && d->Visible()) d->Focus();
  }
  std::int32_t DispLeft() const override {
    TDisp* d = Form();
    return d ? d->Left() : 0;
  }
  std::int32_t DispTop() const override {
    TDisp* d = Form();
    return d ? d->Top() : 0;
  }
  void ApIPlaceWindow(std::int32_t left, std::int32_t top) override {
    if (Form()) LiveDisplayConsole()->ApIPlaceWindow(left, top);
  }
  void ReleaseWaits() override { ReleaseConsoleWaits(); }
  void ResetWaits() override { ResetConsoleInput(); }

 private:
  static TDisp* Form() {
    TDisplayConsole* c = LiveDisplayConsole();
    return c ? c->Disp() : nullptr;
  }
};

}  // namespace

void InstallGraphicsSubsystems() {
  static TDeferredDisplayConsole console;
  SetConsole(&console);
  InstallKgrModule();
}

}  // namespace kv
