/*
 * Runs a console of character cells over two surfaces, a text panel and a graphics view;
 * ApIScreenMode chooses which one the window shows and output goes to. ApIInit makes the form,
 * wires its input events and installs the view as GR, while ApIClose drops the form and keeps the
 * surfaces. Columns and rows count from 1, and the graphic screen turns them into pixels with the
 * cell size that FitSurfaces copies from the panel. The text cursor and colours stay in the panel
 * in both modes. The free functions at the end forward to the console that DisplayConsole() makes.
 */
#include "graphics/display_form.h"

#include <algorithm>
#include <cstdio>

#include "core/view3d_services.h"
#include "graphics/console_input.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/display_window.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {

using platform::TColor;

// While this is still 0, which is neither of the two screen values, ApIWrite draws nothing and
// ApISetScreenMode changes nothing.
std::uint8_t ApIScreenMode = 0;
std::uint8_t ApIRows = 0;
std::uint16_t ApIColumns = 0;
std::uint8_t ApICellHeight = 16, ApICellWidth = 8;
std::uint16_t ApIWindowWidth = 640, ApIWindowHeight = 480;
std::int32_t ApISavedLeft = -1, ApISavedTop = -1, ApISavedWidth = -1, ApISavedHeight = -1;
std::int32_t ApIDisplayClosed = 0;

std::function<bool()> TDisp::OnCloseBox;

namespace {

// A TColor has red in its low byte and blue in its third, so entry 1, 0x800000, is dark blue and
// entry 14, 0x00FFFF, the starting text colour, is yellow.
constexpr TColor kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The font of the console's cells.
constexpr const char* kConsoleFont = "KTW_SYSTEM16";
constexpr int kDefaultLeft = 40, kDefaultTop = 40;

// Set by the first console constructed; another one made while it lives does not replace it.
TDisplayConsole* gLive = nullptr;

}  // namespace

// The mask keeps every index inside the table: 17 gives entry 1 and -1 gives entry 15.
TColor ApIPalette(int index) { return kPalette[index & 15]; }

// --- TDisp ---

TDisp::TDisp() : window_(std::make_unique<platform::TDisplayWindow>()) {}
TDisp::~TDisp() = default;

void TDisp::SetCaption(std::string_view ansi) { window_->SetCaption(ansi); }
std::string TDisp::Caption() const { return window_->Caption(); }
std::int32_t TDisp::Left() const { return window_->Left(); }
std::int32_t TDisp::Top() const { return window_->Top(); }
std::int32_t TDisp::ClientWidth() const { return window_->ClientWidth(); }
std::int32_t TDisp::ClientHeight() const { return window_->ClientHeight(); }
bool TDisp::Visible() const { return window_->Visible(); }
void TDisp::Show() { window_->Show(); }
void TDisp::Hide() { window_->Hide(); }
void TDisp::Focus() { window_->Focus(); }

// Offers the close request in turn to the host's hook, to the program's handler for message -1 and
// last to the user, stopping at the first that takes it. No branch destroys the form. Whoever
// takes the request, the console's waits are released so that code blocked on input can go on; any
// answer but Yes leaves everything as it was.
void TDisp::FormCloseQuery() {
  if (OnCloseBox && OnCloseBox()) {
    ReleaseConsoleWaits();
    return;
  }
  // A program with a handler for message -1 decides itself.
  if (TKTActionManager* queue = ActionManager(); queue && !queue->HandlerNames(-1).empty()) {
    ReleaseConsoleWaits();
    queue->PostMessage(-1, nullptr);
    EventPending = 1;
    return;
  }
  if (platform::MessageBox("\xcf\xf0\xe5\xf0\xe2\xe0\xf2\xfc\x20\xe2\xfb\xef\xee\xeb\xed\xe5\xed\xe8\xe5\x20"
                           "\xef\xf0\xee\xe3\xf0\xe0\xec\xec\xfb\x20\x3f",
                           Caption(), platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES) {
    // Set before the waits are released, because a line being read tests EndOfWork after each
    // pump.
    EndOfWork = 1;
    ReleaseConsoleWaits();
  }
}

// --- TDisplayConsole ---

TDisplayConsole::TDisplayConsole() {
  platform::EnsureApplication();
  view_ = std::make_unique<TKGRView>();
  panel_ = std::make_unique<TTextPanel>();
  view_->Font().name = kConsoleFont;
  view_->FontChanged();
  panel_->Font().name = kConsoleFont;
  panel_->Font().height = 16;
  panel_->FontChanged();
  if (!gLive) gLive = this;
}

TDisplayConsole::~TDisplayConsole() {
  // The form goes first: its window was given the address of a surface and callbacks that hold
  // this console.
  disp_.reset();
  // GR is taken down only if it is still this console's view, so a view installed by someone else
  // stays in use.
  if (GR() == view_.get()) SetGR(nullptr);
  if (LineOutputProc == &DrawSegmentOnGR && !GR()) LineOutputProc = nullptr;
  if (gLive == this) gLive = nullptr;
}

// The static is constructed on the first call, so merely asking for the console makes it;
// LiveDisplayConsole() asks without that effect.
TDisplayConsole& DisplayConsole() {
  static TDisplayConsole console;
  return console;
}

TDisplayConsole* LiveDisplayConsole() { return gLive; }

// May be called again with the form open: the form is then kept, while the colours, the screen
// mode, the input state and both surfaces start afresh.
void TDisplayConsole::ApIInit() {
  ApIDisplayClosed = 0;
  // Only a positive pair replaces the size. If either is 0 the last size stays, including a width
  // of 0 that asks for no window.
  if (DisplayWidth > 0 && DisplayHeight > 0) {
    ApIWindowWidth = static_cast<std::uint16_t>(DisplayWidth);
    ApIWindowHeight = static_cast<std::uint16_t>(DisplayHeight);
  }
  if (!disp_) {
    disp_ = std::make_unique<TDisp>();
    platform::TDisplayWindow::TEvents& ev = disp_->Window().Events;
    ev.KeyDown = [](std::uint16_t key, unsigned shift) { Keyboard().KeyDown(key, shift); };
    ev.KeyUp = [](std::uint16_t key, unsigned shift) { Keyboard().KeyUp(key, shift); };
    ev.KeyPress = [](char ch) { Keyboard().KeyPress(ch); };
    ev.MouseDown = [](platform::TMouseButton b, unsigned s, int x, int y) { DeliverMouseDown(b, s, x, y); };
    ev.MouseUp = [](platform::TMouseButton b, unsigned s, int x, int y) { DeliverMouseUp(b, s, x, y); };
    ev.MouseMove = [](unsigned s, int x, int y) { DeliverMouseMove(s, x, y); };
    // The form owns the window that holds this callback, so the plain pointer lasts as long as the
    // callback does.
    TDisp* form = disp_.get();
    ev.CloseRequest = [form] { form->FormCloseQuery(); };
    ev.BeforePaint = [this] { FrontControl().Update(); };
    disp_->SetCaption("KAVRO");
  }
  // The host executable names the application.
  using TTitle = const char* (*)();
  // The export is optional: if it is absent, or gives null or an empty text, the caption stays as
  // it is.
  if (auto title = reinterpret_cast<TTitle>(platform::GetProcAddress(platform::ExecutableModule(), "KV_GetApplicationTitle")))
    if (const char* text = title(); text && *text) disp_->SetCaption(text);
  int left = kDefaultLeft, top = kDefaultTop;
  // One negative coordinate is enough to fall back to the default place: a form closed at left -8,
  // top 100 comes back at 40, 40.
  if (ApISavedLeft >= 0 && ApISavedTop >= 0) {
    left = ApISavedLeft;
    top = ApISavedTop;
  }
  ResetConsoleInput();
  charColour_ = 14;
  backColour_ = 0;
  panel_->ColorChr = ApIPalette(14);
  panel_->SetBackColor(ApIPalette(0));
  // The view takes its colour from the panel, so the panel must have been given its own first.
  view_->SetColor(panel_->GetBackColor());
  FitSurfaces();
  view_->Loaded();
  ShowTextScreen();
  SetGR(view_.get());
  LineOutputProc = &DrawSegmentOnGR;
  // The end of the work (message -2, the API's breaks) ends the console's waits.
  TEventCallServices services = EventCallServices();
  // The current set is fetched, changed in one member and stored again, so the services that
  // others installed are kept.
  services.ReleaseWaits = &ReleaseConsoleWaits;
  SetEventCallServices(services);
  ApIPlaceWindow(left, top);
  view_->ClearView();
  panel_->Clear();
  if (ApIWindowWidth != 0) disp_->Show();
}

// A second call, or one before the form exists, does nothing. The place is read while the form is
// still there, and the next ApIInit uses it again. The view and the panel stay, so drawing through
// GR goes on working with no form open.
void TDisplayConsole::ApIClose() {
  if (!disp_ || ApIDisplayClosed == 1) return;
  ApIDisplayClosed = 1;
  ApISavedLeft = disp_->Left();
  ApISavedTop = disp_->Top();
  ApISavedWidth = disp_->ClientWidth();
  ApISavedHeight = disp_->ClientHeight();
  disp_->Hide();
  disp_.reset();
}

void TDisplayConsole::HideDisp() {
  if (disp_) disp_->Hide();
}

void TDisplayConsole::ShowDisp() {
  if (disp_) disp_->Show();
}

void TDisplayConsole::ProcessMessages() {
  if (disp_ && disp_->Window().OnScreen()) platform::ProcessMessages();
}

// Lets the panel settle its grid first and then gives the view the panel's size, so that both
// surfaces agree. A width of 0 keeps the last surfaces and grid. The viewport's limits are
// inclusive: 640 x 480 gives 0 to 639 and 0 to 479.
void TDisplayConsole::FitSurfaces() {
  if (ApIWindowWidth == 0) return;
  panel_->SetSize(ApIWindowWidth, ApIWindowHeight);
  // Has to come before the reads below, which copy the grid and the cell size into the globals
  // used by all the pixel arithmetic here.
  panel_->UpdateGrid();
  ApIRows = static_cast<std::uint8_t>(panel_->MaxY());
  ApIColumns = static_cast<std::uint16_t>(panel_->MaxX());
  ApICellHeight = static_cast<std::uint8_t>(panel_->SymPixH);
  ApICellWidth = static_cast<std::uint8_t>(panel_->SymPixW);
  view_->SetSize(panel_->Width(), panel_->Height());
  view_->SetViewportRect(0, 0, ApIWindowWidth - 1, ApIWindowHeight - 1);
  view_->viewportLimit = {0, 0, ApIWindowWidth - 1, ApIWindowHeight - 1};
}

void TDisplayConsole::ApIPlaceWindow(std::int32_t left, std::int32_t top) {
  if (!disp_) return;
  // With no window wanted the form is only moved: it keeps its client size and is hidden.
  if (ApIWindowWidth == 0) {
    disp_->Window().SetBounds(left, top, disp_->ClientWidth(), disp_->ClientHeight());
    disp_->Hide();
    return;
  }
  disp_->Window().SetBounds(left, top, ApIWindowWidth, ApIWindowHeight);
  FitSurfaces();
}

void TDisplayConsole::SetWindSize(std::int32_t width, std::int32_t height) {
  ApIWindowWidth = static_cast<std::uint16_t>(width);
  ApIWindowHeight = static_cast<std::uint16_t>(height);
  // The size has been recorded even when nothing is resized: a width of 0 leaves the surfaces
  // alone and makes a later ApIPlaceWindow hide the form.
  if (width <= 0) return;
  FitSurfaces();
  if (disp_) disp_->Window().SetBounds(disp_->Left(), disp_->Top(), ApIWindowWidth, ApIWindowHeight);
}

platform::TCanvasControl& TDisplayConsole::FrontControl() {
  if (ApIScreenMode == kGraphicScreen) return *view_;
  return *panel_;
}

const platform::TBitmap& TDisplayConsole::ScreenSurface() {
  FrontControl().Update();
  return FrontControl().Surface();
}

void TDisplayConsole::ShowFront() {
  // The window is handed the surface of the control in front, so this must run after every change
  // of ApIScreenMode; otherwise the window would go on showing the other screen.
  if (disp_) disp_->Window().SetContent(&FrontControl().Surface());
}

void TDisplayConsole::ShowTextScreen() {
  ApIScreenMode = kTextScreen;
  ShowFront();
}

void TDisplayConsole::ShowGraphicScreen() {
  ApIScreenMode = kGraphicScreen;
  ShowFront();
}

// Each case acts only when the other screen is in front, so asking twice for a mode is harmless,
// and mode 2 on the text screen returns without waiting.
void TDisplayConsole::ApISetScreenMode(std::uint8_t mode) {
  switch (mode) {
    case 0:
      if (ApIScreenMode == kGraphicScreen) ShowTextScreen();
      break;
    case 1:
      if (ApIScreenMode == kTextScreen) ShowGraphicScreen();
      break;
    case 2:
      if (ApIScreenMode == kGraphicScreen) {
        ApIWaitAnyInput();
        ShowTextScreen();
      }
      break;
    default: break;
  }
}

void TDisplayConsole::SetPointer(platform::TCursor cursor) {
  view_->SetCursor(cursor);
  if (disp_) disp_->Window().SetCursor(cursor);
}

void TDisplayConsole::Echo(std::string_view text) {
  if (!EchoToStdout) return;
  // Console text is in an ANSI code page and is converted first; the flush lets a process reading
  // the output see each piece at once.
  const std::string utf8 = platform::ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void TDisplayConsole::ApIWrite(std::string_view text) {
  Echo(text);
  if (ApIScreenMode == kTextScreen) {
    panel_->Write(text);
  } else if (ApIScreenMode == kGraphicScreen) {
    // The panel's cursor serves the graphic screen too: the text is drawn at its cell, then the
    // cursor is moved on by the text's length. With 8 x 16 cells, column 3 and row 2 draw at pixel
    // 16, 16, and five characters then ask for column 8.
    const std::int32_t column = panel_->CursorColumn(), row = panel_->CursorRow();
    view_->SystemTextOutAt(text, (column - 1) * ApICellWidth, (row - 1) * ApICellHeight, panel_->GetBackColor(),
                           panel_->ColorChr);
    panel_->GotoXY(column + static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 0xFFFF)), row);
  }
}

void TDisplayConsole::ApIWriteLn(std::string_view text) {
  Echo(text);
  Echo("\n");
  if (ApIScreenMode == kTextScreen) {
    panel_->WriteLn(text);
  } else if (ApIScreenMode == kGraphicScreen) {
    const std::int32_t column = panel_->CursorColumn(), row = panel_->CursorRow();
    // An empty line draws nothing but still moves the cursor: with 30 rows, row 29 goes to 30 and
    // row 30 to 1.
    if (!text.empty())
      view_->SystemTextOutAt(text, (column - 1) * ApICellWidth, (row - 1) * ApICellHeight, panel_->GetBackColor(),
                             panel_->ColorChr);
    // The graphic screen does not scroll: after the last row the cursor goes to the first.
    panel_->GotoXY(1, row >= ApIRows ? 1 : row + 1);
  }
}

void TDisplayConsole::ApIWriteAt(std::string_view text, std::int32_t column, std::int32_t row,
                                 std::uint8_t attribute) {
  // An empty text places the console cursor (PRINT's column and row moves).
  if (text.empty()) {
    panel_->GotoXY(column, row);
    return;
  }
  // The attribute packs two palette indices, the character colour in the low four bits and the
  // background in the high four: 0x1E is entry 14 on entry 1.
  const TColor fore = ApIPalette(attribute & 15), back = ApIPalette(attribute >> 4);
  if (ApIScreenMode == kTextScreen)
    panel_->WriteAt(text, column, row, fore, back);
  else if (ApIScreenMode == kGraphicScreen)
    view_->SystemTextOutAt(text, (column - 1) * ApICellWidth, (row - 1) * ApICellHeight, back, fore);
}

void TDisplayConsole::ShowLine(const std::string& text, std::int32_t column, std::int32_t row, std::int32_t width,
                               TColor fore, TColor back) {
  if (width <= 0) return;
  std::string shown = text.substr(0, static_cast<std::size_t>(width));
  // The padding wipes what a longer text left behind: with width 5, "ab" is drawn as two letters
  // and three spaces.
  shown.resize(static_cast<std::size_t>(width), ' ');
  if (ApIScreenMode == kGraphicScreen)
    view_->SystemTextOutAt(shown, (column - 1) * ApICellWidth, (row - 1) * ApICellHeight, back, fore);
  else
    panel_->WriteAt(shown, column, row, fore, back);
}

// Takes the line from LineSource when one is set, and otherwise edits it in LineEdit() while
// ConsolePump brings in the input. A line from the source is reported as ended by Enter, kind 2
// and code 0x0D. False means that the work is ending; after editing, text has by then already
// taken what was typed.
bool TDisplayConsole::ApIReadLine(std::string& text, std::int32_t column, std::int32_t row, TKeyFilter filter,
                                  const TExitKeys& exitKeys, int backColour, int charColour, int width) {
  column = std::max(column, 1);
  row = std::max(row, 1);
  // Without a width the field runs to the last column: with 80 columns, column 71 gives 10 cells.
  // A start beyond the edge still gets one cell.
  if (width <= 0) width = std::max<std::int32_t>(ApIColumns - column + 1, 1);
  const TColor fore = ApIPalette(charColour), back = ApIPalette(backColour);
  if (LineSource) {
    std::string line;
    // EndOfWork is tested first, so no line is taken from the source once the work is ending.
    if (EndOfWork || !LineSource(line)) {
      EndOfWork = 1;
      return false;
    }
    text.clear();
    for (char c : line)
      if (!filter || filter(c)) text += c;
    ShowLine(text, column, row, width, fore, back);
    ApIKeyKind = 2;
    ApIKeyCode = 0x0D;
    return true;
  }
  // The editor outlives this call, so the exit keys, the filter and the finished flag are set anew
  // for each line.
  TLineEdit& edit = LineEdit();
  edit.ExitKeys = exitKeys;
  edit.KeyFilter = filter;
  edit.SetFinished(false);
  edit.Begin(text, 255);
  // The caret stays inside the shown width.
  auto placeCaret = [&] {
    if (!disp_) return;
    // A caret past the field is held in its last cell: column 5, width 10 and caret 12 give 4 + 9
    // = 13, which is pixel 104 with cells 8 wide.
    const std::int32_t at = column - 1 + static_cast<std::int32_t>(std::min<std::size_t>(edit.Caret, width - 1));
    disp_->Window().SetCaret({at * ApICellWidth, (row - 1) * ApICellHeight, at * ApICellWidth + 2, row * ApICellHeight});
  };
  edit.OnChange = [&] {
    ShowLine(edit.Text, column, row, width, fore, back);
    placeCaret();
  };
  // The key that started the editing goes into it: a character or Backspace is typed,
  // after Enter the text stays with the caret at its end.
  if (ApIKeyKind == 0 || ApIKeyKind == 8)
    edit.KeyPress(static_cast<char>(ApIKeyCode));
  else if (ApIKeyKind == 2)
    edit.Selected = false;
  ShowLine(edit.Text, column, row, width, fore, back);
  placeCaret();
  bool defaulted = false;
  while (!edit.Finished && !EndOfWork) {
    // A pump that returns false has no more input to offer; the line is then closed as if by
    // Enter, so a run without a keyboard does not wait for ever.
    if (ConsolePump()) continue;
    std::fprintf(stderr, "[console] no input for the line: Enter taken\n");
    defaulted = true;
    edit.SetFinished(true);
  }
  text = edit.Text;
  if (disp_) disp_->Window().SetCaret({});
  edit.Active = false;
  // Must be removed before returning: the handler holds references to this call's locals, which
  // would dangle in the editor.
  edit.OnChange = nullptr;
  edit.KeyFilter = nullptr;
  edit.ExitKeys.reset();
  ShowLine(text, column, row, width, fore, back);
  Echo(text);
  Echo("\n");
  // Tested before the ending key is fetched, because when the work's end broke the loop there may
  // be no key or click to read.
  if (EndOfWork) return false;
  // What ended the editing is read as the last key (or click).
  if (defaulted) {
    ApIKeyKind = 2;
    ApIKeyCode = 0x0D;
  } else if (Keyboard().KeyWaiting) {
    ApIReadKey();
  } else {
    ApIWaitMouseClick();
  }
  return true;
}

void TDisplayConsole::ClearScreen() { panel_->Clear(); }

void TDisplayConsole::SetTextColours(int charColour, int backColour) {
  // The indices are reduced before they are kept, so CharColour() gives 14 after a call with 30.
  charColour_ = charColour & 15;
  backColour_ = backColour & 15;
  panel_->ColorChr = ApIPalette(charColour_);
  panel_->SetBackColor(ApIPalette(backColour_));
}

std::int32_t TDisplayConsole::CursorColumn() const { return panel_->CursorColumn(); }
std::int32_t TDisplayConsole::CursorRow() const { return panel_->CursorRow(); }

std::unique_ptr<TApIScreenSave> TDisplayConsole::ApISaveScreenRect(std::int32_t column, std::int32_t row,
                                                                   std::int32_t width, std::int32_t height) {
  auto save = std::make_unique<TApIScreenSave>();
  if (ApIScreenMode == kGraphicScreen) {
    save->Mode = kGraphicScreen;
    save->Left = (column - 1) * ApICellWidth;
    save->Top = (row - 1) * ApICellHeight;
    // Nothing beyond the surface can be saved.
    save->Width = std::clamp(width, 0, 0xFFFF / std::max<int>(ApICellWidth, 1)) * ApICellWidth;
    // The cells are limited before they are multiplied, so a huge request cannot overflow: with
    // cells 16 high at most 4095 rows are taken, which is 65520 pixels. The inner max guards
    // against dividing by a cell size of 0.
    save->Height = std::clamp(height, 0, 0xFFFF / std::max<int>(ApICellHeight, 1)) * ApICellHeight;
    // The view's own edge then cuts the rectangle: 80 pixels from left 600 on a view 640 wide
    // leave 40, and a start past the edge leaves 0.
    save->Width = std::min(save->Width, std::max(view_->Width() - save->Left, 0));
    save->Height = std::min(save->Height, std::max(view_->Height() - save->Top, 0));
    save->Picture = std::make_unique<platform::TBitmap>();
    view_->SaveRectToBitmap(save->Picture.get(), save->Left, save->Top, save->Height, save->Width);
  } else {
    save->Mode = kTextScreen;
    save->Left = column;
    save->Top = row;
    // The grid has 180 x 50 cells; a larger rectangle holds nothing more.
    save->Width = std::clamp(width, 0, TTextPanel::kMaxColumns);
    save->Height = std::clamp(height, 0, TTextPanel::kMaxRows);
    // Nine bytes a cell: one for its character and eight for its two colours, so 3 x 2 cells take
    // 54 bytes.
    save->Cells.resize(static_cast<std::size_t>(save->Width) * static_cast<std::size_t>(save->Height) * 9);
    panel_->GetBlock(save->Cells.data(), column, save->Width, save->Height, row);
  }
  return save;
}

void TDisplayConsole::ApIRestoreScreenRect(const TApIScreenSave& save) {
  // A saved picture goes back to the view whichever screen is in front, whereas saved cells go to
  // the screen in front.
  if (save.Mode == kGraphicScreen) {
    if (save.Picture)
      view_->RestoreRectFromBitmap(save.Picture.get(), save.Left, save.Top, save.Height, save.Width);
    return;
  }
  const std::size_t n = static_cast<std::size_t>(save.Width) * static_cast<std::size_t>(save.Height);
  // Keeps the reads below inside Cells when a record is empty or holds fewer bytes than its size
  // calls for.
  if (save.Width <= 0 || save.Height <= 0 || save.Cells.size() < n * 9) return;
  if (ApIScreenMode != kGraphicScreen) {
    panel_->PutBlock(save.Cells.data(), save.Left, save.Width, save.Height, save.Top);
    return;
  }
  // Cells saved on the text screen drawn on the graphic screen, one text per run of colours.
  auto colour = [&](std::size_t i, int which) {
    // The colours follow the n characters, background first, each stored low byte first. With n =
    // 10, the character colour of cell 3 starts at 10 + 24 + 4 = 38.
    const std::uint8_t* p = save.Cells.data() + n + 8 * i + 4 * which;
    return static_cast<TColor>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<TColor>(p[3]) << 24);
  };
  for (std::int32_t r = 0; r < save.Height; ++r) {
    const std::size_t base = static_cast<std::size_t>(r) * static_cast<std::size_t>(save.Width);
    std::int32_t start = 0;
    // c goes one step past the row so that the last run is drawn too: for colours A A B B B, c = 2
    // draws cells 0 and 1, and c = 5 draws cells 2 to 4. Testing c < save.Width first stops
    // colour() from reading beyond the row.
    for (std::int32_t c = 1; c <= save.Width; ++c) {
      if (c < save.Width && colour(base + c, 0) == colour(base + start, 0) &&
          colour(base + c, 1) == colour(base + start, 1))
        continue;
      const std::string_view run(reinterpret_cast<const char*>(save.Cells.data() + base + start),
                                 static_cast<std::size_t>(c - start));
      view_->SystemTextOutAt(run, (save.Left + start - 1) * ApICellWidth, (save.Top + r - 1) * ApICellHeight,
                             colour(base + start, 0), colour(base + start, 1));
      start = c;
    }
  }
}

// Height comes before width in this list, the reverse of ApISaveScreenRect.
void TDisplayConsole::ApIMoveScreenRect(std::int32_t sourceColumn, std::int32_t sourceRow, std::int32_t targetColumn,
                                        std::int32_t targetRow, std::int32_t height, std::int32_t width) {
  if (ApIScreenMode == kGraphicScreen) {
    view_->CopyPixelRect((sourceColumn - 1) * ApICellWidth, (sourceRow - 1) * ApICellHeight,
                         (targetColumn - 1) * ApICellWidth, (targetRow - 1) * ApICellHeight, height * ApICellHeight,
                         width * ApICellWidth);
    return;
  }
  // All the cells are copied out before any is written, so the source and the target may overlap.
  std::unique_ptr<TApIScreenSave> save = ApISaveScreenRect(sourceColumn, sourceRow, width, height);
  save->Left = targetColumn;
  save->Top = targetRow;
  ApIRestoreScreenRect(*save);
}

// --- the console operations ---

void ApIInit() { DisplayConsole().ApIInit(); }
void ApIClose() { DisplayConsole().ApIClose(); }
void ApIPlaceWindow(std::int32_t left, std::int32_t top) { DisplayConsole().ApIPlaceWindow(left, top); }
void SetWindSize(std::int32_t width, std::int32_t height) { DisplayConsole().SetWindSize(width, height); }
void ApISetScreenMode(std::uint8_t mode) { DisplayConsole().ApISetScreenMode(mode); }
void ApIWrite(std::string_view text) { DisplayConsole().ApIWrite(text); }
void ApIWriteLn(std::string_view text) { DisplayConsole().ApIWriteLn(text); }
void ApIWriteAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute) {
  DisplayConsole().ApIWriteAt(text, column, row, attribute);
}

void ApISaveScreenRect(std::unique_ptr<TApIScreenSave>& save, std::int32_t column, std::int32_t row,
                       std::int32_t width, std::int32_t height) {
  // The new record is complete before the assignment frees the one that save held.
  save = DisplayConsole().ApISaveScreenRect(column, row, width, height);
}

void ApIRestoreScreenRect(std::unique_ptr<TApIScreenSave>& save, bool free) {
  // An empty record is ignored; one kept by passing false for free can be put back again later.
  if (!save) return;
  DisplayConsole().ApIRestoreScreenRect(*save);
  if (free) save.reset();
}

}  // namespace kv
