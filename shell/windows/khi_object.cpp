/*
 * Controls take their settings here from a CREATE group or from direct values, answer named
 * property reads and writes, and run their handler subroutines. Handler names are kept as indices
 * into the shared handler table, with -1 meaning none. A handler call takes its source and code
 * from the manager's current event, pushes a message for the call and pops it afterwards. Outgoing
 * events pass through the owning window, which is set when the window adds the control to its
 * child list.
 */
#include "shell/windows/khi_object.h"

#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_state.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

// ScreenRect goes back to window-relative coordinates here, dropping the offset from
// MoveScreenRect, so a control already on screen has to be placed again afterwards.
void TKhiObject::SetBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  TKhiRect::SetBounds(x, y, w, h);
  ScreenRect = {x1, y1, x2, y2};
}

// Reading stops at the first value of the wrong form, and the fields and handler table entries set
// up to then stay as they are.
std::int32_t TKhiObject::Init(TKhiWindow* window, const TStatementArgs& params, std::int32_t defaultWidth,
                              std::int32_t defaultHeight, std::int32_t typeCode, bool readsCodeId,
                              std::string_view defaultCaption) {
  Window = window;
  if (ConstructRect(params, defaultWidth, defaultHeight) == kParamWrongForm) return -1;
  // The built-in caption is cut to 30 characters, while one from CAPTION is read with a limit of
  // 255.
  Caption = std::string(defaultCaption.substr(0, 30));
  std::string text;
  std::int32_t s = ReadStringParam(params, "CAPTION", 255, text);
  if (s == kParamWrongForm) return -1;
  if (s == kParamFound) Caption = text;
  ScreenRect = {x1, y1, x2, y2};
  TypeCode = typeCode;
  double v = 0;
  if (readsCodeId) {
    s = ReadNumberParam(params, "CODEID", v);
    if (s == kParamWrongForm) return -1;
    // The sign is dropped, so CODEID -13 is stored as 13. An absent CODEID gives 0, which CanFocus
    // refuses, so such a control can't take the focus.
    CodeId = s == kParamFound ? BusNumberToInt16(v < 0 ? -v : v) : 0;
  }
  HandlerIndex = -1;
  s = ReadStringParam(params, "HANDLER", 80, text);
  if (s == kParamWrongForm) return -1;
  // An empty HANDLER counts as none: the index stays -1 and the control doesn't become its own
  // default target.
  const bool hasHandler = s == kParamFound && !text.empty();
  if (hasHandler) HandlerIndex = ShellAddHandler(ShellHandlers(), text);
  TKhiWindowManager* manager = ShellManager();
  TargetWindow = window;
  s = ReadNumberParam(params, "TOWIN", v);
  if (s == kParamWrongForm) return -1;
  if (s == kParamFound) TargetWindow = manager ? manager->ShellFindWindow(BusNumberToInt16(v)) : nullptr;
  TargetObject = nullptr;
  s = ReadNumberParam(params, "TOOBJ", v);
  if (s == kParamWrongForm) return -1;
  if (s == kParamFound && TargetWindow) {
    const std::int32_t n = BusNumberToInt16(v);
    // -2 names the control itself without a lookup. If there is no target window, a given TOOBJ is
    // passed over and the handler rule below decides.
    TargetObject = n == -2 ? this : TargetWindow->ObjectByNumber(n);
  } else if (hasHandler) {
    TargetObject = this;
  }
  State = kStateUsual;
  s = ReadStringParam(params, "OLMESSAGE", 255, text);
  if (s == kParamWrongForm) return -1;
  OnlineMessage = s == kParamFound ? text : std::string();
  PostEventIndex = -1;
  s = ReadStringParam(params, "POSTEVENT", 80, text);
  if (s == kParamWrongForm) return -1;
  if (s == kParamFound) PostEventIndex = ShellAddHandler(ShellHandlers(), text);
  s = ReadNumberParam(params, "FLAG", v);
  if (s == kParamWrongForm) return -1;
  if (s == kParamFound) State = static_cast<std::uint8_t>(BusNumberToInt16(v));
  return 0;
}

// Window isn't set here; AddChild or AddObject fills it in, and until then Redraw, Focus and the
// event calls do nothing.
void TKhiObject::InitDirect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view caption,
                            std::int32_t typeCode, std::int32_t codeId, TKhiWindow* targetWindow,
                            TKhiObject* targetObject, std::int32_t handler) {
  TKhiRect::SetBounds(x, y, w, h);
  ScreenRect = {x1, y1, x2, y2};
  Caption = std::string(caption.substr(0, 255));
  TypeCode = typeCode;
  CodeId = codeId;
  TargetWindow = targetWindow;
  TargetObject = targetObject;
  HandlerIndex = handler;
  State = kStateUsual;
  OnlineMessage.clear();
  PostEventIndex = -1;
}

std::int32_t TKhiObject::GetProperty(std::string_view name, TPropValue& value) {
  if (TKhiRect::GetProperty(name, value) == kPropDone) return kPropDone;
  TKhiWindowManager* manager = ShellManager();
  if (name == "SEQNUM") {
    // SEQNUM is the place in the child list counted from 1, found from the control's number. TOOBJ
    // below reports the number itself.
    value = TPropValue::Num(Window ? Window->PositionOfNumber(Window->ObjectNumber(this)) : 0);
  } else if (name == "CODEID") {
    value = TPropValue::Num(CodeId);
  } else if (name == "CAPTION") {
    value = TPropValue::Str(Caption);
  } else if (name == "TOWIN") {
    value = TPropValue::Num(TargetWindow && manager ? manager->WindowNumberOf(TargetWindow) : -1);
  } else if (name == "TOOBJ") {
    value = TPropValue::Num(TargetWindow && TargetObject ? TargetWindow->ObjectNumber(TargetObject) : -1);
  } else if (name == "HANDLER") {
    value = TPropValue::Str(ShellHandlerName(ShellHandlers(), HandlerIndex));
  } else if (name == "POSTEVENT") {
    value = TPropValue::Str(ShellHandlerName(ShellHandlers(), PostEventIndex));
  } else if (name == "OLMESSAGE") {
    value = TPropValue::Str(OnlineMessage);
  } else if (name == "FLAG") {
    value = TPropValue::Num(State);
  } else {
    return kPropUnknown;
  }
  return kPropDone;
}

// The rectangle gets the name first, and its answer stands unless the name is unknown to it. The
// value's type is checked before any field changes, so a rejected type leaves the control
// untouched.
std::int32_t TKhiObject::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t base = TKhiRect::SetProperty(name, value, redraw);
  if (base != kPropUnknown) return base;
  const bool textual = name == "CAPTION" || name == "HANDLER" || name == "POSTEVENT" || name == "OLMESSAGE";
  const bool numeric = name == "SEQNUM" || name == "CODEID" || name == "TOWIN" || name == "TOOBJ" || name == "FLAG";
  if (!textual && !numeric) return kPropUnknown;
  if (textual != value.IsString()) return kPropWrongType;
  TKhiWindowManager* manager = ShellManager();
  if (name == "SEQNUM") {
    const std::int32_t n = BusNumberToInt16(value.Number);
    if (n < 1) return kPropWrongType;
    if (Window) Window->MoveObject(this, n);
    redraw = true;
  } else if (name == "CODEID") {
    CodeId = BusNumberToInt16(value.Number);
    redraw = false;
  } else if (name == "CAPTION") {
    // The comparison has to come before the assignment, or a changed caption would never ask for a
    // redraw.
    redraw = value.Text != Caption;
    Caption = value.Text;
  } else if (name == "TOWIN") {
    const std::int32_t n = BusNumberToInt16(value.Number);
    TKhiWindow* w = nullptr;
    // A negative number clears the target, matching the -1 that GetProperty reports for none. An
    // unknown window number is refused and the old target stays.
    if (n >= 0) {
      w = manager ? manager->ShellFindWindow(n) : nullptr;
      if (!w) return kPropWrongType;
    }
    TargetWindow = w;
    redraw = false;
  } else if (name == "TOOBJ") {
    const std::int32_t n = BusNumberToInt16(value.Number);
    TKhiObject* o = nullptr;
    // The number is looked up in the present target window, so TOWIN has to be set before TOOBJ
    // when both change.
    if (n >= 0 && TargetWindow) {
      o = TargetWindow->ObjectByNumber(n);
      if (!o) return kPropWrongType;
    }
    TargetObject = o;
    redraw = false;
  } else if (name == "HANDLER" || name == "POSTEVENT") {
    (name == "HANDLER" ? HandlerIndex : PostEventIndex) = ShellAddHandler(ShellHandlers(), value.Text);
    redraw = false;
  } else if (name == "OLMESSAGE") {
    OnlineMessage = value.Text;
    redraw = true;
  } else {
    State = static_cast<std::uint8_t>(BusNumberToInt16(value.Number));
    redraw = false;
  }
  return kPropDone;
}

void TKhiObject::Redraw() {
  TKhiWindowManager* manager = ShellManager();
  if (!manager || !Window) return;
  // The clip rectangle is saved and put back so that drawing one control doesn't alter the
  // caller's clipping.
  const TShRect saved = CurrentClipRect();
  manager->DrawObjectWithOverlap(Window, this);
  SetClipRect(saved);
}

void TKhiObject::Unfocus() {
  // A disabled control is left alone, because setting it to usual would enable it.
  if (State == 0) return;
  SetState(kStateUsual);
  Redraw();
}

// This moves the window's Current and unfocuses the previous holder, but neither changes this
// control's own state nor draws it; TKhiWindow::SetFocus does both.
void TKhiObject::Focus() {
  if (!Window) return;
  if (Window->Current && Window->Current != this) Window->Current->Unfocus();
  Window->Current = this;
}

std::int32_t TKhiObject::ActivateCode() {
  // Just the low byte is tested: code 13 takes the focus mark off another control, while 256
  // (0x100) has a low byte of 0 and leaves it. Current itself doesn't move.
  if ((CodeId & 0xFF) != 0 && Window && Window->Current && Window->Current != this) Window->Current->Unfocus();
  return CodeId;
}

std::int32_t TKhiObject::ObjectNumberOfSelf() const { return Window ? Window->ObjectNumber(this) : -1; }

namespace {

// The message from the current event for the object's handler call, the end-of-work check
// after it and the outer message put back.
std::int32_t CallFor(TKhiWindowManager& manager, TKhiRect* fromWindow, TKhiRect* fromObject, TKhiWindow* window,
                     TKhiObject* object, std::int32_t code, std::int32_t index) {
  TShellMessage& message = ShellMessage();
  message.SetByObjects(fromWindow, fromObject, window, object, code);
  const bool ran = ShellCallHandler(ShellHandlers(), &manager, window, object, index);
  // The answer is read before Pop, which brings back the outer message and its own Ret. A handler
  // that didn't run answers 0.
  const std::int32_t answer = ran ? message.Ret : 0;
  if (EndOfWork) ShellPostExit(manager);
  message.Pop();
  return answer;
}

}  // namespace

// Gives 0 without a call when there is no handler, manager or current event. The message's target
// is this control, whatever target the event carries.
std::int32_t TKhiObject::RunHandler() {
  TKhiWindowManager* manager = ShellManager();
  if (HandlerIndex < 0 || !manager || !manager->Current) return 0;
  const TShellEvent& e = *manager->Current;
  return CallFor(*manager, e.FromWindow, e.FromObject, Window, this, e.Code, HandlerIndex);
}

// The control's own subroutine takes a kind 3 event; in other cases, or when it has none, the
// window's post-event step runs instead.
void TKhiObject::RunPostEvent() {
  TKhiWindowManager* manager = ShellManager();
  if (!manager) return;
  if (manager->Current && manager->Current->Kind == 3 && PostEventIndex >= 0) {
    // The targets are validated on a copy, so the fields of the manager's current event stay as
    // they were.
    TShellEvent e = *manager->Current;
    ValidateTarget(*manager, e.FromWindow, e.FromObject);
    ValidateTarget(*manager, e.ToWindow, e.ToObject);
    CallFor(*manager, e.FromWindow, e.FromObject, Window, this, e.Code, PostEventIndex);
    return;
  }
  if (Window) Window->RunPostEvent();
}

// A kind 3 event is stamped with this control as its source, replacing what the caller put there;
// other kinds pass unchanged. A control without a window drops the event.
void TKhiObject::SendEvent(TShellEvent& event) {
  if (event.Kind == 3) {
    event.FromWindow = Window;
    event.FromObject = this;
  }
  if (Window) Window->SendEvent(event);
}

void TKhiObject::PostEvent(TShellEvent& event) {
  if (event.Kind == 3) {
    event.FromWindow = Window;
    event.FromObject = this;
  }
  if (Window) Window->PostEvent(event);
}

}  // namespace kv
