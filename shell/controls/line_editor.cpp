/*
 * Edits one line of text in a loop that polls mouse and keyboard until an ending key kind is
 * accepted. Run reads a key, HandleKey builds the changed text, TryChange puts it before the
 * accept check, and after a yes the cursor and the visible range follow and RedrawFrom repaints.
 * ApIKeyKind carries the outcome between these steps: 255 means the key is used up, and an ending
 * kind stops Run once MayExit agrees. Widths depend on the font selected at that moment, so Font
 * is selected again after calls that may choose another.
 */
#include "shell/controls/line_editor.h"

#include <algorithm>

#include "graphics/kgr_view.h"
#include "platform/canvas_control.h"
#include "platform/clipboard.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

std::uint16_t KhiCursorBlinkMs = 300;
std::uint8_t KhiCursorShape = 0;

namespace {

// Counts passes of Run's loop without a mouse move, not time: the hint comes on pass 201.
constexpr int kIdleHint = 200;

bool ButtonHeld() { return Mouse().Held || Mouse().Pressed; }
std::uint8_t PressedButtons() { return Mouse().Held ? ApIMouseButtons : Mouse().PressButtons; }

// Kind 3 belongs here because HandleExtendedKey leaves it standing for a key it does not know;
// such a key ends the edit and stays in the globals for the caller.
bool EndingKind(std::uint8_t kind) {
  return kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 9 || kind == 10;
}

void PostToQueue(const TShellEvent& e) {
  if (TKhiWindowManager* m = ShellManager()) m->Queue.PostEvent(e);
}

}  // namespace

void TKhiLineEditor::Init(TKhiObject* owner, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::uint8_t background, std::uint8_t textColour, std::uint8_t cursorColour) {
  Owner = owner;
  X = x;
  Y = y;
  Width = static_cast<std::uint16_t>(std::clamp(width, 0, 0xFFFF));
  Background = background;
  TextColour = textColour;
  CursorColour = cursorColour;
  Text.clear();
  CursorShown = false;
  ResetToEnd();
}

void TKhiLineEditor::InitInPlace(TKhiObject* owner, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::uint8_t background, std::uint8_t textColour, std::uint8_t cursorColour,
                                 const TShRect& clip, TKhiWindow* window, std::int32_t font) {
  Clip = clip;
  Window = window;
  Font = font;
  // Clears the checks, so SetAcceptCheck and SetExitCheck have to be called after this.
  AcceptCheck = ExitCheck = nullptr;
  Init(owner, x, y, width, background, textColour, cursorColour);
}

std::int32_t TKhiLineEditor::CharWidthAt(std::int32_t index) const {
  return index >= 1 && index <= Length() ? ApICharWidth(Text[index - 1]) : 0;
}

std::int32_t TKhiLineEditor::WidthOf(std::int32_t from, std::int32_t to) const {
  from = std::max(from, 1);
  to = std::min(to, Length());
  return from > to ? 0 : ApITextWidth(std::string_view(Text).substr(from - 1, to - from + 1));
}

std::int32_t TKhiLineEditor::RightMargin() const { return ApIFontHeight() / 8; }

// --- the view ---

void TKhiLineEditor::ScrollToCursor() {
  // Walks back from the cursor until the widths fill CursorOffset, then drops a character that
  // would be cut at the left. With 8-pixel characters, Cursor 10 and CursorOffset 20 the sum goes
  // 8, 16, 24; 24 is too much, so CursorOffset becomes 16 and FirstVisible 8.
  std::int32_t first = Cursor, sum = 0;
  while (first > 1 && sum < CursorOffset) {
    --first;
    sum += CharWidthAt(first);
  }
  if (sum > CursorOffset) {
    CursorOffset = static_cast<std::int16_t>(sum - CharWidthAt(first));
    ++first;
  }
  FirstVisible = static_cast<std::uint8_t>(std::max(first, 1));
}

void TKhiLineEditor::ComputeLastVisible() {
  // Counts characters rightwards from the cursor and gives back one that crosses the edge. Width
  // 50, CursorOffset 16 and 8-pixel characters leave 34 pixels: from Cursor 8 the sum stops at 40
  // with character 12, so LastVisible is 11.
  const std::int32_t room = Width - CursorOffset;
  std::int32_t i = Cursor, sum = 0;
  while (i <= Length() && sum < room) {
    sum += CharWidthAt(i);
    ++i;
  }
  std::int32_t last = i - 1;
  if (sum > room) --last;
  LastVisible = static_cast<std::uint8_t>(std::clamp(last, 0, Length()));
}

void TKhiLineEditor::ResetToEnd() {
  LastVisible = static_cast<std::uint8_t>(Length());
  Cursor = static_cast<std::uint8_t>(Length() + 1);
  CursorOffset = static_cast<std::int16_t>(std::min(WidthOf(1, Length()), Width - RightMargin()));
  ScrollToCursor();
}

void TKhiLineEditor::SetView(std::int32_t cursor, std::int32_t offset, std::int32_t last, std::int32_t first) {
  Cursor = static_cast<std::uint8_t>(std::clamp(cursor, 1, Length() + 1));
  // A first of 0 asks for a fresh view: the offset is measured from the text and the caller's
  // offset and last are ignored. Either way the two calls at the end work out both ends again from
  // Cursor and CursorOffset.
  std::int32_t o = first == 0 ? WidthOf(1, Cursor - 1) : offset;
  o = std::min(o, Width - RightMargin());
  if (first != 0) {
    FirstVisible = static_cast<std::uint8_t>(first);
    LastVisible = static_cast<std::uint8_t>(last);
    o = std::min(o, WidthOf(1, Length()));
  }
  CursorOffset = static_cast<std::int16_t>(std::max(o, 0));
  ScrollToCursor();
  ComputeLastVisible();
}

// --- text and checks ---

void TKhiLineEditor::SetText(std::string_view text) {
  Text = std::string(text.substr(0, kMaxText));
  ResetToEnd();
}

// Without a check the limit is 254, one below kMaxText, so that Cursor at length + 1 is at most
// 255 and fits its byte.
bool TKhiLineEditor::AcceptText() { return AcceptCheck ? AcceptCheck(Owner, *this) : Text.size() <= 254; }

bool TKhiLineEditor::MayExit() { return ExitCheck ? ExitCheck(Owner, *this) : true; }

// The check reads the editor's own text, so the candidate goes into Text first and the old text
// returns on a refusal. The argument must not be Text itself, which is moved from before the copy.
// Callers adjust cursor and view after true.
bool TKhiLineEditor::TryChange(const std::string& changed) {
  if (changed.size() > kMaxText) return false;
  std::string kept = std::move(Text);
  Text = changed;
  if (AcceptText()) return true;
  Text = std::move(kept);
  ApISelectFont(Font);
  return false;
}

// --- drawing ---

void TKhiLineEditor::ShowCursor() {
  if (!CursorShown) ToggleCursor();
}

void TKhiLineEditor::HideCursor() {
  if (CursorShown) ToggleCursor();
}

// Drawing twice in exclusive-or restores the pixels, so one routine both shows and hides the bar.
// Painting under a visible bar would leave a trace at the next toggle, hence the HideCursor calls
// before text or offset change on screen.
void TKhiLineEditor::ToggleCursor() {
  LastBlink = ShellNow();
  TKGRView* v = ApICurrentView();
  if (!v) return;
  const std::int32_t pen = v->penColorIndex;
  const bool wasCopy = v->xorFlag == 0;
  v->SetXorMode();
  v->SetPenColorIndex(CursorColour - 8);
  {
    TClipScope scope;
    if (scope.Narrow(Clip)) DrawCursor(X + CursorOffset);
  }
  v->SetPenColorIndex(pen);
  if (wasCopy) v->SetCopyMode();
  CursorShown = !CursorShown;
}

void TKhiLineEditor::DrawCursor(std::int32_t px) {
  TKGRView* v = ApICurrentView();
  if (!v) return;
  const std::int32_t h = ApIFontHeight();
  const std::int32_t n = std::max(1, h / 8);
  for (std::int32_t i = 1; i <= n; ++i) v->PixelLine(px + i, Y, px + i, Y + h - 1);
}

void TKhiLineEditor::DrawText(std::int32_t from, bool handleCursor) {
  if (handleCursor) HideCursor();
  from = std::max<std::int32_t>(from, FirstVisible);
  // Width of the visible characters that stay, which places the repaint at the first changed one;
  // the fill up to the clip edge wipes what a longer text left behind.
  const std::int32_t p = WidthOf(FirstVisible, from - 1);
  {
    TClipScope scope;
    if (scope.Narrow(Clip)) {
      if (handleCursor) FillRectClipped(X + p, Y, Clip.x2, Clip.y2, Background);
      if (from <= LastVisible)
        ApIFontTextOut(std::string_view(Text).substr(from - 1, LastVisible - from + 1), X + p, Y, TextColour);
    }
  }
  if (handleCursor) ShowCursor();
}

// --- keys and mouse ---

bool TKhiLineEditor::ScrollLeftAtCursor() {
  // Keeps one character in view left of the cursor. With Cursor 4 and FirstVisible 5 after a Left
  // key, FirstVisible becomes 3 and CursorOffset the width of character 3.
  if (Cursor > FirstVisible || FirstVisible == 1) return false;
  if (Cursor <= 1) {
    FirstVisible = 1;
    CursorOffset = 0;
  } else {
    FirstVisible = static_cast<std::uint8_t>(Cursor - 1);
    CursorOffset = static_cast<std::int16_t>(CharWidthAt(FirstVisible));
  }
  ComputeLastVisible();
  return true;
}

void TKhiLineEditor::TypeCharacter(char c) {
  std::string changed = Text;
  if (Cursor > Length())
    changed.push_back(c);
  else if (ApIShiftFlags() & 0x80)
    changed.insert(changed.begin() + (Cursor - 1), c);
  else
    changed[Cursor - 1] = c;
  if (!TryChange(changed)) return;
  HideCursor();
  ++Cursor;
  // Cursor has moved on, so this adds the width of the new character. With Width 100, margin 2 and
  // 8-pixel characters, 96 + 8 = 104 exceeds 98; ScrollToCursor then settles on 96 and the text
  // moves one character left.
  const std::int32_t offset = CursorOffset + CharWidthAt(Cursor - 1);
  if (offset > Width - RightMargin()) {
    CursorOffset = static_cast<std::int16_t>(Width - RightMargin());
    ScrollToCursor();
    ComputeLastVisible();
    RedrawFrom(FirstVisible);
  } else {
    CursorOffset = static_cast<std::int16_t>(offset);
    ComputeLastVisible();
    RedrawFrom(Cursor - 1);
  }
}

void TKhiLineEditor::HandleExtendedKey() {
  switch (ApIKeyCode) {
    case 44: break;
    case 71:  // Home
      if (Cursor <= 1) break;
      HideCursor();
      Cursor = 1;
      CursorOffset = 0;
      if (FirstVisible != 1) {
        FirstVisible = 1;
        ComputeLastVisible();
        RedrawFrom(FirstVisible);
      }
      ShowCursor();
      break;
    case 75:  // Left
      if (Cursor <= 1) break;
      HideCursor();
      --Cursor;
      CursorOffset = static_cast<std::int16_t>(CursorOffset - CharWidthAt(Cursor));
      if (ScrollLeftAtCursor()) RedrawFrom(FirstVisible);
      ShowCursor();
      break;
    case 77:  // Right
      if (Cursor > Length()) break;
      HideCursor();
      // While the next character is fully shown, only the bar moves. Otherwise the cursor is
      // placed so that the character after it fits at the right edge: Width 100 and 8-pixel
      // characters give 92, which ScrollToCursor lowers to 88.
      if (Cursor < LastVisible || LastVisible == Length()) {
        CursorOffset = static_cast<std::int16_t>(CursorOffset + CharWidthAt(Cursor));
        ++Cursor;
      } else {
        ++Cursor;
        CursorOffset = static_cast<std::int16_t>(Width - CharWidthAt(Cursor));
        ScrollToCursor();
        ComputeLastVisible();
        RedrawFrom(FirstVisible);
      }
      ShowCursor();
      break;
    case 79: {  // End
      // Taken before ResetToEnd, which sets LastVisible to the length and would make this test
      // true every time.
      const bool endShown = LastVisible == Length();
      const std::uint8_t first = FirstVisible;
      HideCursor();
      ResetToEnd();
      if (!endShown || first != FirstVisible) RedrawFrom(FirstVisible);
      ShowCursor();
      break;
    }
    case 82: {  // Insert: with Shift alone the clipboard's text replaces the line
      if ((Keyboard().Shift & (platform::ssShift | platform::ssAlt | platform::ssCtrl)) != platform::ssShift) break;
      const std::string pasted = platform::GetClipboardText().substr(0, kMaxText);
      // The pasted text is checked like typing: an INPINT never holds letters.
      if (!TryChange(pasted)) break;
      HideCursor();
      ResetToEnd();
      RedrawFrom(FirstVisible);
      break;
    }
    case 83:  // Delete
      if (Cursor > Length()) break;
      {
        std::string changed = Text;
        changed.erase(Cursor - 1, 1);
        if (!TryChange(changed)) break;
      }
      ComputeLastVisible();
      RedrawFrom(Cursor);
      break;
    case 146: platform::SetClipboardText(Text); break;  // Ctrl+Insert
    case 147:                                            // Ctrl+Delete
      if (!TryChange(Text.substr(0, Cursor - 1))) break;
      LastVisible = static_cast<std::uint8_t>(Cursor - 1);
      RedrawFrom(Cursor);
      break;
    default: return;  // not ours: the kind stays
  }
  // Refused changes arrive here too: a kind 3 left standing would end the edit.
  ApIKeyKind = 255;
}

void TKhiLineEditor::HandleKey() {
  // Tab and Shift+Tab go to the event queue and the edit ends with kind 2, as after Enter, so the
  // key can be acted on once the field has closed. The event is filled before ApIKeyKind is
  // overwritten.
  if ((ApIKeyKind == 0 && ApIKeyCode == 9) || (ApIKeyKind == 3 && ApIKeyCode == 15)) {
    TShellEvent e;
    e.Kind = 2;
    e.KeyCode = ApIKeyCode;
    e.KeyKind = ApIKeyKind;
    e.ShiftWord = ApIShiftFlags();
    PostToQueue(e);
    ApIKeyKind = 2;
    return;
  }
  ApISelectFont(Font);
  switch (ApIKeyKind) {
    case 0:
      if (ApIKeyCode == 127) {
        if (Cursor > 1 && TryChange(Text.substr(Cursor - 1))) {
          HideCursor();
          Cursor = 1;
          FirstVisible = 1;
          CursorOffset = 0;
          ComputeLastVisible();
          RedrawFrom(FirstVisible);
        }
      } else {
        TypeCharacter(static_cast<char>(ApIKeyCode));
      }
      ApIKeyKind = 255;
      break;
    case 8:
      if (Cursor > 1) {
        std::string changed = Text;
        const std::int32_t gone = CharWidthAt(Cursor - 1);
        changed.erase(Cursor - 2, 1);
        if (TryChange(changed)) {
          HideCursor();
          // The removed character was then outside the view, so the view restarts at the cursor
          // and ScrollLeftAtCursor brings one more character in.
          const bool atFirst = Cursor == FirstVisible && FirstVisible > 1;
          --Cursor;
          CursorOffset = static_cast<std::int16_t>(CursorOffset - gone);
          if (atFirst) {
            FirstVisible = static_cast<std::uint8_t>(Cursor);
            CursorOffset = 0;
            ScrollLeftAtCursor();
            RedrawFrom(FirstVisible);
          } else {
            ComputeLastVisible();
            RedrawFrom(Cursor);
          }
          ShowCursor();
        }
      }
      ApIKeyKind = 255;
      break;
    case 3: HandleExtendedKey(); break;
    default: break;
  }
}

void TKhiLineEditor::HandleMouse() {
  const std::uint8_t buttons = PressedButtons();
  if (buttons == 1 && !Clip.Contains(ApIMouseX, ApIMouseY)) {
    // The click belongs to whatever lies under it: the edit ends as with Enter first.
    TShellEvent e;
    e.Kind = 1;
    e.X = ApIMouseX;
    e.Y = ApIMouseY;
    e.Buttons = buttons;
    // Cleared so that the click is taken from the queue and not seen again as a fresh press.
    Mouse().Pressed = Mouse().Clicked = false;
    PostToQueue(e);
    ApIKeyKind = 2;
    return;
  }
  ApIWaitMouseClick();
}

std::uint8_t TKhiLineEditor::Run() {
  ApISelectFont(Font);
  const std::int32_t h = ApIFontHeight();
  if (X + Width > ApIWindowWidth) return 1;
  if (Y + h > ApIWindowHeight) return 2;
  if (!MayBegin()) return 3;
  CursorShown = false;
  LastBlink = 0;
  // The key that led to this edit may still be in the globals and is applied as the first one, so
  // typing on a waiting field loses nothing. An ending kind left there ends the loop on its first
  // pass unless another key is read.
  const std::uint8_t k = ApIKeyKind, c = ApIKeyCode;
  if (k == 0 || k == 8 ||
      (k == 3 && (c == 44 || c == 71 || c == 75 || c == 77 || c == 79 || c == 82 || c == 83 || c == 147)))
    HandleKey();
  RedrawFrom(FirstVisible);
  BeginHook();
  TKhiWindowManager* m = ShellManager();
  int idle = 0;
  while (!EndOfWork) {
    if (Mouse().Moved) {
      Mouse().Moved = false;
      if (m) {
        m->XMouse = ApIMouseX;
        m->YMouse = ApIMouseY;
        m->UpdatePointerShape(Clip);
      }
      idle = 0;
    } else if (++idle > kIdleHint) {
      if (m) m->ShowHint(Clip);
      idle = 0;
      ApISelectFont(Font);
    }
    if (ButtonHeld()) {
      HandleMouse();
    } else if (ApIKeyPressed() && !EndOfWork) {
      ApIReadKey();
      if (!EndOfWork) HandleKey();
    }
    if (ShellNow() - LastBlink > KhiCursorBlinkMs) ToggleCursor();
    if (EndingKind(ApIKeyKind)) {
      if (MayExit()) break;
      ApIKeyKind = 255;  // asked once per attempt to leave
      ApISelectFont(Font);
    }
  }
  HideCursor();
  EndHook();
  // Tab and a click outside also give 0, as both set kind 2.
  return ApIKeyKind == 2 ? 0 : 255;
}

}  // namespace kv
