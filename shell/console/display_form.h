#pragma once
// The display form TDisp: the run-time's own window for the console. Its client area is the
// scroll box MainScrollBox holding the console surfaces, and the hidden button behind a hosted
// grid; its keys go to the console keyboard (Tab included). Closing it only asks: the close
// query turns the request into the program's own ways of ending (a SHELL exit message, its
// handler of message -1, or a confirmation that ends the work).
#include <memory>

#include "platform/button_control.h"
#include "platform/form.h"

namespace kv {

// How the SHELL module takes a close request while its event loop runs (set by the module).
struct TShellCloseLink {
  bool (*InDispatch)() = nullptr;  // ShellInDispatch is 1
  void (*PostExit)() = nullptr;    // queues SH_EXIT for the window manager
};
extern TShellCloseLink ShellCloseLink;

inline constexpr int kDispClientWidth = 804, kDispClientHeight = 585;

class TDisp {
 public:
  TDisp();
  ~TDisp();
  TDisp(const TDisp&) = delete;
  TDisp& operator=(const TDisp&) = delete;

  platform::TForm& Form() { return form_; }
  platform::TNativeWindow* MainScrollBox() { return form_.ScrollBox(); }
  platform::TButtonControl& ButtonForExitDBGrid() { return exitButton_; }
  bool Visible() const { return form_.Visible(); }

  // A close request has been turned into a SHELL message.
  bool CloseSent = false;

  // The handlers.
  void FormCreate();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void FormResize();
  void ButtonForExitDBGridEnter();

 private:
  platform::TForm form_;
  platform::TButtonControl exitButton_;
};

// Fits the form to the console size: scroll bars off, the form sized so that the scroll box's
// client area is the window size, the maximum size that size, clipped to the screen, bars on.
void FitFormToConsole(platform::TForm& form);

}  // namespace kv
