#include "shell/console/console_waits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/debug_output.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/run_outcome.h"
#include "platform/scripted_input.h"
#include "platform/virtual_keys.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/display_form.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"

namespace kv {
namespace {

using namespace platform;

// Rounds in a row in which no input could come, and defaults reported so far.
int gStarved = 0;
int gDefaultsReported = 0;
std::uint64_t gLastEvents = 0;
bool gExpected = false;
constexpr int kStarvedLimit = 1000;
constexpr int kDefaultsReported = 10;
// While only window events can bring input, a wait sleeps until one comes; this tick keeps a
// loop's own checks going meanwhile.
constexpr int kIdleTick = 50;

void Starve(const char* what) {
  if (EndOfWork) return;
  if (++gStarved < kStarvedLimit) return;
  ConsoleInputRanOut(what);
}

// The control whose mouse the console hears: the one in front.
TCanvasControl* FrontControl() {
  if (ApIScreenMode == kGraphicScreen) return ApICurrentView();
  return ApICurrentTextPanel;
}

void DeliverClick(const TInputEvent& ev) {
  const unsigned held = ev.Button == mbRight ? ssRight : ev.Button == mbMiddle ? ssMiddle : ssLeft;
  const unsigned shift = ev.Shift & (ssShift | ssAlt | ssCtrl);
  // As the surface's window would: to the control, whose handlers are the console mouse's.
  if (TCanvasControl* c = FrontControl(); c && c->MouseDownHandler) {
    c->DispatchMouseDown(ev.Button, shift | held, ev.X, ev.Y);
    c->DispatchMouseUp(ev.Button, shift, ev.X, ev.Y);
    return;
  }
  Mouse().MouseDown(ev.Button, shift | held, ev.X, ev.Y);
  Mouse().MouseUp(ev.Button, shift, ev.X, ev.Y);
}

TScriptedInputTaker gTaker;

void Deliver(const TInputEvent& ev) {
  if (gTaker && gTaker(ev)) return;
  if (ev.Kind == TInputEvent::ieClick) {
    DeliverClick(ev);
    return;
  }
  // While an editing runs its edit has the keyboard.
  if (TEditControl* edit = LineEdit().Edit) {
    edit->SendKey(ev.Key, ev.Shift, ev.Char);
    return;
  }
  std::uint16_t key = ev.Key;
  Keyboard().KeyDown(key, ev.Shift);
  if (ev.Char) Keyboard().KeyPress(ev.Char);
  Keyboard().KeyUp(key, ev.Shift);
}

// A person can give input: the console is on a screen (or a benchmark says so).
bool InputCanCome() {
  if (gExpected) return true;
  if (!DisplayPresent()) return false;
  if (TDisp* d = ApIDisp(); d && d->Form().OnScreen()) return true;
  TKGRView* view = ApICurrentView();
  return view && view->ParentWindow() && ApIHostKind != hkOwnForm;
}

}  // namespace

TScriptedInputTaker SetScriptedInputTaker(TScriptedInputTaker taker) {
  std::swap(taker, gTaker);
  return taker;
}

void SetConsoleInputExpected(bool expected) { gExpected = expected; }

void ResetConsoleDefaults() {
  gStarved = 0;
  gDefaultsReported = 0;
  gLastEvents = ConsoleInputEvents();
}

bool ConsolePump() {
  // Keys and clicks reach the console through its surfaces.
  EnsureDisplay();
  // With a person at the screen a wait handles what came or lets the time pass: at most 1 ms
  // while a script may still answer, else until the next window event; a script's event is
  // taken only when the window brought nothing.
  const bool person = InputCanCome();
  if (person) {
    if (ConsoleInputEvents() != gLastEvents)
      ProcessMessages();
    else
      WaitForEvents(ScriptedInputMayCome() ? 1 : kIdleTick);
  }
  if (ConsoleInputEvents() != gLastEvents) {
    gLastEvents = ConsoleInputEvents();
    gStarved = 0;
    return true;
  }
  if (auto ev = NextScriptedInput()) {
    Deliver(*ev);
    gLastEvents = ConsoleInputEvents();
    gStarved = 0;
    return true;
  }
  return person;
}

bool ApIInputExhausted() { return gStarved > 0 && ConsoleInputEvents() == gLastEvents; }

void ConsoleDefaultTaken(const char* what, const char* taken) {
  if (gDefaultsReported < kDefaultsReported && DebugOutputShown()) {
    std::string line = std::string("[console] no input for ") + what;
    if (taken) line += std::string(" (") + taken + ")";
    line += ++gDefaultsReported == kDefaultsReported ? ": default taken (further ones not reported)" : ": default taken";
    OutputDebugLine(line);
  }
  Starve(what);
}

void ConsoleInputRanOut(const char* what) {
  if (EndOfWork && platform::InputRanOut()) return;
  std::fprintf(stderr, "[console] no input came for %s: the run ends\n", what);
  // The window as the last wait found it, for whoever asked to see it.
  if (const char* picture = std::getenv("KV_WINDOW_PICTURE"); picture && *picture)
    if (TDisp* d = ApIDisp(); d && !d->Form().Picture().SaveToFile(picture))
      std::fprintf(stderr, "[console] cannot write %s\n", picture);
  platform::SetInputRanOut(true);
  EndOfWork = 1;
  ReleaseConsoleWaits();
}

bool ApIKeyPressed() {
  if (TDisp* d = ApIDisp()) d->Form().ClearActiveControl();
  if (Keyboard().KeyWaiting) return true;
  if (ConsolePump()) return Keyboard().KeyWaiting;
  Starve("a key");
  // Nothing can come: a key is said to be there, and reading it takes the default, so that
  // a loop polling for a key ends.
  return true;
}

void ApIReadKey() {
  if (TDisp* d = ApIDisp()) d->Form().ClearActiveControl();
  TKeyboard& k = Keyboard();
  while (!k.KeyWaiting && !EndOfWork) {
    if (ConsolePump()) continue;
    ConsoleDefaultTaken("a key", "Enter");
    const int starved = gStarved;  // a default is no input
    k.KeyDown(platform::VK_RETURN, 0);
    k.KeyPress('\r');
    gLastEvents = ConsoleInputEvents();
    gStarved = starved;
  }
  const TKeyCode c = TranslateKey(k.Key, k.Shift, k.Char, {ApIKeyKind, ApIKeyCode});
  ApIKeyKind = c.Kind;
  ApIKeyCode = c.Code;
  k.KeyWaiting = false;
}

void ApIWaitAnyInput() {
  TKeyboard& k = Keyboard();
  TMouse& m = Mouse();
  while (!k.KeyWaiting && !m.Held && !m.Pressed && !EndOfWork) {
    if (ConsolePump()) continue;
    ConsoleDefaultTaken("any key or click", nullptr);
    break;
  }
  // Only what has arrived is drained; the script's next events stay for later waits.
  if (InputCanCome()) ProcessMessages();
  if (k.KeyWaiting) ApIReadKey();
  if (m.Pressed) {
    m.Pressed = m.Clicked = false;
    ApIKeyCode = m.PressButtons;
    ApIKeyKind = 10;
  }
  if (EndOfWork) m.Held = false;
}

bool ApIConfirmInput() {
  ApIKeyKind = 255;
  ApIWaitAnyInput();
  return !(ApIKeyKind == 1 || (ApIKeyKind == 10 && (ApIKeyCode & 2) != 0));
}

bool ApIMouseDown() {
  if (!Mouse().Held && !ConsolePump()) Starve("a mouse press");
  return Mouse().Held;
}

bool ApIMouseMoved() {
  TMouse& m = Mouse();
  if (!m.Moved && !ConsolePump()) Starve("a mouse move");
  const bool moved = m.Moved;
  m.Moved = false;
  return moved;
}

bool ApIMouseClicked() {
  TMouse& m = Mouse();
  if (!m.Clicked && !ConsolePump()) Starve("a mouse click");
  const bool clicked = m.Clicked;
  m.Clicked = false;
  return clicked;
}

void ApIWaitMouseDown() {
  TMouse& m = Mouse();
  while (!m.Pressed && !m.Held && !EndOfWork) {
    if (ConsolePump()) continue;
    ConsoleDefaultTaken("a mouse press", "left button");
    const int starved = gStarved;
    Mouse().MouseDown(mbLeft, ssLeft, ApIMouseX, ApIMouseY);
    gLastEvents = ConsoleInputEvents();
    gStarved = starved;
  }
  ApIKeyCode = m.Pressed ? m.PressButtons : ApIMouseButtons;
  m.Pressed = m.Clicked = false;
  ApIKeyKind = 10;
}

void ApIWaitMouseClick() {
  TMouse& m = Mouse();
  while (!m.Pressed && !m.Held && !EndOfWork) {
    if (ConsolePump()) continue;
    ConsoleDefaultTaken("a mouse click", "left button");
    const int starved = gStarved;
    DeliverClick(TInputEvent{TInputEvent::ieClick, 0, 0, 0, ApIMouseX, ApIMouseY, mbLeft});
    gLastEvents = ConsoleInputEvents();
    gStarved = starved;
  }
  ApIKeyCode = m.Pressed ? m.PressButtons : ApIMouseButtons;
  m.Pressed = m.Clicked = false;
  while (m.Held && !EndOfWork) {
    if (!ConsolePump()) {
      // The release can never come: take it as given.
      m.Held = false;
      ApIMouseButtons = 0;
    }
  }
  ApIKeyKind = 10;
}

void ApISetMousePos(std::int32_t x, std::int32_t y) {
  ApIMouseX = static_cast<std::uint16_t>(std::clamp(x, 0, 0xFFFF));
  ApIMouseY = static_cast<std::uint16_t>(std::clamp(y, 0, 0xFFFF));
  if (TDisp* d = ApIDisp(); d && ApIHostKind == hkOwnForm) d->Form().SetCursorPos(x, y);
}

void ApIShowPointer() {
  if (TKGRView* v = ApICurrentView()) v->SetCursor(crDefault);
  ApIPointerVisible = 1;
}

void ApIHidePointer() {
  if (TKGRView* v = ApICurrentView()) v->SetCursor(crNone);
  ApIPointerVisible = 0;
}

std::uint16_t ApIShiftFlags() {
  const TKeyboard& k = Keyboard();
  std::uint16_t flags = 0;
  if (k.Shift & ssShift) flags |= 3;
  if (k.Shift & ssCtrl) flags |= 0x104;
  if (k.Shift & ssAlt) flags |= 8;
  if (k.ScrollLock) flags |= 0x10;
  if (k.NumLock) flags |= 0x20;
  if (k.CapsLock) flags |= 0x40;
  if (k.Insert) flags |= 0x80;
  return flags;
}

}  // namespace kv
