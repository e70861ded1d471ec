#pragma once
// The console's keyboard and mouse objects and the last key read. Keys and mouse events
// come from the display form and the console surfaces, from hosts through the exports, and
// from test or batch scripts (console_waits.h).
#include <cstdint>

#include "platform/canvas_control.h"

namespace kv {

class TKeyboard {
 public:
  std::uint8_t Char = 0;   // last character of a key press
  std::uint8_t Key = 0;    // low byte of the virtual-key code of the last key down or up
  std::uint8_t Shift = 0;  // bit 0 Shift, bit 1 Alt, bit 2 Ctrl, then the mouse buttons
  bool KeyWaiting = false;
  // Lock states, toggled by their keys going down: Scroll Lock, Num Lock, Caps Lock, Insert.
  bool ScrollLock = false, NumLock = false, CapsLock = false, Insert = false;

  void KeyDown(std::uint16_t key, unsigned shift);
  void KeyUp(std::uint16_t key, unsigned shift);
  void KeyPress(char ch);
};

class TMouse {
 public:
  bool Held = false;   // a button is down
  bool Moved = false;  // moved since the last ApIMouseMoved
  // For polling click waits: a press arrived since the last ApIMouseClicked; a press that no
  // click wait has taken yet, with its buttons.
  bool Clicked = false;
  bool Pressed = false;
  std::uint8_t PressButtons = 0;

  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y);
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y);
  void MouseMove(unsigned shift, int x, int y);
};

TKeyboard& Keyboard();
TMouse& Mouse();

// The console key code: the code byte first, then the kind (0 character, 1 Esc, 2 Enter,
// 3 extended key with a PC scan code, 4 function key, 8 Backspace, 9 Ctrl+Enter, 10 mouse
// click with the button mask, 11 Shift, 255 none read yet).
extern std::uint8_t ApIKeyCode;
extern std::uint8_t ApIKeyKind;
// Last mouse position in surface pixels (negative made 0) and in cells; buttons of the last
// mouse event: 1 left, 2 right, 4 middle.
extern std::uint16_t ApIMouseX, ApIMouseY;
extern std::uint8_t ApIMouseColumn, ApIMouseRow;
extern std::uint8_t ApIMouseButtons;

struct TKeyCode {
  std::uint8_t Kind = 255;
  std::uint8_t Code = 0;
  bool operator==(const TKeyCode&) const = default;
};
// The console's key table: (kind, code) of a key with its shift state and character; `keep`
// is the previous pair, which the table keeps in places.
TKeyCode TranslateKey(std::uint8_t key, std::uint8_t shift, std::uint8_t ch, TKeyCode keep);

// The set-up's reset: no key waiting, no button, key code (255, 0).
void ResetConsoleInput();
// Ends every console wait: a key waiting, a button held, the editing finished.
void ReleaseConsoleWaits();
// Input events seen, to tell whether a round of the message loop brought anything.
std::uint64_t ConsoleInputEvents();

}  // namespace kv
