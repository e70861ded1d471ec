#pragma once
// The display form and its text console as the interpreter uses them. The window toolkit
// installs its console here; until it does, a headless console writes to standard output
// (or to a text a test reads) and takes its line input from a scripted list.
#include <bitset>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace kv {

// Key filter of a line input: true when the character may be typed (nullptr: all).
using TKeyFilter = bool (*)(char c);
using TExitKeys = std::bitset<256>;  // virtual-key codes
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_UP = 0x26;

class TConsole {
 public:
  virtual ~TConsole() = default;
  // The display form with its drawing surface and text console (once).
  virtual void ApIInit() = 0;
  virtual void ApIClose() = 0;
  virtual bool DisplayExists() const = 0;
  virtual void HideDisp() = 0;
  virtual void ShowDisp() = 0;
  // The display belongs to the CAD editor (CLS leaves it alone).
  virtual bool IsEditorDisplay() const { return false; }
  // Lets the application handle its pending window messages (after module statements).
  virtual void ProcessMessages() {}
  // The display form as the exported run-time API reaches it: caption (Windows-1251),
  // window handle, focus, placement (client area of the window size in use).
  virtual void SetCaption(std::string_view text) { (void)text; }
  virtual std::string Caption() const { return {}; }
  virtual void* WindowHandle() const { return nullptr; }
  virtual void FocusDisp() {}
  virtual int32_t DispLeft() const { return 0; }
  virtual int32_t DispTop() const { return 0; }
  virtual void ApIPlaceWindow(int32_t left, int32_t top) { (void)left, (void)top; }
  // Ends a pending line input, key wait and mouse wait: the work is ended.
  virtual void ReleaseWaits() {}
  // Clears the key and mouse flags, so that no earlier release ends the next wait.
  virtual void ResetWaits() {}

  virtual void ApIWrite(std::string_view text) = 0;
  virtual void ApIWriteLn(std::string_view text) = 0;
  virtual void ApIWriteAt(std::string_view text, int32_t column, int32_t row,
                          uint8_t attribute) = 0;
  // Edits a line until an exit key; false when no line could be read (work ended).
  virtual bool ApIReadLine(std::string& text, int32_t column, int32_t row, TKeyFilter filter,
                           const TExitKeys& exitKeys, int backColour, int charColour,
                           int width) = 0;
  virtual void ClearScreen() = 0;
  virtual void SetTextColours(int charColour, int backColour) = 0;
  virtual int CharColour() const = 0;
  virtual int BackColour() const = 0;
  virtual int32_t CursorColumn() const = 0;
  virtual int32_t CursorRow() const = 0;
  // Columns of a console line; 0 when lines have no end.
  virtual int32_t Columns() const { return 0; }
};

// 1 while the run-time works inside the CAD editor (SetKCADFlag): the console keeps the
// editor's display form, and the graphics base calls back into the editor.
extern uint8_t ApIInsideCad;
// 1 while the CAD editor's object inspector is active (SetKCADInspFlag); the graphics base
// reads it.
extern uint8_t ApICadInspector;
// The display form's state as the graphics base reads it: while 1 or 3 it shows no drawing.
extern uint8_t ApIDisplayState;

// The console in use: the installed one, else the headless one.
TConsole& Console();
// Installs the window toolkit's console (nullptr: back to the headless one); returns the
// previous installed one.
TConsole* SetConsole(TConsole* console);

// Writes to standard output, or into Output when Capture is set; lines typed in come from
// Input (an empty list reads as an empty line). Text is Windows-1251 and is written as UTF-8
// to standard output.
class THeadlessConsole final : public TConsole {
 public:
  void ApIInit() override { exists_ = true; }
  void ApIClose() override { exists_ = false; }
  bool DisplayExists() const override { return exists_; }
  void HideDisp() override { visible_ = false; }
  void ShowDisp() override { visible_ = exists_; }
  bool Visible() const { return visible_; }
  void SetCaption(std::string_view text) override { caption_ = std::string(text); }
  std::string Caption() const override { return caption_; }
  void ReleaseWaits() override { ++WaitsReleased; }

  void ApIWrite(std::string_view text) override;
  void ApIWriteLn(std::string_view text) override;
  void ApIWriteAt(std::string_view text, int32_t column, int32_t row,
                  uint8_t attribute) override;
  bool ApIReadLine(std::string& text, int32_t column, int32_t row, TKeyFilter filter,
                   const TExitKeys& exitKeys, int backColour, int charColour,
                   int width) override;
  void ClearScreen() override;
  void SetTextColours(int charColour, int backColour) override {
    char_ = charColour & 15;
    back_ = backColour & 15;
  }
  int CharColour() const override { return char_; }
  int BackColour() const override { return back_; }
  int32_t CursorColumn() const override { return column_; }
  int32_t CursorRow() const override { return row_; }

  bool Capture = false;
  std::string Output;  // Windows-1251, lines end in "\n"
  std::deque<std::string> Input;
  int Clears = 0;
  int WaitsReleased = 0;

 private:
  void Emit(std::string_view text);
  bool exists_ = false;
  bool visible_ = true;
  std::string caption_;
  int char_ = 7, back_ = 0;
  int32_t column_ = 1, row_ = 1;
};

THeadlessConsole& HeadlessConsole();

}  // namespace kv
