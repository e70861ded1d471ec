// The menu window: a menu block drawn on the console, its items walked with keys and the
// mouse, input fields edited with the console's line editor, the values checked at the end.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "core/error_byte.h"
#include "core/string_helpers.h"
#include "dialogs/kims/kims_calculator.h"
#include "dialogs/kims/kims_draw.h"
#include "dialogs/kims/kims_field_editing.h"
#include "dialogs/kims/kims_help.h"
#include "dialogs/kims/kims_menu_statements.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_state.h"
#include "dialogs/kims/kims_text_editor.h"
#include "errors/kims.h"
#include "graphics/kgr_view.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/virtual_keys.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_output.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"

namespace kv {

namespace {

using platform::FromUtf8;

// Draws a menu block on the console and lets the user walk its items, edit its fields and pick a
// choice. KimsRunMenu builds a TMenuWindow for one run; its Run opens the window, then repeats
// Input and hands the key to Navigate, FunctionKey or Mouse until something ends the loop and
// Validate accepts the fields, and Close puts the screen back. The steps talk to each other
// through the console's ApIKeyKind and ApIKeyCode, so a handler that has used up a key must
// overwrite its kind. Item rows are menu rows; subtracting Scroll gives the screen row.
enum : std::uint8_t { kkChar = 0, kkEscape = 1, kkEnter = 2, kkExtended = 3, kkFunction = 4, kkClick = 10, kkNone = 255 };
// Codes that arrive with kind kkExtended. Step treats the Ctrl forms like the plain keys; Insert
// is handled in Navigate and Alt+F1 in Run.
enum : std::uint8_t {
  scHome = 71, scUp = 72, scPgUp = 73, scLeft = 75, scRight = 77, scEnd = 79, scDown = 80, scPgDn = 81,
  scInsert = 82, scCtrlLeft = 115, scCtrlRight = 116, scCtrlEnd = 117, scCtrlPgDn = 118, scCtrlHome = 119,
  scCtrlPgUp = 132, scCtrlUp = 141, scCtrlDown = 145, scAltF1 = 104,
};
// Colour bytes hold the text colour in the low four bits and the background in the high four, as
// Input splits them for the line editor.
constexpr std::uint8_t kMessageColour = 0x4F, kLimitsColour = 0x1F;

// Extended keys that end the menu as Escape does. The ranges leave out every navigation code above
// as well as scAltF1 (104), which lies just below 105.
bool EndsLikeEscape(int code) {
  return (code >= 16 && code <= 25) || (code >= 30 && code <= 38) || (code >= 44 && code <= 50) ||
         (code >= 105 && code <= 113) || (code >= 120 && code <= 131);
}

std::string Fixed(double v, int decimals, bool exponent) {
  char buf[400];
  // to_chars ignores the locale and writes no terminator, so the string is built up to r.ptr. The
  // buffer holds even the longest fixed double, about 309 digits before the point.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, exponent ? std::chars_format::scientific : std::chars_format::fixed,
                               decimals);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

// Holds a reference to the block, so edits and marks land directly in the caller's menu, and its
// own copy of the options.
class TMenuWindow {
 public:
  TMenuWindow(TKimsMenuBlock& b, const TKimsRunOptions& o) : B(b), O(o) {}
  void Run();

 private:
  TKimsMenuItem It(int n) { return B.Item(n); }
  int N() const { return B.Count(); }
  int Left() const { return B.Left(); }
  int Right() const { return B.Right(); }
  int Top() const { return B.Top(); }
  // A frame needs a free row above the items, so a menu starting in row 1 has none.
  bool Framed() const { return Top() > 1 && Top() < ApIRows; }

  bool Open();
  void DrawKeyBar();
  void DrawFrame();
  void DrawMark(bool upper, bool shown);
  void DrawItem(int n, bool cursor);
  void DrawValue(int n);
  void MoveCursor();
  void ScrollTo(int n);
  void Input();
  void Navigate(int code);
  bool Step(int code);
  void FunctionKey(int code);
  void Mouse();
  bool Validate();
  void Close();
  void PutIntoField(const std::string& text);

  TKimsMenuBlock& B;
  TKimsRunOptions O;
  // Taken from Kims.DrawFrame in Run. When false, the frame and the labels are left out, except
  // labels repainted for the cursor.
  bool Draw = true;
  // LastRow is the lowest console row the window may use; VisibleBottom is the lowest row it
  // really fills, the smaller of LastRow and the menu's bottom.
  int LastRow = 0, VisibleBottom = 0;
  // Item numbers count from 1. Previous is the item the cursor came from, 0 for none; Scroll is
  // the number of menu rows hidden above the window.
  int Current = 0, Previous = 0, Scroll = 0;
  // Leave ends the key loop without Enter or Escape. LeftClicked makes the next Input on a choice
  // skip its wait, because the click was the input.
  bool Leave = false, LeftClicked = false;
  // Screen areas saved for Close. A non-null KeyBarRow also tells Validate that this run drew the
  // key bar.
  std::unique_ptr<TApIScreenSave> Under, KeyBarRow;
};

void TMenuWindow::DrawKeyBar() {
  // Row 1 must be saved before it is overwritten; Close puts it back from this copy.
  ApISaveScreenRect(KeyBarRow, 1, 1, 1, ApIColumns);
  std::string bar(ApIColumns, ' ');
  const std::string text =
      FromUtf8(" F1-Справочник F2-Калькулятор F3-Просмотр F4-Редактор F5-Каталог F6-Ограничения ");
  bar.replace(0, std::min(text.size(), bar.size()), text.substr(0, bar.size()));
  ApIWriteAt(bar, 1, 1, 0x17);
  // Start columns of the six labels in the text above, whose key names are rewritten in a brighter
  // colour. The F1 label fills columns 2 to 14, so F2 starts at 16. Mouse maps clicks with
  // matching limits, so a changed text needs both places changed.
  const int columns[] = {2, 16, 31, 43, 55, 66};
  for (int k = 0; k < 6; ++k)
    if (columns[k] + 1 <= ApIColumns) ApIWriteAt("F" + std::to_string(k + 1), columns[k], 1, 0x1F);
}

void TMenuWindow::DrawFrame() {
  const std::uint8_t normal = B.Colour(0);
  const int column = Left() - 1, row = Top() - 1;
  // One border cell on each side: Left 10 and Right 30 give column 9 and width 23, ending in
  // column 31. The height follows the visible rows, not the whole menu.
  const int width = Right() - Left() + 3, height = VisibleBottom - Top() + 3;
  // The frame style counts only on the graphic screen; the text console has a single frame.
  if (KimsOnGraphicScreen()) {
    switch (O.Style) {
      case 2: KimsFrameRaised(column, row, width, height, "", true, 1, normal); break;
      case 3: KimsFrameSunken(column, row, width, height, "", true, 1, normal); break;
      case 4: KimsFrameTitleBand(column, row, width, height, "", true, 7, normal); break;
      case 5: case 6: KimsFrameOuter(column, row, width, height, "", true, 4, normal); break;
      case 7: KimsFrameRidge(column, row, width, height, "", true, 4, normal); break;
      default: KimsFrameStandard(column, row, width, height, "", true, 4, normal); break;
    }
    return;
  }
  // The console font's frame pieces.
  const size_t innerWidth = static_cast<size_t>(std::max(0, width - 2));
  const std::string inner(innerWidth, '\xA0');
  ApIWriteBoxAt("\x9C" + inner + "\x8D", column, row, normal);
  for (int r = row + 1; r < row + height - 1; ++r) {
    ApIWriteBoxAt("\x8C", column, r, normal);
    ApIWriteAt(std::string(innerWidth, ' '), column + 1, r, normal);
    ApIWriteBoxAt("\x8C", column + width - 1, r, normal);
  }
  ApIWriteBoxAt("\x9B" + inner + "\x8E", column, row + height - 1, normal);
  if (width > 20 && VisibleBottom > Top() + 4) ApIWriteAt("Kavro", Left() + width - 11, row, normal);
}

void TMenuWindow::DrawMark(bool upper, bool shown) {
  // A mark shows that the menu goes on above or below the window; a blank takes it away again.
  const std::string mark = shown ? (upper ? "<" : ">") : " ";
  const std::uint8_t normal = B.Colour(0);
  if (KimsOnGraphicScreen()) {
    // On the graphic screen the marks sit in the rows just outside the items, on the text console
    // in the side borders beside the first and last row.
    const int row = upper ? Top() - 1 : VisibleBottom + 1;
    ApIWriteAt(mark, Left(), row, normal);
    ApIWriteAt(mark, Right(), row, normal);
    return;
  }
  if (!Framed()) return;
  const int row = upper ? Top() : VisibleBottom;
  ApIWriteAt(mark, Left() - 1, row, normal);
  ApIWriteAt(mark, Right() + 1, row, normal);
}

void TMenuWindow::DrawValue(int n) {
  TKimsMenuItem it = It(n);
  const int row = it.Row() - Scroll;
  if (!KimsIsInputKind(it.Kind()) || row < Top() || row > VisibleBottom) return;
  const int room = std::max(0, it.Room());
  std::string value = it.ValueText();
  // Padding to the full room wipes the rest of a longer old value. The start column has to match
  // the one Input gives the line editor.
  value.resize(static_cast<size_t>(room), ' ');
  ApIWriteAt(value, it.Column() + it.LabelLength() + 1, row, B.Colour(2));
}

void TMenuWindow::DrawItem(int n, bool cursor) {
  TKimsMenuItem it = It(n);
  const int row = it.Row() - Scroll;
  if (row < Top() || row > VisibleBottom) return;
  std::uint8_t colour = it.Kind() == ikText ? B.Colour(0) : B.Colour(1);
  if (cursor) colour = B.Colour(3);
  // Flips the four text colour bits and keeps the background, so a mark stays visible under the
  // cursor too: 0x1F becomes 0x10.
  if (KimsIsChoiceKind(it.Kind()) && it.Marked()) colour ^= 0x0F;
  // With Draw off the program's own picture stays, and a label is written only to show the cursor
  // or to take it off the previous item.
  if (Draw || cursor || n == Previous) ApIWriteAt(it.Label(), it.Column(), row, colour);
  DrawValue(n);
}

bool TMenuWindow::Open() {
  // An old Enter or Escape left in the key kind would end the loop in Run at once.
  ApIKeyKind = kkNone;
  // Waits until the mouse button is up, so a press that began before the menu is not taken as a
  // click in it.
  while (kv::Mouse().Held && !EndOfWork && ConsolePump()) {
  }
  const int rows = ApIRows;
  LastRow = O.LastRow;
  // The last console row is used only by a one-row menu lying on it or by a menu covering the
  // whole console with no row given. Others stop one row above, so a menu in rows 5 to 30 on 25
  // rows shows 5 to 24 and scrolls.
  if ((Top() == B.Bottom() && Top() == rows) || (Top() == 1 && B.Bottom() == rows && LastRow == 0)) {
    LastRow = rows;
  } else if (Top() >= rows - 1 && B.Bottom() >= rows) {
    ErrorByte = err::kims::MenuOffScreen;
    return false;
  } else if (LastRow == 0) {
    LastRow = rows - 1;
  }
  VisibleBottom = std::min(LastRow, B.Bottom());
  if (Kims.KeyBar) DrawKeyBar();
  if (O.Restore) {
    // Saved after the key bar is drawn, so a window reaching row 1 saves part of the bar; Close
    // has to restore in the opposite order.
    if (Framed()) ApISaveScreenRect(Under, Left() - 1, Top() - 1, VisibleBottom - Top() + 3, Right() - Left() + 3);
    else ApISaveScreenRect(Under, Left(), Top(), VisibleBottom - Top() + 1, Right() - Left() + 3);
  }
  if (Framed() && Draw) {
    DrawFrame();
    if (VisibleBottom < B.Bottom()) DrawMark(false, true);
  }
  // Stops at the first item below LastRow, which relies on items being ordered by row. ScrollTo
  // draws the later ones when they come into view.
  for (int n = 1; n <= N() && It(n).Row() <= LastRow; ++n) DrawItem(n, false);
  return true;
}

void TMenuWindow::ScrollTo(int n) {
  const int width = Right() - Left() + 1;
  const std::uint8_t normal = B.Colour(0);
  // Moves one row at a time: the shown rows go up, the bottom row is blanked and its items are
  // drawn. With VisibleBottom 24 and an item in row 26 it runs twice and Scroll ends at 2.
  while (It(n).Row() - Scroll > VisibleBottom) {
    if (VisibleBottom > Top())
      ApIMoveScreenRect(Left(), Top() + 1, Left(), Top(), VisibleBottom - Top(), width);
    ApIWriteAt(std::string(static_cast<size_t>(width), ' '), Left(), VisibleBottom, normal);
    // Scroll has to change before the items are drawn, since DrawItem works out the screen row
    // from it.
    ++Scroll;
    for (int k = 1; k <= N(); ++k)
      if (It(k).Row() - Scroll == VisibleBottom) DrawItem(k, false);
    // The first hidden row brings up the upper mark; the lower one goes once the menu's last row
    // is in view.
    if (Scroll == 1) DrawMark(true, true);
    if (B.Bottom() - Scroll <= VisibleBottom) DrawMark(false, false);
  }
  // The same in the other direction; the upper mark disappears when Scroll is back at 0.
  while (It(n).Row() - Scroll < Top()) {
    if (VisibleBottom > Top())
      ApIMoveScreenRect(Left(), Top(), Left(), Top() + 1, VisibleBottom - Top(), width);
    ApIWriteAt(std::string(static_cast<size_t>(width), ' '), Left(), Top(), normal);
    --Scroll;
    for (int k = 1; k <= N(); ++k)
      if (It(k).Row() - Scroll == Top()) DrawItem(k, false);
    DrawMark(false, true);
    if (Scroll == 0) DrawMark(true, false);
  }
}

void TMenuWindow::MoveCursor() {
  // The old item loses its cursor colour before scrolling, otherwise the moved screen rows would
  // carry the colour along.
  if (Previous != 0 && Previous != Current) DrawItem(Previous, false);
  ScrollTo(Current);
  DrawItem(Current, true);
}

// Takes text from help or the file list only if it suits the current field: a string is cut to the
// maximum length, a number must parse and a date must be complete. On choices and plain text
// nothing happens.
void TMenuWindow::PutIntoField(const std::string& text) {
  TKimsMenuItem it = It(Current);
  bool take = false;
  switch (it.Kind()) {
    case ikString: take = true; break;
    case ikReal: case ikInteger: {
      double v;
      int code;
      take = ValReal(text, v, code);
      break;
    }
    case ikDate: {
      bool complete = false;
      take = !CheckDateText(text, complete) && complete;  // true: no date
      break;
    }
    default: break;
  }
  if (!take) return;
  it.SetValueText(it.Kind() == ikString ? text.substr(0, static_cast<size_t>(it.MaxLength())) : text);
  DrawValue(Current);
}

void TMenuWindow::FunctionKey(int code) {
  TKimsMenuItem it = It(Current);
  switch (code) {
    case 59:  // F1
      if (platform::FileExists(Kims.HelpFile + ".HLP")) {
        const auto& c = Kims.HelpColours;
        KimsHelpSetColours(c[0], c[1], c[2], c[3]);
        const std::string topic = KimsHelp(Kims.HelpFile, it.Topic());
        if (!topic.empty()) PutIntoField(topic);
      } else {
        KimsTopLineMessage(FromUtf8("Не найден файл справочника ") + Kims.HelpFile + ".HLP", kMessageColour);
      }
      break;
    case 60: {  // F2
      std::string text = it.ValueText();
      const size_t before = text.size();
      KimsCalculator(Kims.CalcMemory, text);
      if (!text.empty()) {
        it.SetValueText(text);
        if (text.size() < before) DrawValue(Current);
        DrawValue(Current);
      }
      // After use in a number field the calculator memory goes back to 1e37; on other items it
      // keeps what the calculator left there.
      if ((it.Kind() == ikReal || it.Kind() == ikInteger) && Kims.CalcMemory != 1e37) Kims.CalcMemory = 1e37;
      break;
    }
    case 61:  // F3
    case 62: {  // F4
      std::string name = KimsMaskDialog();
      if (name.find_first_of("*?") != std::string::npos) name = KimsFileListForMask(name);
      // An error from the dialogs must not outlast them: MENU tests ErrorByte after the run and
      // would otherwise not store its results.
      ErrorByte = 0;
      KimsShowInEditor(name, code == 61);
      break;
    }
    case 63: {  // F5
      TKimsMenuBlock list = TKimsMenuBlock::Work();
      for (int k = 0; k < 4; ++k) list.SetColour(k, B.Colour(k));
      const std::string chosen = KimsFileList(list, 15, 10, false, "*.*");
      ErrorByte = 0;
      if (!chosen.empty()) {
        Kims.ChosenFile = chosen.substr(0, 80);
        // A string field takes the name at once and the stored copy is cleared; on any other item
        // the name stays in Kims.ChosenFile.
        if (It(Current).Kind() == ikString) {
          PutIntoField(Kims.ChosenFile);
          Kims.ChosenFile.clear();
        }
      }
      break;
    }
    case 64: {  // F6
      std::string text;
      if (it.Kind() == ikString) {
        text = FromUtf8("Допустимая длина вводимой строки от ") + std::to_string(it.MinLength()) + FromUtf8(" до ") +
               std::to_string(it.MaxLength()) + FromUtf8(" символов");
      } else if (it.Kind() == ikReal || it.Kind() == ikInteger) {
        const int decimals = it.Kind() == ikInteger ? 0 : 3;
        // Limits beyond 1e10 are shown with an exponent to keep the message short.
        const bool exponent = it.Minimum() < -1e10 || it.Maximum() > 1e10;
        text = FromUtf8("Допустимые значения от ") + Fixed(it.Minimum(), decimals, exponent) + FromUtf8(" до ") +
               Fixed(it.Maximum(), decimals, exponent);
      } else if (it.Kind() == ikDate) {
        text = FromUtf8("Правильный формат даты : ДД-ММ-ГГ");
      }
      KimsTopLineMessage(text, kLimitsColour);
      // Run accepts F2 to F6 only while KeyBar is true, so it is set again once the message has
      // been shown.
      Kims.KeyBar = true;
      break;
    }
    default:
      break;
  }
  if (Framed() || code != 64) DrawItem(Current, true);
  // The key that closed the help, a dialog or the message may have been Escape or Enter, and must
  // not end the menu as well.
  ApIKeyKind = kkNone;
}

// One move of the cursor for a key; false when the key does not move it.
bool TMenuWindow::Step(int code) {
  const int start = Current;
  auto row = [&](int n) { return It(n).Row(); };
  switch (code) {
    case scHome: case scCtrlHome:
      Current = 1;
      while (Current < N() && It(Current).Kind() == ikText) ++Current;
      break;
    case scEnd: case scCtrlEnd:
      Current = N();
      while (Current > 1 && It(Current).Kind() == ikText) --Current;
      break;
    case scLeft: case scCtrlLeft:
      // Moving past either end of the menu, or paging, ends the run only with LeaveOnMove;
      // otherwise the key has no effect.
      if (Current == 1) Leave = O.LeaveOnMove;
      else --Current;
      break;
    case scRight: case scCtrlRight:
      if (Current == N()) Leave = O.LeaveOnMove;
      else ++Current;
      break;
    case scPgUp: case scPgDn: case scCtrlPgUp: case scCtrlPgDn:
      Leave = O.LeaveOnMove;
      break;
    case scUp: case 141: {
      // Goes back to the nearest row above, then left along it to an item starting no further
      // right than the present one. From column 30, a row with items at 10, 28 and 50 gives 28.
      int k = Current - 1;
      while (k >= 1 && row(k) >= row(start)) --k;
      if (k < 1) break;
      while (It(k).Column() > It(start).Column() && k > 1 && row(k - 1) == row(k)) --k;
      Current = k;
      break;
    }
    case scDown: case 145: {
      // Finds the next lower item that is not plain text, then goes right to the first one
      // starting at or beyond the present column. From column 30, a row with items at 10, 28 and
      // 50 gives 50. The search stops at the last item whatever it is, and Navigate undoes a stop
      // on text.
      int k = Current + 1;
      while (k < N() && !(row(k) > row(start) && It(k).Kind() != ikText)) ++k;
      if (k > N()) break;
      while (It(k).Column() < It(start).Column() && k < N() && row(k + 1) == row(k)) ++k;
      Current = k;
      break;
    }
    default:
      break;
  }
  return Current != start;
}

void TMenuWindow::Navigate(int code) {
  if (code == scInsert) {
    TKimsMenuItem it = It(Current);
    // Insert toggles the mark of a choice, which GETMARK reads after the run; the cursor does not
    // move.
    if (KimsIsChoiceKind(it.Kind())) it.SetMarked(!it.Marked());
    DrawItem(Current, true);
    return;
  }
  const int from = Current;
  // Repeats the step to pass over plain text. If text at the very start or end is reached, it is
  // scrolled into view and the cursor goes back, so a heading above the first choice can still be
  // seen.
  while (Step(code) && It(Current).Kind() == ikText) {
    if (Current == 1 || Current == N()) {
      ScrollTo(Current);
      Current = from;
      break;
    }
  }
  if (It(Current).Kind() == ikText) Current = from;
  if (Current != from) {
    // Previous must be set before MoveCursor, which uses it to take the cursor colour off the old
    // item.
    Previous = from;
    MoveCursor();
    if (O.LeaveOnMove) Leave = true;
  }
}

void TMenuWindow::Mouse() {
  const int column = ApIMouseColumn, row = ApIMouseRow;
  if (O.Mode == kMenuMode && Kims.KeyBar && row == 1) {
    // The limits follow the label positions in DrawKeyBar, and the click then acts as the function
    // key itself.
    const int code = column <= 14 ? 59 : column <= 30 ? 60 : column <= 42 ? 61 : column <= 54 ? 62 : column <= 65 ? 63 : 64;
    FunctionKey(code);
    return;
  }
  if (column < Left() - 1 || column > Right() + 1) return;
  // Clicks on the rows just above and below the items act as Up and Down.
  if (row == Top() - 1) {
    Navigate(scUp);
    return;
  }
  if (row == VisibleBottom + 1) {
    Navigate(scDown);
    return;
  }
  if (row < Top() || row > VisibleBottom) return;
  for (int n = 1; n <= N(); ++n) {
    TKimsMenuItem it = It(n);
    if (it.Row() - Scroll != row || it.Column() > column) continue;
    // An input field can be clicked across its whole width, a choice only on its label, plain text
    // not at all.
    const bool inside = KimsIsInputKind(it.Kind()) ? column <= it.Column() + it.Width()
                        : KimsIsChoiceKind(it.Kind()) ? column < it.Column() + it.LabelLength()
                                                      : false;
    if (!inside) continue;
    if (n != Current) {
      Previous = Current;
      Current = n;
      MoveCursor();
      if (O.LeaveOnMove) Leave = true;
    }
    if (KimsIsChoiceKind(it.Kind())) {
      // One click both moves to a choice and picks it: the key loop in Run sees an Enter and ends.
      ApIKeyKind = kkEnter;
      ApIKeyCode = 13;
      LeftClicked = true;
    }
    return;
  }
}

void TMenuWindow::Input() {
  TKimsMenuItem it = It(Current);
  const int kind = it.Kind();
  if (KimsIsChoiceKind(kind)) {
    // A choice has nothing to edit, so it just waits for the next key or click.
    if (!LeftClicked) KimsWaitAnyInput();
    LeftClicked = false;
    return;
  }
  const TKimsFieldEditing editing = KimsFieldEditing(kind == ikReal      ? TKimsEntry::Real
                                                     : kind == ikInteger ? TKimsEntry::Integer
                                                     : kind == ikDate    ? TKimsEntry::Date
                                                                         : TKimsEntry::Text);
  // The maximum reaches the line editor through ApINoLimit, as Validate compares only with the
  // minimum. Close sets it back to 1e37.
  if (kind == ikReal || kind == ikInteger) ApINoLimit = it.Maximum();
  std::string text = it.ValueText();
  const std::uint8_t colour = B.Colour(2);
  ApIReadLine(text, it.Column() + it.LabelLength() + 1, it.Row() - Scroll, std::max(1, it.Room()), colour & 15,
              colour >> 4, editing.Exits, editing.TextFilter, editing.KeyFilter);
  // The text goes back into the item whichever key ended the editing.
  it.SetValueText(text);
  DrawValue(Current);
}

// Checks all fields before the window may close, even after Escape. The first one that fails gets
// the cursor and a message, and the cleared key kind and Leave flag let the key loop start again.
bool TMenuWindow::Validate() {
  for (int n = 1; n <= N(); ++n) {
    TKimsMenuItem it = It(n);
    std::string message;
    if (it.Kind() == ikReal || it.Kind() == ikInteger) {
      double v = 0;
      int code;
      const std::string text = it.ValueText();
      // Empty or unreadable text counts as 0, so an empty field with a minimum of 5 is refused.
      // The value set here is the one MENU stores into the variable.
      if (!text.empty() && !ValReal(text, v, code)) v = 0;
      if (it.Kind() == ikInteger) v = std::round(v);
      it.SetValue(v);
      if (v < it.Minimum()) message = FromUtf8("Величина введенного числа меньше допустимой");
    } else if (it.Kind() == ikDate) {
      bool complete = false;
      if (CheckDateText(it.ValueText(), complete) || !complete) message = FromUtf8("Неправильный формат даты");
    } else if (it.Kind() == ikString) {
      if (static_cast<int>(it.ValueText().size()) < it.MinLength())
        message = FromUtf8("Длина введенной строки меньше допустимой");
    }
    if (message.empty()) continue;
    if (n != Current) {
      Previous = Current;
      Current = n;
      MoveCursor();
    }
    KimsTopLineMessage(message, kMessageColour);
    // The function keys are allowed again only if this run really drew the bar.
    Kims.KeyBar = O.Mode == kMenuMode && KeyBarRow != nullptr;
    ApIKeyKind = kkNone;
    Leave = false;
    return false;
  }
  return true;
}

void TMenuWindow::Close() {
  // Reverse of the saving order in Open: the window area may hold a piece of the key bar, which
  // the saved row 1 then covers.
  if (O.Restore && Under) ApIRestoreScreenRect(Under, true);
  if (KeyBarRow) ApIRestoreScreenRect(KeyBarRow, true);
  // Escape also leaves the current item here, so MENU stores its results then too; the key code
  // passed to the hot key tells the endings apart. Only a shutdown on a choice gives 0.
  Kims.LastItem = static_cast<std::uint8_t>(EndOfWork && KimsIsChoiceKind(It(Current).Kind()) ? 0 : Current);
  if (!Draw && !O.Restore) {
    // With Previous equal to Current, DrawItem repaints the label even though Draw is off, which
    // removes the cursor from the screen left behind.
    Previous = Current;
    DrawItem(Current, false);
  }
  ApINoLimit = 1e37;
}

void TMenuWindow::Run() {
  if (Kims.ConsoleFont != 0) ApISelectFont(Kims.ConsoleFont);
  // The whole view for the window; the program's viewport comes back afterwards.
  TKGRView* view = ApICurrentView();
  std::int32_t vl = 0, vt = 0, vr = 0, vb = 0;
  if (view) {
    view->GetViewportRect(vl, vt, vr, vb);
    view->ResetViewport();
  }
  // As a destructor it gives the viewport back on every way out: a failed Open, a menu only drawn,
  // and a normal end.
  struct TRestore {
    TKGRView* View;
    std::int32_t L, T, R, B;
    ~TRestore() {
      if (View) View->SetViewportRect(L, T, R, B);
    }
  } restore{view, vl, vt, vr, vb};
  // Serves one run only: the setting is taken over and put back to true at once, and StartItem
  // below is likewise put back to 1.
  Draw = Kims.DrawFrame;
  Kims.DrawFrame = true;
  // Open has set ErrorByte and drawn nothing yet, so there is nothing to close.
  if (!Open()) return;
  // Needs at least one item, which KimsRunMenu ensures; a start item past the end becomes the last
  // one.
  Current = std::clamp(Kims.StartItem, 1, N());
  Kims.StartItem = 1;
  Scroll = Previous = 0;
  while (Current < N() && It(Current).Kind() == ikText) ++Current;
  if (O.DrawOnly) {
    if (Kims.Word != 145) MoveCursor();
    return;
  }
  MoveCursor();
  for (;;) {
    while (ApIKeyKind != kkEscape && ApIKeyKind != kkEnter && !Leave && !EndOfWork) {
      Input();
      const TKimsMenuItem it = It(Current);
      const int code = ApIKeyCode;
      switch (ApIKeyKind) {
        case kkEnter:
          // Enter in a field goes on to the next item, and changing the kind keeps the loop alive.
          // With three fields the third Enter cannot move, stays an Enter and ends the menu. On a
          // choice it ends at once.
          if (KimsIsInputKind(it.Kind())) {
            const int from = Current;
            Navigate(scRight);
            if (Current != from) ApIKeyKind = kkExtended;
          }
          break;
        case kkExtended:
          if (code == scAltF1) {
            if (platform::FileExists(Kims.HelpFile + ".HLP")) {
              const auto& c = Kims.HelpColours;
              KimsHelpSetColours(c[0], c[1], c[2], c[3]);
              const std::string topic = KimsHelp(Kims.HelpFile, "");
              if (!topic.empty()) PutIntoField(topic);
            }
            ApIKeyKind = kkNone;
          } else if (EndsLikeEscape(code)) {
            // Only the kind changes; the code stays in ApIKeyCode, so the program still learns
            // which key it was.
            ApIKeyKind = kkEscape;
          } else {
            Navigate(code);
          }
          break;
        case kkFunction:
          // F1 works in a MENU run even without the key bar, the other function keys only with it.
          if (O.Mode == kMenuMode && (code == 59 || (Kims.KeyBar && code >= 60 && code <= 64))) FunctionKey(code);
          break;
        case kkClick:
          // The right button counts as Escape, with its code 27.
          if (code & 2) {
            ApIKeyKind = kkEscape;
            ApIKeyCode = 27;
          } else {
            Mouse();
            // Waits for the release, so that one press is not handled twice.
            while (kv::Mouse().Held && !EndOfWork && ConsolePump()) {
            }
          }
          break;
        default:
          break;
      }
    }
    // On shutdown the checks are skipped, as nobody could correct a field any more.
    if (EndOfWork || Validate()) break;
  }
  Close();
}

}  // namespace

void KimsRunMenu(TKimsMenuBlock& block, const TKimsRunOptions& options) {
  // An empty menu has no item to put the cursor on, and the window relies on there being at least
  // one.
  if (block.Count() < 1) return;
  TMenuWindow w(block, options);
  w.Run();
}

}  // namespace kv
