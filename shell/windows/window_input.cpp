// Who gets the current event of a window: its handler subroutine, one of its objects or the
// focus logic; and the queries that let a window refuse to be activated or left.
#include "runtime/vm/interpreter_state.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

// Routes the manager's current event within a window. Mouse and key input is offered to the
// children first, and the window's handler gets what they leave; a message goes to the handler
// first and reaches the children only if the answer is not positive. The activation queries preset
// an answer, send a message that may change it, and read it back. Before the post handler runs,
// window and object pointers the manager no longer knows are set to null, an unknown window taking
// its object with it.
void ValidateTarget(TKhiWindowManager& manager, TKhiRect*& window, TKhiRect*& object) {
  if (!window || !manager.InTable(window)) {
    window = nullptr;
    object = nullptr;
    return;
  }
  if (object && manager.NumberOfObject(window, object) <= 0) object = nullptr;
}

namespace {

// The handler call with the message filled for it, the end-of-work check and the outer
// message put back.
std::int32_t CallWindowHandler(TKhiWindowManager& m, TKhiRect* from, TKhiRect* fromObject, TKhiWindow* window,
                               TKhiObject* object, std::int32_t code, std::int32_t index, TKhiObject* callObject) {
  TShellMessage& message = ShellMessage();
  message.SetByObjects(from, fromObject, window, object, code);
  const bool ran = ShellCallHandler(ShellHandlers(), &m, window, callObject, index);
  // The answer must be read before Pop brings the outer message back. A handler that did not run
  // counts as 0, not handled.
  const std::int32_t answer = ran ? message.Ret : 0;
  if (EndOfWork) ShellPostExit(m);
  message.Pop();
  return answer;
}

std::int32_t CodeOf(const TShellEvent& e) {
  switch (e.Kind) {
    case 1: return SH_MOUSEINP;
    case 2: return SH_KEYBINP;
    case 3: return e.Code;
    // Zero means there is nothing to report, and RunWindowHandler then skips the call.
    default: return 0;
  }
}

}  // namespace

// Gives the handler's answer, or 0 when there is no manager, handler or current event.
std::int32_t RunWindowHandler(TKhiWindow* window) {
  TKhiWindowManager* m = window ? window->Manager : nullptr;
  if (!m || window->Handler < 0 || !m->Current) return 0;
  const TShellEvent& e = *m->Current;
  const std::int32_t code = CodeOf(e);
  if (!code) return 0;
  auto* object = dynamic_cast<TKhiObject*>(e.ToObject);
  // An object that is not a child of this window is not passed on to its handler.
  if (object && window->ObjectNumber(object) <= 0) object = nullptr;
  // Only messages have a sender; for mouse and key input both stay null.
  TKhiRect* from = e.Kind == 3 ? e.FromWindow : nullptr;
  TKhiRect* fromObject = e.Kind == 3 ? e.FromObject : nullptr;
  return CallWindowHandler(*m, from, fromObject, window, object, code, window->Handler, object);
}

void TKhiWindow::RunPostEvent() {
  if (!Manager || !Manager->Current || Manager->Current->Kind != 3 || PostHandler < 0) return;
  // Works on a copy, since ValidateTarget clears pointers in place and the current event must stay
  // as it is.
  TShellEvent e = *Manager->Current;
  ValidateTarget(*Manager, e.ToWindow, e.ToObject);
  ValidateTarget(*Manager, e.FromWindow, e.FromObject);
  CallWindowHandler(*Manager, e.FromWindow, e.FromObject, dynamic_cast<TKhiWindow*>(e.ToWindow),
                    dynamic_cast<TKhiObject*>(e.ToObject), e.Code, PostHandler, nullptr);
}

// Runs the handler of the addressed child, or of each child in turn if none is named. Answers 2
// and 4 redraw the child, 3 and 4 end the round, and the last positive answer is returned: 2, 0, 4
// redraws the first and third and gives 4.
std::int32_t TKhiWindow::DeliverMessageToObjects() {
  if (!Manager || !Manager->Current || !First) return 0;
  const TShellEvent& e = *Manager->Current;
  std::int32_t result = 0;
  TNode* node = First;
  // Taken beforehand, so children added by a handler do not lengthen the round.
  const std::int32_t count = ChildCount;
  for (std::int32_t i = 0; i < count && node; ++i, node = node->Next) {
    TKhiObject* o = node->Object;
    if (e.ToObject && e.ToObject != o) continue;
    const std::int32_t answer = o->RunHandler();
    if (answer > 0) result = answer;
    if (answer == 2 || answer == 4) {
      // An inactive window may be partly covered, so its child is drawn with regard to the windows
      // above.
      if (!IsActiveWindow()) {
        Manager->DrawObjectWithOverlap(this, o);
      } else {
        Manager->ClipToWindow(o->Window);
        o->Redraw();
      }
    }
    if (answer == 3 || answer == 4) break;
  }
  return result;
}

std::int32_t TKhiWindow::HandleInput() {
  if (!First || !Manager || !Manager->Current) return 0;
  TShellEvent& e = *Manager->Current;
  TKhiObject* start = Current ? Current : First->Object;
  std::int32_t result = 0;
  if (e.Kind == 3) {
    const std::int32_t answer = RunWindowHandler(this);
    if (answer > 0) return answer;
    return DeliverMessageToObjects();
  }
  if (e.Kind == 2) {
    const bool tab = e.KeyKind == 0 && e.KeyCode == 9;
    const bool backTab = e.KeyKind == 3 && e.KeyCode == 15;
    if (tab || backTab) {
      const TNode* from = FindNode(start);
      const TNode* node = from;
      // ChildCount - 1 steps try every other child once without returning to the start. If all
      // have State 0, the key goes on to the window's handler.
      for (std::int32_t i = 0; node && i < ChildCount - 1; ++i) {
        node = tab ? node->Next : node->Prev;
        if (node->Object->State == 0) continue;
        TKhiObject* o = node->Object;
        if (Current) Current->Unfocus();
        o->SetState(kStateDefault);
        Current = o;
        o->Redraw();
        result = 1;
        break;
      }
    } else if (e.KeyKind == 3 && (e.KeyCode == 80 || e.KeyCode == 72 || e.KeyCode == 75 || e.KeyCode == 77)) {
      if (Current && Current->State != 0 &&
          ((Current->CodeId >= 800 && Current->CodeId <= 899) || ((e.ShiftWord & 2) && e.KeyCode == 80)))
        Current->HandleEvent();
    } else if (Current) {
      // The child's answer is not kept, so result stays 0 and the window's handler sees the key as
      // well.
      Current->HandleEvent();
    }
  } else if (e.Kind == 1) {
    Manager->ClipToWindow(this);
    TKhiObject* hit = nullptr;
    // The first child is tried before the others, which follow from the last back to the second.
    if (First->Object->ScreenRect.Contains(e.X, e.Y)) hit = First->Object;
    for (TNode* node = First->Prev; !hit && node != First; node = node->Prev)
      if (node->Object->ScreenRect.Contains(e.X, e.Y)) hit = node->Object;
    if (hit) {
      // The child's answer is final here: even a 0 does not pass the press to the window's
      // handler.
      if (hit->State != 0 && e.Buttons == 1) return hit->HandleEvent() > 0 ? 1 : 0;
      // A disabled child, or another button state, gets a posted message instead of a direct call,
      // and the input counts as used.
      PostEvent(TShellEvent::Message(nullptr, this, nullptr, hit, SH_MOUSEINP));
      return 1;
    }
  }
  if (result == 0 && (e.Kind == 1 || e.Kind == 2)) return RunWindowHandler(this);
  return result;
}

bool TKhiWindow::QueryActivate(TKhiWindow* old) {
  // PreActivate stands unless a handler changes Answer while the message is sent; without a
  // manager it decides alone.
  Answer = PreActivate;
  if (Manager) {
    TShellEvent e = TShellEvent::Message(old, this, nullptr, nullptr, SH_ACTIVATE);
    ShellSendEvent(*Manager, e);
  }
  return Answer != 0;
}

bool TKhiWindow::QueryDeactivate(TKhiWindow* next) {
  if (!next) return true;
  // The answer is kept in the next window, not in this one, and overwrites whatever was there.
  // With no next window, leaving is always allowed.
  next->Answer = PreDeactivate;
  if (Manager) {
    TShellEvent e = TShellEvent::Message(next, this, nullptr, nullptr, SH_DEACTIVATE);
    ShellSendEvent(*Manager, e);
  }
  return next->Answer != 0;
}

}  // namespace kv
