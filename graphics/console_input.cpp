/*
 * Keeps the console's keyboard, mouse and line-editor state and builds its polling calls and
 * blocking waits on it. ConsolePump runs one round of window messages or delivers one scripted
 * event; the handlers set flags such as KeyWaiting, Held and Pressed, which the calls below test
 * and clear. When a round finds that nothing can come, Starve counts it, and enough such rounds
 * without a key or button press set EndOfWork. The waiting loops therefore test EndOfWork along
 * with their own flags.
 */
#include "graphics/console_input.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "graphics/display_form.h"
#include "graphics/kgr_view.h"
#include "platform/application.h"
#include "platform/display_window.h"
#include "platform/scripted_input.h"
#include "platform/virtual_keys.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {

std::uint8_t ApIKeyKind = 255;
std::uint8_t ApIKeyCode = 0;
std::uint16_t ApIMouseX = 0, ApIMouseY = 0;
std::uint8_t ApIMouseColumn = 1, ApIMouseRow = 1;
std::uint8_t ApIMouseButtons = 0;
std::uint8_t ApIPointerVisible = 1;
std::uint8_t ApIMousePresent = 1;

namespace {

using namespace platform;

// Input events seen (any key or mouse event), to tell whether a round brought something.
std::uint64_t gEvents = 0;
// Rounds in a row in which no input could come, and defaults taken meanwhile.
int gStarved = 0;
// ResetConsoleInput does not clear this, so the message limit spans all consoles of a run.
int gDefaultsReported = 0;
constexpr int kStarvedLimit = 1000;
constexpr int kDefaultsReported = 10;

// The 1000th fruitless round ends the run; a key press or mouse press in between starts the count
// again. EndOfWork is set before the waits are released, so an OnFinish handler already sees it.
void Starve() {
  if (EndOfWork) return;
  if (++gStarved < kStarvedLimit) return;
  std::fprintf(stderr, "[console] no input can come any more: the run ends\n");
  EndOfWork = 1;
  ReleaseConsoleWaits();
}

void SayDefault(const char* what) {
  if (gDefaultsReported < kDefaultsReported)
    std::fprintf(stderr, "[console] no input for %s: %s\n", what,
                 ++gDefaultsReported == kDefaultsReported ? "default taken (further ones not reported)" : "default taken");
  // Defaults count toward the limit even after their messages have stopped.
  Starve();
}

// Buttons add up: left and middle together give 5.
std::uint8_t ButtonMask(unsigned shift) {
  return static_cast<std::uint8_t>(((shift & ssLeft) ? 1 : 0) | ((shift & ssRight) ? 2 : 0) | ((shift & ssMiddle) ? 4 : 0));
}

unsigned ShiftOfButton(TMouseButton b) { return b == mbRight ? ssRight : b == mbMiddle ? ssMiddle : ssLeft; }

void StorePosition(int x, int y) {
  x = std::clamp(x, 0, 0xFFFF);
  y = std::clamp(y, 0, 0xFFFF);
  ApIMouseX = static_cast<std::uint16_t>(x);
  ApIMouseY = static_cast<std::uint16_t>(y);
  // The fallback cell of 8 by 16 avoids a division by zero while no cell size is set. Cells count
  // from 1: with a width of 8, x = 17 lies in column 3.
  const int cw = ApICellWidth ? ApICellWidth : 8, ch = ApICellHeight ? ApICellHeight : 16;
  ApIMouseColumn = static_cast<std::uint8_t>(std::min(x / cw + 1, 255));
  ApIMouseRow = static_cast<std::uint8_t>(std::min(y / ch + 1, 255));
}

void Deliver(const TInputEvent& ev) {
  if (ev.Kind == TInputEvent::ieClick) {
    // The press carries its own button bit and the release does not. Held is false again
    // afterwards, but Pressed stays set, so a wait that starts later still finds the click.
    const unsigned held = ShiftOfButton(ev.Button);
    DeliverMouseDown(ev.Button, (ev.Shift & 7) | held, ev.X, ev.Y);
    DeliverMouseUp(ev.Button, ev.Shift & 7, ev.X, ev.Y);
    return;
  }
  Keyboard().KeyDown(ev.Key, ev.Shift);
  if (ev.Char) Keyboard().KeyPress(ev.Char);
  Keyboard().KeyUp(ev.Key, ev.Shift);
}

// ConsolePump relies on this to decide whether to rest and try again or to report that no input
// can come.
bool OnScreen() {
  TDisplayConsole* con = LiveDisplayConsole();
  return con && con->Disp() && con->Disp()->Window().OnScreen() && con->Disp()->Visible();
}

// Waiting on a screen: let time pass between rounds.
void Rest() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

// Alt codes of the keys without a row of their own.
std::uint8_t AltCode(std::uint8_t key) {
  static const std::uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // Zero follows nine in this code range: '1' gives 0x78, '9' gives 0x80 and '0' gives 0x81.
  if (key == '0') return 0x81;
  if (key >= '1' && key <= '9') return static_cast<std::uint8_t>(0x78 + (key - '1'));
  if (key >= 'A' && key <= 'Z') return kLetters[key - 'A'];
  // The two arrays are matched by index and must grow together; the loop takes its bound from the
  // keys.
  static const std::uint8_t kPunctKeys[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
  static const std::uint8_t kPunctCodes[] = {0x27, 0x83, 0x33, 0x82, 0x34, 0x35, 0x29, 0x1A, 0x2B, 0x1B, 0x28};
  for (std::size_t i = 0; i < sizeof kPunctKeys; ++i)
    if (key == kPunctKeys[i]) return kPunctCodes[i];
  return 0;
}

// A navigation key with its code for no modifier or Shift alone, and its code for Ctrl alone.
struct NavKey {
  std::uint8_t key, scan, ctrl;
};
constexpr NavKey kNavKeys[] = {
    {VK_PRIOR, 0x49, 0x84}, {VK_NEXT, 0x51, 0x76}, {VK_END, 0x4F, 0x75},   {VK_HOME, 0x47, 0x77},
    {VK_LEFT, 0x4B, 0x73},  {platform::VK_UP, 0x48, 0x8D},   {VK_RIGHT, 0x4D, 0x74}, {VK_DOWN, 0x50, 0x91},
    {VK_INSERT, 0x52, 0x92}, {VK_DELETE, 0x53, 0x93},
};

}  // namespace

TKeyboard& Keyboard() {
  static TKeyboard keyboard;
  return keyboard;
}

TMouse& Mouse() {
  static TMouse mouse;
  return mouse;
}

TLineEdit& LineEdit() {
  static TLineEdit edit;
  return edit;
}

void TKeyboard::KeyDown(std::uint16_t key, unsigned shift) {
  ++gEvents;
  gStarved = 0;
  Key = static_cast<std::uint8_t>(key);
  Shift = static_cast<std::uint8_t>(shift & 7);
  // Modifier keys and Caps Lock pressed alone do not satisfy a reader.
  if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && key != VK_CAPITAL) KeyWaiting = true;
  TLineEdit& edit = LineEdit();
  if (!edit.Finished) {
    // OnFinish runs for each key that arrives while editing is unfinished, with false unless the
    // key ends it. An exit key leaves KeyWaiting set, so ApIReadKey can still tell which key it
    // was.
    edit.SetFinished(key <= 255 && edit.ExitKeys.test(key));
    // A key the editing takes is not left waiting for a reader.
    if (edit.Active && !edit.Finished) {
      edit.KeyDown(key);
      KeyWaiting = false;
    }
  }
}

// A release does not raise gEvents, so a round that brings only releases goes on to the script.
void TKeyboard::KeyUp(std::uint16_t key, unsigned shift) {
  Key = static_cast<std::uint8_t>(key);
  Shift = static_cast<std::uint8_t>(shift & 7);
}

void TKeyboard::KeyPress(char ch) {
  ++gEvents;
  gStarved = 0;
  Char = static_cast<std::uint8_t>(ch);
  TLineEdit& edit = LineEdit();
  if (edit.Active && !edit.Finished) {
    edit.KeyPress(ch);
    return;
  }
  KeyWaiting = true;
}

void TMouse::MouseDown(TMouseButton button, unsigned shift, int x, int y) {
  ++gEvents;
  gStarved = 0;
  StorePosition(x, y);
  Held = true;
  // The pressed button is added in case the shift state does not include it.
  ApIMouseButtons = ButtonMask(shift | ShiftOfButton(button));
  // MouseUp clears ApIMouseButtons, so the press keeps its own copy for a wait that reads it
  // later.
  PressButtons = ApIMouseButtons;
  Pressed = Clicked = true;
  LineEdit().SetFinished(true);
}

// Any release clears Held and the whole mask; the next move sets both again from its shift state.
void TMouse::MouseUp(TMouseButton, unsigned, int x, int y) {
  ++gEvents;
  StorePosition(x, y);
  Held = false;
  ApIMouseButtons = 0;
}

void TMouse::MouseMove(unsigned shift, int x, int y) {
  ++gEvents;
  // This must precede StorePosition, which overwrites the old position. Both sides are clamped
  // alike, so moving from x = -5 to -9 is no movement.
  Moved = std::clamp(x, 0, 0xFFFF) != ApIMouseX || std::clamp(y, 0, 0xFFFF) != ApIMouseY;
  StorePosition(x, y);
  Held = (shift & ~static_cast<unsigned>(ssShift | ssAlt | ssCtrl)) != 0;
  ApIMouseButtons = ButtonMask(shift);
}

// The handler runs on every call, even when the value does not change.
void TLineEdit::SetFinished(bool finished) {
  Finished = finished;
  if (OnFinish) OnFinish(finished);
}

// Finished is left alone: keys reach the editor only when Active is true and Finished is false.
void TLineEdit::Begin(std::string text, std::size_t maxLength) {
  MaxLength = maxLength;
  if (text.size() > MaxLength) text.resize(MaxLength);
  Text = std::move(text);
  Caret = Text.size();
  Selected = !Text.empty();
  Active = true;
}

void TLineEdit::KeyDown(std::uint16_t key) {
  const std::size_t before = Caret;
  switch (key) {
    case VK_LEFT: Caret = Caret ? Caret - 1 : 0; break;
    case VK_RIGHT: Caret = std::min(Caret + 1, Text.size()); break;
    case VK_HOME: Caret = 0; break;
    case VK_END: Caret = Text.size(); break;
    case VK_DELETE:
      if (Selected) {
        Text.clear();
        Caret = 0;
      } else if (Caret < Text.size()) {
        Text.erase(Caret, 1);
      }
      Selected = false;
      if (OnChange) OnChange();
      return;
    // Other keys keep the selection, because the character that follows in KeyPress must still
    // replace it.
    default: return;
  }
  // A caret key drops the selection even if the caret cannot move, but OnChange runs only on a
  // move.
  Selected = false;
  if (Caret != before && OnChange) OnChange();
}

void TLineEdit::KeyPress(char ch) {
  const unsigned char u = static_cast<unsigned char>(ch);
  // Backspace is handled before the test below, which rejects control characters.
  if (u == 8) {
    if (Selected) {
      Text.clear();
      Caret = 0;
    } else if (Caret > 0) {
      Text.erase(--Caret, 1);
    }
    Selected = false;
    if (OnChange) OnChange();
    return;
  }
  // A rejected character returns before the selection is cleared, so the text survives it.
  if (u < 32 || (KeyFilter && !KeyFilter(ch))) return;
  if (Selected) {
    Text.clear();
    Caret = 0;
    Selected = false;
  }
  // The length is checked after the selection is gone, so typing over a selected text of full
  // length works.
  if (Text.size() >= MaxLength) return;
  Text.insert(Caret++, 1, ch);
  if (OnChange) OnChange();
}

// Maps a key and its modifiers to the pair that ApIReadKey stores. Where only the code of `keep`
// is used, the kind is new but the code remains that of the previous key.
TKeyCode TranslateKey(std::uint8_t key, std::uint8_t shift, std::uint8_t ch, TKeyCode keep) {
  shift &= 7;
  const bool none = shift == 0, sh = shift == ssShift, alt = shift == ssAlt, ctrl = shift == ssCtrl;
  // True for two or more modifiers together.
  const bool many = !none && !sh && !alt && !ctrl;
  auto code = [](std::uint8_t kind, std::uint8_t c) { return TKeyCode{kind, c}; };
  switch (key) {
    case VK_ESCAPE: return code(0x01, 0x1B);
    case VK_BACK: return code(0x08, ch);
    case VK_SHIFT: return code(0x0B, 0x10);
    case VK_TAB:
      if (none) return code(0x00, 0x09);
      if (sh) return code(0x03, 0x0F);
      return keep;
    case platform::VK_RETURN:
      if (none) return code(0x02, 0x0D);
      // Any combination with Ctrl gives kind 9; Shift, Alt or both leave the previous pair.
      if (shift & ssCtrl) return (ctrl || many) ? code(0x09, 0x0A) : keep;
      return keep;
    default: break;
  }
  for (const NavKey& k : kNavKeys)
    if (key == k.key) {
      if (none || sh) return code(0x03, k.scan);
      if (ctrl) return code(0x03, k.ctrl);
      return code(0x03, keep.Code);
    }
  if (key >= VK_F1 && key <= VK_F12) {
    const int i = key - VK_F1;
    // F11 and F12 lie outside the run of the first ten: F1 gives 0x3B, F10 gives 0x44 and F11
    // gives 0x85.
    if (none) return code(0x04, static_cast<std::uint8_t>(i < 10 ? 0x3B + i : 0x85 + (i - 10)));
    if (alt) return code(0x03, static_cast<std::uint8_t>(i < 10 ? 0x68 + i : 0x8B + (i - 10)));
    if (ctrl) return code(0x03, static_cast<std::uint8_t>(i < 10 ? 0x5E + i : 0x89 + (i - 10)));
    return code(0x04, keep.Code);
  }
  if (alt) return code(0x03, AltCode(key));
  return code(0x00, ch);
}

void ResetConsoleInput() {
  TKeyboard& k = Keyboard();
  k.KeyWaiting = false;
  TMouse& m = Mouse();
  m.Held = m.Moved = m.Clicked = m.Pressed = false;
  m.PressButtons = 0;
  ApIMouseButtons = 0;
  ApIKeyKind = 255;
  ApIKeyCode = 0;
  gStarved = 0;
}

// Sets the flags that the waits test instead of sending events, so gEvents and gStarved do not
// change.
void ReleaseConsoleWaits() {
  LineEdit().SetFinished(true);
  Keyboard().KeyWaiting = true;
  Mouse().Held = true;
}

void DeliverMouseDown(TMouseButton button, unsigned shift, int x, int y) {
  if (TDisplayConsole* con = LiveDisplayConsole()) con->FrontControl().DispatchMouseDown(button, shift, x, y);
  Mouse().MouseDown(button, shift, x, y);
}

void DeliverMouseUp(TMouseButton button, unsigned shift, int x, int y) {
  if (TDisplayConsole* con = LiveDisplayConsole()) con->FrontControl().DispatchMouseUp(button, shift, x, y);
  Mouse().MouseUp(button, shift, x, y);
}

void DeliverMouseMove(unsigned shift, int x, int y) {
  if (TDisplayConsole* con = LiveDisplayConsole()) con->FrontControl().DispatchMouseMove(shift, x, y);
  Mouse().MouseMove(shift, x, y);
}

bool ConsolePump() {
  // Only key and mouse handlers raise this counter, so a round of paint or timer messages still
  // lets the script supply an event.
  const std::uint64_t before = gEvents;
  const bool screen = OnScreen();
  if (screen) platform::ProcessMessages();
  if (gEvents != before) return true;
  if (auto ev = NextScriptedInput()) {
    Deliver(*ev);
    return true;
  }
  // With a window on a screen input may still come, so true here does not mean that something
  // arrived. The rest keeps polling loops from spinning.
  if (screen) {
    Rest();
    return true;
  }
  return false;
}

bool ApIInputExhausted() { return gStarved > 0; }

bool ApIKeyPressed() {
  if (Keyboard().KeyWaiting) return true;
  // One round at most, so a caller polling in a loop keeps control.
  if (ConsolePump()) return Keyboard().KeyWaiting;
  Starve();
  // Nothing can come: a key is said to be there, and reading it takes the default, so
  // that a loop polling for a key ends.
  return true;
}

void ApIReadKey() {
  TKeyboard& k = Keyboard();
  while (!k.KeyWaiting && !EndOfWork) {
    if (ConsolePump()) continue;
    SayDefault("a key (Enter)");
    // KeyDown and KeyPress set the count to 0; without restoring it, a program living on defaults
    // would never reach the limit.
    const int starved = gStarved;  // a default is no input
    k.KeyDown(platform::VK_RETURN, 0);
    k.KeyPress('\r');
    gStarved = starved;
  }
  // The previous pair goes in as `keep`, so it must not be overwritten before this call.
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
    SayDefault("any key or click");
    // Unlike ApIReadKey, this makes up no key, so the last kind and code can stay as they were.
    break;
  }
  // Only what has arrived is drained; the script's next events stay for later waits.
  if (OnScreen()) platform::ProcessMessages();
  if (k.KeyWaiting) ApIReadKey();
  // If both a key and a press have arrived, the click is reported, since it is stored last.
  if (m.Pressed) {
    m.Pressed = m.Clicked = false;
    ApIKeyCode = m.PressButtons;
    ApIKeyKind = 10;
  }
  // ReleaseConsoleWaits sets Held without a press; it must not look like a button still down.
  if (EndOfWork) m.Held = false;
}

bool ApIMouseDown() {
  if (!Mouse().Held && !ConsolePump()) Starve();
  return Mouse().Held;
}

bool ApIMouseMoved() {
  TMouse& m = Mouse();
  // A movement already noted is answered without a round.
  if (!m.Moved && !ConsolePump()) Starve();
  const bool moved = m.Moved;
  m.Moved = false;
  return moved;
}

bool ApIMouseClicked() {
  TMouse& m = Mouse();
  if (!m.Clicked && !ConsolePump()) Starve();
  const bool clicked = m.Clicked;
  // Only Clicked is taken; Pressed remains for a later wait.
  m.Clicked = false;
  return clicked;
}

// Waits for a press and then for its release, so the same press does not satisfy the next wait.
void ApIWaitMouseClick() {
  TMouse& m = Mouse();
  while (!m.Pressed && !m.Held && !EndOfWork) {
    if (ConsolePump()) continue;
    SayDefault("a mouse click (left button)");
    const int starved = gStarved;
    // The made-up click goes through the usual delivery, so the control in front receives it too.
    // It leaves Pressed set, which ends the loop.
    DeliverMouseDown(mbLeft, ssLeft, ApIMouseX, ApIMouseY);
    DeliverMouseUp(mbLeft, 0, ApIMouseX, ApIMouseY);
    gStarved = starved;
  }
  // Without Pressed the button was already down and its press taken earlier, so the current mask
  // is used.
  ApIKeyCode = m.Pressed ? m.PressButtons : ApIMouseButtons;
  m.Pressed = false;
  m.Clicked = false;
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
  // The position is stored at once and Moved is not set; a later move message for the same point
  // counts as no movement.
  StorePosition(x, y);
  TDisplayConsole* con = LiveDisplayConsole();
  if (con && con->Disp()) con->Disp()->Window().SetCursorPos(x, y);
}

void ApIShowPointer() {
  if (TDisplayConsole* con = LiveDisplayConsole()) con->SetPointer(platform::crDefault);
  ApIPointerVisible = 1;
}

void ApIHidePointer() {
  if (TDisplayConsole* con = LiveDisplayConsole()) con->SetPointer(platform::crNone);
  ApIPointerVisible = 0;
}

std::uint16_t ApIShiftFlags() {
  // These are the modifiers of the last key event; mouse events do not update them. Shift with
  // Ctrl gives 0x107.
  const std::uint8_t s = Keyboard().Shift;
  std::uint16_t flags = 0;
  if (s & ssShift) flags |= 3;
  if (s & ssCtrl) flags |= 0x104;
  if (s & ssAlt) flags |= 8;
  return flags;
}

}  // namespace kv
