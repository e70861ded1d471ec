#pragma once
// What the KGR module uses of the display form and its text console: sizes, screen switches,
// keyboard and mouse waits (TKeyboardMouse) and the console text under the coordinates line of GETPOS.
// The window toolkit puts the console's in place (SetDefaultKgrConsole); until it does, a
// headless one answers; tests install a console of their own.
#include <cstdint>
#include <string_view>

#include "core/keyboard_mouse.h"

namespace kv {

class TKgrConsole : public TKeyboardMouse {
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

  virtual bool ShiftHeld() = 0;

  // A saved console rectangle; 0 is none.
  virtual intptr_t SaveScreenRect(int32_t column, int32_t row, int32_t length, int32_t height) = 0;
  virtual void RestoreScreenRect(intptr_t& saved, bool free) = 0;
  virtual void WriteAt(std::string_view text, int32_t column, int32_t row, uint8_t attribute) = 0;
  virtual uint8_t CharColour() = 0;
  virtual uint8_t BackColour() = 0;
};

// The console in use: the installed one, else the default one, else the headless one.
TKgrConsole& KgrConsole();
// Installs a console (nullptr: back to the default); returns the previous one.
TKgrConsole* SetKgrConsole(TKgrConsole* console);
// The console that stands when none is installed (the window toolkit's).
void SetDefaultKgrConsole(TKgrConsole* console);

}  // namespace kv
