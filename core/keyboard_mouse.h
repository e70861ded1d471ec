#pragma once
// The display form's keyboard and mouse as the interactive parts of the system wait on them.
// The core cannot see the form; the graphics layer implements this.
#include <cstdint>

namespace kv {

class TKeyboardMouse {
 public:
  virtual ~TKeyboardMouse() = default;

  virtual bool KeyPressed() = 0;  // true when a key is waiting
  // Waits for a key: kind 0 character, 1 and 2 keys that end input, 3 scan code, 4 function key.
  virtual void ReadKey(uint8_t& kind, uint8_t& code) = 0;
  virtual bool MouseClicked() = 0;  // processes pending messages
  virtual bool MouseDown() = 0;     // true while a button is held
  // Waits for a press and its release; the button (1 left, 2 right).
  virtual uint8_t WaitMouseClick() = 0;
  virtual void SetMousePos(int32_t x, int32_t y) = 0;
  virtual uint16_t MouseX() = 0;
  virtual uint16_t MouseY() = 0;
  virtual bool MouseEnabled() = 0;
  virtual void HidePointer() = 0;
  virtual void ShowPointer() = 0;
  // The display form's client area in pixels.
  virtual int32_t DisplayClientWidth() = 0;
  virtual int32_t DisplayClientHeight() = 0;
};

}  // namespace kv
