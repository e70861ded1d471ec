#include "shell/windows/event_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "graphics/kgr_view.h"
#include "platform/scripted_input.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

bool gEventPosted = false;
constexpr int kIdleHint = 200;
// Rounds in a row that brought nothing while only a responder could still answer.
constexpr int kEmptyRoundsLimit = 1000;

bool AltHeld() { return (ApIShiftFlags() & 8) != 0; }
bool ButtonHeld() { return Mouse().Held || Mouse().Pressed; }
bool KeyWaiting() { return Keyboard().KeyWaiting; }

bool TimerDue(const TKhiWindowManager& m) { return m.TimerPeriod >= 0 && ShellNow() >= m.TimerStart + m.TimerPeriod; }

// One round of the console's input; false when no input can come any more, which ends the
// work unless the timer can still bring events.
bool Round(TKhiWindowManager& m, int& emptyRounds) {
  if (EndOfWork) return false;
  const bool live = ConsolePump();
  if (live) {
    emptyRounds = 0;
    return true;
  }
  if (KeyWaiting() || ButtonHeld()) return true;
  if (m.TimerPeriod >= 0) {
    const double wait = std::clamp(m.TimerStart + m.TimerPeriod - ShellNow(), 0.0, 20.0);
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
    return true;
  }
  if (platform::ScriptedInputMayCome() && ++emptyRounds < kEmptyRoundsLimit) return true;
  ConsoleInputRanOut("the SHELL event wait");
  return false;
}

void ExitEvent(TShellEvent& event) { event = TShellEvent::Message(nullptr, nullptr, nullptr, nullptr, SH_EXIT); }

void TakeMouse(TShellEvent& event) {
  TMouse& mouse = Mouse();
  event = {};
  event.Kind = 1;
  event.X = ApIMouseX;
  event.Y = ApIMouseY;
  event.Buttons = mouse.Held ? ApIMouseButtons : mouse.PressButtons;
  mouse.Pressed = mouse.Clicked = false;
}

}  // namespace

void ShellSetEventPosted() { gEventPosted = true; }

void ShellWaitEvent(TKhiWindowManager& m, TShellEvent& event) {
  if (m.Queue.TakeEvent(event)) return;
  bool altSeen = false, done = false;
  std::uint16_t altShift = 0;
  int idle = 0, emptyRounds = 0;
  if (!ButtonHeld() && !KeyWaiting()) {
    gEventPosted = false;
    do {
      if (!Round(m, emptyRounds)) {
        ExitEvent(event);
        return;
      }
      if (Mouse().Moved) {
        Mouse().Moved = false;
        m.XMouse = ApIMouseX;
        m.YMouse = ApIMouseY;
        m.UpdatePointerShape({0, 0, 0, 0});
        idle = 0;
      } else if (++idle > kIdleHint) {
        m.ShowHint({0, 0, 0, 0});
        idle = 0;
      }
      if (AltHeld()) {
        altSeen = true;
        altShift = ApIShiftFlags();
      } else if (altSeen) {
        done = true;
      }
      if (TimerDue(m)) done = true;
    } while (!ButtonHeld() && !KeyWaiting() && !done && !gEventPosted);
  }
  if (gEventPosted) {
    gEventPosted = false;
    m.Queue.TakeEvent(event);
  } else if (KeyWaiting()) {
    ApIReadKey();
    event = {};
    event.Kind = 2;
    event.KeyCode = ApIKeyCode;
    event.KeyKind = ApIKeyKind;
    event.ShiftWord = ApIShiftFlags();
  } else if (ButtonHeld()) {
    TakeMouse(event);
  } else if (altSeen) {
    event = {};
    event.Kind = 2;
    event.KeyKind = 255;
    event.ShiftWord = altShift;
  } else if (TimerDue(m)) {
    TKhiWindow* first = m.FirstWindow();
    TKhiWindow* to = m.TimerWindow ? m.TimerWindow : first;
    event = TShellEvent::Message(first, to, nullptr, m.TimerWindow ? m.TimerObject : nullptr, SH_TIMER);
    m.TimerStart = ShellNow();
  }
}

void ShellPostExit(TKhiWindowManager& m) {
  m.Queue.PutEvent(TShellEvent::Message(nullptr, nullptr, nullptr, nullptr, SH_EXIT));
}

void ShellSendEvent(TKhiWindowManager& m, TShellEvent& event) {
  TShellEvent* outer = m.Current;
  m.Current = &event;
  m.Queue.PutEvent(event);
  ShellDispatchEvents(m, false);
  m.Current = outer;
}

namespace {

// The window switcher's box in the first window's client area.
TShRect SwitcherBox(TKhiWindow* first, TKhiWindow* selected) {
  SelectDefaultFont();
  const std::int32_t w = ApITextWidth(selected->Title) + 18, h = ApIFontHeight() + 12;
  const TShRect& c = first->Client;
  const std::int32_t x = c.x1 + (c.x2 - c.x1 + 1 - w) / 2, y = c.y1 + (c.y2 - c.y1 + 1 - h) / 2;
  return {x, y, x + w - 1, y + h - 1};
}

void DrawSwitcher(const TShRect& box, TKhiWindow* selected) {
  DrawRaisedBand(box.x1, box.y1, box.x2, box.y2, 7, 7, 1, true);
  ApIFontTextOut(selected->Title, box.x1 + 9, box.y1 + 6, 0);
}

int NextSelection(TKhiWindowManager& m, int sel, bool forward) {
  for (int step = 0; step < m.Count - 1; ++step) {
    if (forward)
      sel = sel + 1 > m.Count ? 2 : sel + 1;
    else
      sel = sel - 1 < 2 ? m.Count : sel - 1;
    if (m.Table[sel].Window->Visible) return sel;
  }
  return sel;
}

void RunSwitcher(TKhiWindowManager& m, const TShellEvent& key) {
  TKhiWindow* first = m.FirstWindow();
  const bool forward = (key.ShiftWord & 3) != 0;
  int sel = m.Count;
  TShRect box;
  bool again = true;
  while (again && !EndOfWork) {
    again = false;
    SetClipRect(first->Client);
    sel = NextSelection(m, sel, forward);
    box = SwitcherBox(first, m.Table[sel].Window);
    DrawSwitcher(box, m.Table[sel].Window);
    int emptyRounds = 0;
    while (AltHeld() && !again) {
      if (!Round(m, emptyRounds)) break;
      while (KeyWaiting()) {
        ApIReadKey();
        if (ApIKeyKind == 3 && ApIKeyCode == 165) {
          m.RepaintScreenArea(box);
          again = true;
          break;
        }
      }
    }
  }
  m.RepaintScreenArea(box);
  if (sel < m.Count)
    m.BringToFront(static_cast<std::uint8_t>(sel), true);
  else if (m.Active != m.Table[sel].Window)
    m.MakeActive(m.Table[sel].Window);
}

void ToggleAlt(TKhiWindowManager& m) {
  TKhiWindow* first = m.FirstWindow();
  TKhiWindow* top = m.Topmost();
  if (m.Active != first && m.Active->QueryDeactivate(first) && first->QueryActivate(m.Active)) {
    top->ActiveFrame = false;
    m.Active = first;
    m.ActiveNumber = m.Table[1].Number;
    m.DrawWindowFrameAt(m.Count);
    return;
  }
  if (m.Active->QueryDeactivate(top) && top->QueryActivate(m.Active)) {
    if (m.Count > 1) top->ActiveFrame = true;
    first->ActiveFrame = true;
    m.Active = top;
    m.ActiveNumber = m.Table[m.Count].Number;
    m.DrawWindowFrameAt(m.Count);
  }
}

void DispatchMouse(TKhiWindowManager& m, TShellEvent& e) {
  m.XMouse = e.X;
  m.YMouse = e.Y;
  m.ButtonMouseState = e.Buttons;
  TKhiWindow* w1 = m.FirstWindow();
  int index = 0;
  if (w1->Contains(e.X, e.Y) && !w1->Client.Contains(e.X, e.Y)) {
    index = 1;
  } else {
    for (int i = m.Count; i >= 1 && !index; --i)
      if (m.Table[i].Window->Visible && m.Table[i].Window->Contains(e.X, e.Y)) index = i;
  }
  if (!index) return;  // in no visible window: dropped
  TKhiWindow* w = m.Table[index].Window;
  if (index == 1) {
    w->HandleInput();
  } else if (index == m.Count) {
    if (m.Active != w) m.MakeActive(w);
    m.ClipForInput(w);
    w->HandleInput();
  } else if (m.BringToFront(static_cast<std::uint8_t>(index), true)) {
    m.ClipForInput(w);
    w->HandleInput();
  }
}

void DispatchKey(TKhiWindowManager& m, TShellEvent& e) {
  m.ButtonMouseState = 0;
  TShellMessage& message = ShellMessage();
  message.KeyCode = e.KeyCode;
  message.KeyFlag = e.KeyKind;
  message.ShiftWord = e.ShiftWord;
  TKhiWindow* w1 = m.FirstWindow();
  if (e.KeyKind == 3 && e.KeyCode == 45) {
    m.Queue.PostEvent(TShellEvent::Message(w1, nullptr, nullptr, nullptr, SH_EXIT));
  } else if (e.KeyKind == 3 && e.KeyCode == 165) {
    if (m.Count > 2) RunSwitcher(m, e);
  } else if (e.KeyKind == 255) {
    if (m.Count > 1) ToggleAlt(m);
  } else if (m.Active) {
    m.ClipForInput(w1);
    m.Active->HandleInput();
  }
}

// False when the message is dropped or left for the program.
void DispatchMessage(TKhiWindowManager& m, TShellEvent& e, bool& consume) {
  TKhiWindow* w1 = m.FirstWindow();
  if (e.FromWindow && e.FromWindow != w1 && !m.InTable(e.FromWindow)) {
    e.FromWindow = nullptr;
    e.FromObject = nullptr;
  }
  if (e.FromObject && (!e.FromWindow || m.NumberOfObject(e.FromWindow, e.FromObject) < 0)) {
    e.Kind = 0;
    return;
  }
  if (e.ToWindow && e.ToWindow != w1 && !(m.InTable(e.ToWindow) && m.NumberOfWindow(e.ToWindow) > 0)) {
    e.Kind = 0;
    return;
  }
  if (e.ToObject && (!e.ToWindow || m.NumberOfObject(e.ToWindow, e.ToObject) < 0)) {
    e.Kind = 0;
    return;
  }
  if (e.Code == SH_CLOSEWIND || (e.Code >= SH_EXTERNAL_FIRST && e.Code <= SH_EXTERNAL_LAST)) {
    consume = false;
    return;
  }
  if (auto* to = dynamic_cast<TKhiWindow*>(e.ToWindow)) {
    to->HandleInput();
    return;
  }
  for (int i = m.Count; i >= 1; --i) {
    const std::int32_t answer = m.Table[i].Window->HandleInput();
    if (answer == 3 || answer == 4) break;
  }
}

}  // namespace

void ShellDispatchEvents(TKhiWindowManager& m, bool wait) {
  do {
    TShellEvent& e = *m.Current;
    ShellWaitEvent(m, e);
    bool consume = true;
    if (m.Count == 0) {
      if (e.Kind != 3) e.Kind = 0;
      if (EndOfWork || !wait) break;
      continue;
    }
    switch (e.Kind) {
      case 1: DispatchMouse(m, e); break;
      case 2: DispatchKey(m, e); break;
      case 3: DispatchMessage(m, e, consume); break;
      default: break;
    }
    if (consume) {
      if (e.Kind == 1) {
        bool mouseQueued = false;
        for (int i = 1; i <= m.Queue.Count; ++i) mouseQueued |= m.Queue.Slots[i].Kind == 1;
        if (!mouseQueued) m.UpdatePointerShape({0, 0, 0, 0});
        e.Kind = 0;
      } else if (e.Kind == 2) {
        e.Kind = 0;
      } else if (e.Kind == 3 && e.ToWindow && e.Code != SH_CLOSEWIND) {
        e.Kind = 0;
      }
    }
  } while (wait && m.Current->Kind == 0);
}

std::uint8_t ShellWaitInput(TKhiWindowManager& m, const TShRect& area) {
  int idle = 0, emptyRounds = 0;
  while (!ButtonHeld() && !KeyWaiting() && !AltHeld()) {
    if (!Round(m, emptyRounds)) return 0;
    if (Mouse().Moved) {
      Mouse().Moved = false;
      m.XMouse = ApIMouseX;
      m.YMouse = ApIMouseY;
      m.UpdatePointerShape(area);
      idle = 0;
    } else if (++idle > kIdleHint) {
      m.ShowHint(area);
      idle = 0;
    }
  }
  if (KeyWaiting()) return 2;
  if (ButtonHeld() && (Mouse().Held ? ApIMouseButtons : Mouse().PressButtons) == 1) return 1;
  if (AltHeld()) return 3;
  return 0;
}

}  // namespace kv
