#pragma once
// The console's keyboard, mouse and line editor, and the waits built on them.
//
// Input reaches these objects from the display form's window, from a test or batch script
// (platform/scripted_input.h: a responder, else KV_KEYS), one event per round of the message
// loop. Nothing waits for a person who cannot come: with no window on a screen and the script
// used up, a wait ends at once with its default (Enter for a key or a line, a left click where
// the mouse is) and says so on standard error; a program that keeps polling for input that
// can never come is ended through EndOfWork. Polling loops of statement modules must stop
// when EndOfWork is set.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/canvas_control.h"
#include "runtime/vm/console.h"

namespace kv {

class TKeyboard {
 public:
  std::uint8_t Char = 0;   // last character received by a key press
  std::uint8_t Key = 0;    // low byte of the virtual-key code of the last key down or up
  std::uint8_t Shift = 0;  // bit 0 Shift, bit 1 Alt, bit 2 Ctrl
  bool KeyWaiting = false;

  void KeyDown(std::uint16_t key, unsigned shift);
  void KeyUp(std::uint16_t key, unsigned shift);
  void KeyPress(char ch);
};

class TMouse {
 public:
  bool Held = false;   // a button is down
  bool Moved = false;  // moved since the last ApIMouseMoved
  bool Clicked = false;  // a press arrived since the last ApIMouseClicked
  bool Pressed = false;  // a press arrived that no click wait has taken yet
  std::uint8_t PressButtons = 0;  // buttons of that press

  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y);
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y);
  void MouseMove(unsigned shift, int x, int y);
};

// The one-line editor of the console. While Active, keys go into Text instead of waiting
// for ApIReadKey; a key of ExitKeys or a click finishes the editing.
class TLineEdit {
 public:
  bool Finished = true;
  TExitKeys ExitKeys;
  TKeyFilter KeyFilter = nullptr;
  std::function<void(bool finished)> OnFinish;

  void SetFinished(bool finished);

  // The editing itself.
  bool Active = false;
  std::string Text;        // Windows-1251
  std::size_t Caret = 0;   // 0..Text.size()
  std::size_t MaxLength = 255;
  bool Selected = false;   // the whole text is selected: typing replaces it
  std::function<void()> OnChange;

  void Begin(std::string text, std::size_t maxLength);
  void KeyDown(std::uint16_t key);
  void KeyPress(char ch);
};

TKeyboard& Keyboard();
TMouse& Mouse();
TLineEdit& LineEdit();

// The last key read: kind (0 character, 1 Esc, 2 Enter, 3 extended key with a scan code,
// 4 function key, 8 Backspace, 9 Ctrl+Enter, 10 mouse click, 11 Shift, 255 none yet) and
// code (the character, the scan code, or after a click the button mask).
extern std::uint8_t ApIKeyKind;
extern std::uint8_t ApIKeyCode;
// Mouse position in view client pixels (negative made 0), in cells, and the buttons of the
// last mouse event (1 left, 2 right, 4 middle).
extern std::uint16_t ApIMouseX, ApIMouseY;
extern std::uint8_t ApIMouseColumn, ApIMouseRow;
extern std::uint8_t ApIMouseButtons;
extern std::uint8_t ApIPointerVisible;  // 1 while the pointer shows on the view
extern std::uint8_t ApIMousePresent;    // mouse input enabled

// (kind, code) of a key by the console's key table; `keep` is the previous pair, returned
// where the table keeps it.
struct TKeyCode {
  std::uint8_t Kind = 255;
  std::uint8_t Code = 0;
  bool operator==(const TKeyCode&) const = default;
};
TKeyCode TranslateKey(std::uint8_t key, std::uint8_t shift, std::uint8_t ch, TKeyCode keep);

// Clears the keyboard and mouse state and the last key (kind 255) for a new console.
void ResetConsoleInput();
// Ends every pending wait (close box, end of work).
void ReleaseConsoleWaits();

// Mouse events of the form's window or a script: to the control in front, then the mouse.
void DeliverMouseDown(platform::TMouseButton button, unsigned shift, int x, int y);
void DeliverMouseUp(platform::TMouseButton button, unsigned shift, int x, int y);
void DeliverMouseMove(unsigned shift, int x, int y);

// One round of the message loop: the window's waiting messages, and when they brought
// nothing, the next scripted event. False when no input can come any more.
bool ConsolePump();

// True after a round of the message loop found that no input can come (no window on a
// screen, script used up): a polling loop then takes its default instead of polling on.
bool ApIInputExhausted();

// True when a key is waiting, and when none can come any more (ApIReadKey then takes Enter).
bool ApIKeyPressed();
void ApIReadKey();
void ApIWaitAnyInput();
bool ApIMouseDown();
bool ApIMouseMoved();
bool ApIMouseClicked();
void ApIWaitMouseClick();
void ApISetMousePos(std::int32_t x, std::int32_t y);
void ApIShowPointer();
void ApIHidePointer();
// The keyboard state in the PC BIOS flag layout (3 Shift, 0x104 Ctrl, 8 Alt).
std::uint16_t ApIShiftFlags();

}  // namespace kv
