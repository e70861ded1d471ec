#pragma once
// The display form TDisp and the console it carries: a graphics view (the run-time's GR)
// and a text panel, one of them shown at a time, with console output, line input and saved
// screen rectangles. The form is on the screen when there is a display and offscreen
// otherwise; either way the surfaces hold the pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "runtime/vm/console.h"

namespace kv {

namespace platform {
class TDisplayWindow;
}
class TKGRView;
class TTextPanel;

// Console state.
inline constexpr std::uint8_t kTextScreen = 3;
inline constexpr std::uint8_t kGraphicScreen = 16;
extern std::uint8_t ApIScreenMode;  // kTextScreen or kGraphicScreen
extern std::uint8_t ApIRows;
extern std::uint16_t ApIColumns;
extern std::uint8_t ApICellHeight, ApICellWidth;
// Console size in pixels; a width of 0 means the console has no window.
extern std::uint16_t ApIWindowWidth, ApIWindowHeight;
// Where the form was when it last closed; -1 for none.
extern std::int32_t ApISavedLeft, ApISavedTop, ApISavedWidth, ApISavedHeight;
extern std::int32_t ApIDisplayClosed;

// The console's 16 colours.
platform::TColor ApIPalette(int index);

// The display form.
class TDisp {
 public:
  TDisp();
  ~TDisp();
  TDisp(const TDisp&) = delete;
  TDisp& operator=(const TDisp&) = delete;

  void SetCaption(std::string_view ansi);
  std::string Caption() const;
  std::int32_t Left() const;
  std::int32_t Top() const;
  std::int32_t ClientWidth() const;
  std::int32_t ClientHeight() const;
  bool Visible() const;
  void Show();
  void Hide();
  void Focus();
  // The user's close box: the form never closes by itself (see FormCloseQuery).
  void FormCloseQuery();
  bool CloseSent = false;
  // Takes the close box before the program's event queue when it returns true (hosts, tests).
  static std::function<bool()> OnCloseBox;

  platform::TDisplayWindow& Window() { return *window_; }

 private:
  std::unique_ptr<platform::TDisplayWindow> window_;
};

// A saved rectangle of the screen.
struct TApIScreenSave {
  std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // cells, or pixels
  std::int32_t Mode = 0;                                  // the screen it was saved from
  std::vector<std::uint8_t> Cells;  // text screen: characters, then colour pairs
  std::unique_ptr<platform::TBitmap> Picture;  // graphic screen
};

// The console of the display form. Its surfaces live as long as it does; the form comes
// and goes with ApIInit and ApIClose.
class TDisplayConsole final : public TConsole {
 public:
  TDisplayConsole();
  ~TDisplayConsole() override;

  void ApIInit() override;
  void ApIClose() override;
  bool DisplayExists() const override { return disp_ != nullptr; }
  void HideDisp() override;
  void ShowDisp() override;
  void ProcessMessages() override;

  void ApIWrite(std::string_view text) override;
  void ApIWriteLn(std::string_view text) override;
  void ApIWriteAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute) override;
  bool ApIReadLine(std::string& text, std::int32_t column, std::int32_t row, TKeyFilter filter,
                   const TExitKeys& exitKeys, int backColour, int charColour, int width) override;
  void ClearScreen() override;
  void SetTextColours(int charColour, int backColour) override;
  int CharColour() const override { return charColour_; }
  int BackColour() const override { return backColour_; }
  std::int32_t CursorColumn() const override;
  std::int32_t CursorRow() const override;
  std::int32_t Columns() const override { return ApIColumns; }

  void ApIPlaceWindow(std::int32_t left, std::int32_t top);
  void SetWindSize(std::int32_t width, std::int32_t height);
  void ApISetScreenMode(std::uint8_t mode);
  void ShowTextScreen();
  void ShowGraphicScreen();

  // Saves width x height cells from (column, row): text cells on the text screen, pixels
  // on the graphic screen.
  std::unique_ptr<TApIScreenSave> ApISaveScreenRect(std::int32_t column, std::int32_t row, std::int32_t width,
                                                    std::int32_t height);
  void ApIRestoreScreenRect(const TApIScreenSave& save);
  void ApIMoveScreenRect(std::int32_t sourceColumn, std::int32_t sourceRow, std::int32_t targetColumn,
                         std::int32_t targetRow, std::int32_t height, std::int32_t width);

  TDisp* Disp() { return disp_.get(); }
  TKGRView& View() { return *view_; }
  TTextPanel& TextPanel() { return *panel_; }
  // The control in front and its pixels, as the screen shows them.
  platform::TCanvasControl& FrontControl();
  const platform::TBitmap& ScreenSurface();
  // The pointer over the view (pointer hide and show).
  void SetPointer(platform::TCursor cursor);

  // Written text also goes to standard output (UTF-8), for runners without a screen; lines
  // typed in are echoed too.
  bool EchoToStdout = false;
  // Where line input comes from instead of the keyboard (a runner's standard input): false
  // when no line can come, which ends the work. The line is shown where it was asked for.
  std::function<bool(std::string& line)> LineSource;

 private:
  void FitSurfaces();
  void ShowFront();
  void Echo(std::string_view text);
  // Draws `text` (cut or padded to `width` cells) at a cell of the screen in front.
  void ShowLine(const std::string& text, std::int32_t column, std::int32_t row, std::int32_t width,
                platform::TColor fore, platform::TColor back);

  std::unique_ptr<TKGRView> view_;
  std::unique_ptr<TTextPanel> panel_;
  std::unique_ptr<TDisp> disp_;
  int charColour_ = 14, backColour_ = 0;
};

// The process's display console (made on first use; installed as the console by
// InstallGraphicsSubsystems).
TDisplayConsole& DisplayConsole();
// The display console when it has been made, else nullptr.
TDisplayConsole* LiveDisplayConsole();

// The console operations on the display console.
void ApIInit();
void ApIClose();
void ApIPlaceWindow(std::int32_t left, std::int32_t top);
void SetWindSize(std::int32_t width, std::int32_t height);
// 0 shows the text screen, 1 the graphic screen, 2 waits for any input on the graphic
// screen and then shows the text screen; other values do nothing.
void ApISetScreenMode(std::uint8_t mode);
void ApIWrite(std::string_view text);
void ApIWriteLn(std::string_view text);
void ApIWriteAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute);
// A new save record of width x height cells from (column, row).
void ApISaveScreenRect(std::unique_ptr<TApIScreenSave>& save, std::int32_t column, std::int32_t row,
                       std::int32_t width, std::int32_t height);
// Puts the rectangle back; with `free` the record goes (save becomes empty).
void ApIRestoreScreenRect(std::unique_ptr<TApIScreenSave>& save, bool free);

}  // namespace kv
