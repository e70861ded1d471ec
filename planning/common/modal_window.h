#pragma once
// What the common library's windows share: a form with buttons that close it with their modal
// result, shown modally and answerable in a batch run. KV_KEYS drives the window as a person
// would ("{Press Caption}" presses a button or a menu item, clicks go to the window's view,
// keys to its focused edit); without it an item of KV_ANSWERS is the answer (a button's caption
// or modal result, or what the window takes as its value); without either, on no display the
// window is cancelled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/form.h"

namespace kv::planning {

constexpr int mrNone = 0, mrOk = 1, mrCancel = 2;

class TModalWindow {
 public:
  TModalWindow();
  virtual ~TModalWindow();
  TModalWindow(const TModalWindow&) = delete;
  TModalWindow& operator=(const TModalWindow&) = delete;

  platform::TForm& Form() { return form_; }
  // Shows the window until a modal result is set or it hides; the result (mrCancel when it
  // was closed otherwise).
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result);
  // A press of what shows `caption` (buttons, then the window's own); false when nothing does.
  bool Press(const std::string& caption);
  // The hint of the button showing `caption`; empty when there is none.
  std::string ButtonHint(const std::string& caption) const;
  // The window as the screen shows it.
  platform::TBitmap Picture() const { return form_.Picture(); }

 protected:
  // A button on the form closing it with `result` (mrNone: only its OnClick).
  platform::TButtonControl& AddButton(const std::string& caption, int left, int top, int width, int height,
                                      int result);
  // Other things a press reaches (menu items, check boxes); false when none shows the caption.
  virtual bool PressOwn(const std::string& /*caption*/) { return false; }
  // A scripted answer that is no button's: false when the window cannot take it.
  virtual bool Answer(const std::string& /*text*/) { return false; }
  // Where the script's keys go and where its clicks land.
  virtual void SendKey(std::uint16_t vk, unsigned shift, char ansi) { form_.SendKey(vk, shift, ansi); }
  virtual platform::TCanvasControl* ClickView() { return nullptr; }
  // The modal loop starts (the window is shown).
  virtual void Shown() {}

  platform::TForm form_;
  std::vector<std::unique_ptr<platform::TButtonControl>> buttons_;
  int modalResult_ = mrNone;

 private:
  bool TakeScriptedAnswer();
};

// The host program's window owns the next window (the run-time's GetHandle).
void OwnByHostWindow(platform::TForm& form);
// The top-left corner 10 pixels left of and below the mouse pointer; with `keepOnScreen`
// pulled back onto the work area as the lists and the date window do.
void PlaceAtMouse(platform::TForm& form, bool keepOnScreen);

}  // namespace kv::planning
