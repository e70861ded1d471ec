#include "shell/console/display_form.h"

#include <algorithm>

#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/qt_dialog.h"
#include "platform/virtual_keys.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "shell/console/console_state.h"
#include "shell/console/keyboard.h"

namespace kv {

TShellCloseLink ShellCloseLink;

namespace {

constexpr int kShellModule = 13;

}  // namespace

void FitFormToConsole(platform::TForm& form) {
  form.SetScrollBarsVisible(false, false);
  form.SetConstraints({});
  const int width = form.Width() + ApIWindowWidth - form.ScrollBoxClientWidth();
  const int height = form.Height() + ApIWindowHeight - form.ScrollBoxClientHeight();
  form.SetBounds(form.Left(), form.Top(), width, height);
  form.SetConstraints({0, 0, form.Width(), form.Height()});
  const platform::TPoint screen = platform::ScreenSize();
  form.SetBounds(form.Left(), form.Top(), std::min(form.Width(), screen.x), std::min(form.Height(), screen.y));
  form.SetScrollBarsVisible(true, true);
}

TDisp::TDisp() {
  form_.SetBounds(0, 0, kDispClientWidth, kDispClientHeight);
  form_.SetCaption("KAVRO");
  // Placed and hidden before it joins the form: a button shown without a size of its own
  // would measure its caption, and with it load the fonts, when the form is made.
  exitButton_.SetBounds(16, 8, 75, 25);
  exitButton_.SetCaption("ButtonForExitDBGrid");
  exitButton_.SetVisible(false);
  exitButton_.SetParentWindow(form_.ScrollBox());
  exitButton_.OnEnter = [this] { ButtonForExitDBGridEnter(); };
  form_.Events.CloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  form_.Events.Close = [this] { FormClose(); };
  form_.Events.Resize = [this] { FormResize(); };
  FormCreate();
}

TDisp::~TDisp() { form_.Events = {}; }

void TDisp::FormCreate() {
  FitFormToConsole(form_);
  // The host executable's icon, when it has one.
  using TIcon = platform::HICON (*)();
  if (auto icon = reinterpret_cast<TIcon>(platform::GetProcAddress(platform::ExecutableModule(), "KV_GetApplicationIcon")))
    form_.SetIcon(icon());
  CloseSent = false;
}

void TDisp::FormCloseQuery(bool& canClose) {
  canClose = false;
  // A SHELL event loop takes the request as its exit message, once.
  if (!CloseSent && ModuleTable[kShellModule].Running && ShellCloseLink.InDispatch && ShellCloseLink.InDispatch()) {
    if (ShellCloseLink.PostExit) ShellCloseLink.PostExit();
    CloseSent = true;
    return;
  }
  // A program with a handler for message -1 decides itself.
  if (TKTActionManager* queue = ActionManager(); queue && !queue->HandlerNames(-1).empty()) {
    ReleaseConsoleWaits();
    queue->PostMessage(-1, nullptr);
    EventPending = 1;
    return;
  }
  // "Interrupt the program?"
  if (platform::MessageBox("\xcf\xf0\xe5\xf0\xe2\xe0\xf2\xfc \xe2\xfb\xef\xee\xeb\xed\xe5\xed\xe8\xe5 "
                           "\xef\xf0\xee\xe3\xf0\xe0\xec\xec\xfb ?",
                           form_.Caption(), platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES) {
    EndOfWork = 1;
    ReleaseConsoleWaits();
  }
}

void TDisp::FormClose() { QelStopAllModules(); }

void TDisp::FormResize() {
  const platform::TSizeConstraints& k = form_.Constraints();
  if (form_.Width() != k.maxWidth || form_.Height() != k.maxHeight) return;
  // Recomputed by hiding and showing them.
  const bool h = form_.HorzScrollBarVisible(), v = form_.VertScrollBarVisible();
  form_.SetScrollBarsVisible(false, false);
  form_.SetScrollBarsVisible(h, v);
}

void TDisp::ButtonForExitDBGridEnter() {
  TKeyboard& k = Keyboard();
  k.Key = platform::VK_TAB;
  k.Shift = 0;
  k.KeyWaiting = true;
  if (TKGRView* view = ApICurrentView(); view && !platform::WindowFocused(view->NativeWindow()))
    platform::FocusWindow(view->NativeWindow());
}

}  // namespace kv
