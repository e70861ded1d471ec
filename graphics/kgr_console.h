#pragma once
// What the KGR module uses of the display form and its text console: sizes, screen switches,
// keyboard and mouse waits and the console text under the coordinates line of GETPOS.
// By default these are the display form's (graphics/display_form.h, graphics/console_input.h);
// tests put a console of their own here.
#include <cstdint>
#include <string_view>

namespace kv {

class TKgrConsole {
 public:
  virtual ~TKgrConsole() = default;

  // Console sizes: pixels, text columns and rows.
  virtual uint16_t PixelWidth() = 0;
  virtual uint16_t PixelHeight() = 0;
  virtual uint16_t Columns() = 0;
  virtual uint8_t Rows() = 0;

  virtual void SetScreenMode(uint8_t mode) = 0;  // ApISetScreenMode
  virtual void ShowTextScreen() = 0;
  virtual void WaitAnyInput() = 0;

  virtual bool KeyPressed() = 0;
  // Waits for a key: kind 0 character, 1 and 2 keys that end input, 3 scan code, 4 function key.
  virtual void ReadKey(uint8_t& kind, uint8_t& code) = 0;
  virtual bool ShiftHeld() = 0;
  virtual bool MouseClicked() = 0;
  virtual bool MouseDown() = 0;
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

  // A saved console rectangle; 0 is none.
  virtual intptr_t SaveScreenRect(int32_t column, int32_t row, int32_t length, int32_t height) = 0;
  virtual void RestoreScreenRect(intptr_t& saved, bool free) = 0;
  virtual void WriteAt(std::string_view text, int32_t column, int32_t row, uint8_t attribute) = 0;
  virtual uint8_t CharColour() = 0;
  virtual uint8_t BackColour() = 0;
};

// The console in use: the installed one, else the display form's.
TKgrConsole& KgrConsole();
// Installs a console (nullptr: back to the display form's); returns the previous one.
TKgrConsole* SetKgrConsole(TKgrConsole* console);

}  // namespace kv
